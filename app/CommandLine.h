#pragma once
// The program's command line: its options as one table, from which the parser, the checks and
// the help text are made. Read before any window exists, so help, version and a bad command
// line need no display. Qt's own options (-platform, -style, ...) are known only so that they
// and their values pass through to QApplication, which takes them out of argv itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvek {

inline constexpr int kExitBadCommandLine = 2;

// What the help and version texts name.
struct ProgramFacts {
    std::string name;
    std::string version;
};

struct CommandLine {
    // Set when the program ends here with this status (help, version, a bad command line).
    std::optional<int> exitStatus;
    std::string standardOutput;
    std::string standardError;
    // Options given; nothing where the option is absent.
    std::optional<std::string> host;
    std::optional<int> port;
    std::optional<bool> keepWatching;  // --keep-watching or --no-keep-watching, the last given
    // Qt's -platform and -display, the last given, which decide whether a display is needed.
    std::optional<std::string> qtPlatform;
    std::optional<std::string> qtDisplay;
};

// What the help text names as the defaults and as the settings files.
struct HelpFacts {
    ProgramFacts program;
    std::string builtInHost;
    int builtInPort = 0;
};

// arguments: the whole argv, program name first.
CommandLine readCommandLine(const std::vector<std::string>& arguments, const HelpFacts& facts);

// The checks --host and --port make, shared with the settings files; what names the value in
// the message ("--host" on the command line, "host" in a file).
std::optional<std::string> hostProblem(std::string_view what, const std::string& value);
// The port, or the message about it.
struct PortReading {
    std::optional<int> port;
    std::string problem;
};
PortReading readPort(std::string_view what, const std::string& value);

std::string inQuotes(std::string_view text);

}  // namespace torvek
