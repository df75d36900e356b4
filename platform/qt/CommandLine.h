#pragma once
// The program's command line: the board's address, --help and --version, read with Qt's own
// parser before any window or display is needed. Qt's own options (-platform, -style, ...) are
// let through for QApplication, which takes them out of argv itself.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace torvek::qt {

// What the help and version texts name, and the address used when no option is given.
struct ProgramFacts {
    std::string name;
    std::string version;
    std::string builtInHost;
    int builtInPort = 0;
};

inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitNoDisplay = 1;

struct CommandLine {
    // Set when the program ends here with this status (help, version, a bad command line).
    std::optional<int> exitStatus;
    std::string standardOutput;
    std::string standardError;
    // The board's address to use; the built-in one unless an option chose another.
    std::string host;
    int port = 0;
    // Qt's -platform and -display, which decide whether a display is needed.
    std::optional<QString> platform;
    std::optional<QString> x11Display;
};

// arguments: the whole argv, program name first.
CommandLine readCommandLine(const QStringList& arguments, const ProgramFacts& facts);

// argv as Qt would read it, before any QCoreApplication exists.
QStringList argumentList(int argc, char** argv);

// What the display variables say; empty strings count as unset.
struct DisplayEnvironment {
    QString display;
    QString waylandDisplay;
    QString qpaPlatform;
};

DisplayEnvironment currentDisplayEnvironment();

// The one line on standard error when the chosen platform needs a display and none is set;
// nothing when the program can start. Platforms such as offscreen or minimal need none.
std::optional<std::string> missingDisplay(const CommandLine& commandLine,
                                          const DisplayEnvironment& environment,
                                          const std::string& programName);

}  // namespace torvek::qt
