#pragma once
// The settings the program starts with: the command line first, then the user's settings
// file, then the system's, then the built-in defaults, each key on its own. Both files are
// checked whole, so a bad value is reported even where the command line overrides it.

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "state/MonitorState.h"

namespace torvek {

inline constexpr int kExitBadSettings = 2;

struct StartSettings {
    // Set when the program ends here with this status: help, version, a bad command line or a
    // bad settings file. Standard error may hold warnings (unknown keys) without it.
    std::optional<int> exitStatus;
    std::string standardOutput;
    std::string standardError;
    // For the "AVR-NET-IO: Problem" box about a bad settings file, where a display is there:
    // UTF-8, as the file's name and line are.
    std::optional<std::string> problemMessage;
    MonitorSettings settings;
    // Qt's -platform and -display as given, for the check whether a display is needed.
    std::optional<std::string> qtPlatform;
    std::optional<std::string> qtDisplay;
};

// arguments: the whole argv, program name first. --help and --version read no file.
StartSettings readStartSettings(const std::vector<std::string>& arguments,
                                const SettingsEnvironment& environment, const ProgramFacts& program,
                                const MonitorSettings& builtIn);

}  // namespace torvek
