#pragma once
// The display platform Qt starts on, chosen before Qt is asked. Left to itself, Qt tries its
// default platform first and prints warnings about it on the way to a working one, and ends the
// process with an abort when no display answers. A Wayland session runs on Wayland, falling back
// to X11 (XWayland); elsewhere X11. QT_QPA_PLATFORM and -platform are honoured as they stand.

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace torvek::qt {

inline constexpr int kExitNoDisplay = 1;

// What the display variables say; empty strings count as unset.
struct DisplayEnvironment {
    QString display;
    QString waylandDisplay;
    QString qpaPlatform;
};

DisplayEnvironment currentDisplayEnvironment();

// Qt's own -platform and -display options, as given on the command line.
struct DisplayOptions {
    std::optional<QString> platform;
    std::optional<QString> x11Display;
};

// The options as the program's command line hands them over, in the local encoding.
DisplayOptions displayOptionsOf(const std::optional<std::string>& platform,
                                const std::optional<std::string>& x11Display);

// Whether a display answers, and whether Qt can speak Wayland at all.
struct DisplayProbes {
    std::function<bool(const QString& waylandDisplay)> waylandAnswers;
    std::function<bool(const QString& x11Display)> x11Answers;
    bool waylandPluginInstalled = false;
};

// Connects to the displays themselves. An X server gets at most `x11Limit` to answer: enough for
// one that a compositor starts on the first connection (XWayland under weston takes seconds),
// while a display on a host that never answers still ends in the one line.
DisplayProbes systemDisplayProbes(std::chrono::milliseconds x11Limit = std::chrono::seconds(30));

struct PlatformChoice {
    // For QT_QPA_PLATFORM; nothing: Qt goes as the user told it.
    std::optional<QString> platform;
    // The one line for standard error when no display answers: the program ends there.
    std::optional<std::string> failure;
};

PlatformChoice choosePlatform(const DisplayOptions& options, const DisplayEnvironment& environment,
                              const DisplayProbes& probes, const std::string& programName);

// The choice on this system, applied to the environment Qt reads; the failure line, if any.
std::optional<std::string> prepareDisplayPlatform(const DisplayOptions& options,
                                                  const std::string& programName);

}  // namespace torvek::qt
