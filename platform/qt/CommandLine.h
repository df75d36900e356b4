#pragma once
// Whether the program can start on the display Qt would choose, decided before QApplication
// exists (which would abort without one).

#include <QString>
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

// Qt's -platform and -display from the command line, the last of each given.
struct DisplayOptions {
    std::optional<std::string> platform;
    std::optional<std::string> x11Display;
};

// The one line on standard error when the chosen platform needs a display and none is set;
// nothing when the program can start. Platforms such as offscreen or minimal need none.
std::optional<std::string> missingDisplay(const DisplayOptions& options,
                                          const DisplayEnvironment& environment,
                                          const std::string& programName);

}  // namespace torvek::qt
