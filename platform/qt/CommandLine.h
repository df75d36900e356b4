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

}  // namespace torvek::qt
