// The program's command line, one table: what each command line prints where and with which
// exit status, read in-process and by the real program started without a display; and for the
// usable ones, the address the program then connects to, through the fake transport.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/DisplayPlatform.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

constexpr const char* kProgram = "torvek";
const std::string kTryHelp = "Try torvek --help.\n";
const std::string kNoDisplay =
    "torvek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it inside a desktop "
    "session\n";

const MonitorSettings& builtIn() {
    static const MonitorSettings settings = builtInSettings();
    return settings;
}

qt::ProgramFacts facts() {
    return {kProgram, TORVEK_VERSION, builtIn().boardHost, builtIn().boardPort};
}

std::string bad(const std::string& what) {
    return std::string(kProgram) + ": " + what + "\n" + kTryHelp;
}

struct Row {
    std::vector<std::string> args;
    std::optional<int> status;          // nothing: the program goes on to start
    std::vector<std::string> outHas{};  // pieces of standard output; none: it stays empty
    std::string err{};                  // the whole of standard error
    std::string host{};                 // where a starting program connects
    int port = 0;
    bool needsDisplay = true;  // a starting program without one ends with status 1
};

std::string builtInPort() {
    return std::to_string(builtIn().boardPort);
}

std::vector<Row> table() {
    const std::string host = builtIn().boardHost;
    const int port = builtIn().boardPort;
    const std::vector<std::string> help = {"watches and switches an AVR-NET-IO",
                                           "Usage: torvek [--host HOST] [--port PORT]\n",
                                           "--host HOST",
                                           "(default " + host + ")",
                                           "--port PORT",
                                           "(default " + builtInPort() + ")",
                                           "-h, --help",
                                           "-v, --version",
                                           "-platform"};
    const std::string version = std::string("torvek ") + TORVEK_VERSION + "\n";
    const std::string hostWants =
        "--host wants an IPv4 address or a host name of ASCII letters, digits, dots and hyphens, "
        "not ";
    const std::string portWants = "--port wants a port number from 1 to 65535, not ";
    return {
        // Usable: the built-in address unless an option replaces it.
        {{}, {}, {}, "", host, port},
        {{"--host", "192.168.0.50"}, {}, {}, "", "192.168.0.50", port},
        {{"--port", "50300"}, {}, {}, "", host, 50300},
        {{"--host=board-7.example.lan", "--port=0080"}, {}, {}, "", "board-7.example.lan", 80},
        {{"-host", "10.0.0.7", "-port", "1"}, {}, {}, "", "10.0.0.7", 1},
        {{"--port", "65535", "--host", "BOARD"}, {}, {}, "", "BOARD", 65535},
        {{"-style", "fusion", "--host", "127.0.0.1"}, {}, {}, "", "127.0.0.1", port},
        {{"-platform", "offscreen", "--port", "50291"}, {}, {}, "", host, 50291, false},
        // Help and version: standard output, status 0.
        {{"--help"}, 0, help},
        {{"-h"}, 0, help},
        {{"--host", "x", "--help"}, 0, help},
        {{"--bogus", "--help"}, 0, help},
        {{"--version"}, 0, {version}},
        {{"-v"}, 0, {version}},
        // Unusable: one line on standard error with the hint, status 2.
        {{"--bogus"}, 2, {}, bad("Unknown option 'bogus'.")},
        {{"-hv"}, 2, {}, bad("Unknown option 'hv'.")},
        {{"--host"}, 2, {}, bad("Missing value after '--host'.")},
        {{"--port"}, 2, {}, bad("Missing value after '--port'.")},
        {{"--version=2"}, 2, {}, bad("Unexpected value after '--version'.")},
        {{"--host", "a", "--host", "b"}, 2, {}, bad("--host is given twice")},
        {{"--port", "1", "-port", "2"}, 2, {}, bad("--port is given twice")},
        {{"--port", "0"}, 2, {}, bad(portWants + "\"0\"")},
        {{"--port", "65536"}, 2, {}, bad(portWants + "\"65536\"")},
        {{"--port", "99999999999999999999"}, 2, {}, bad(portWants + "\"99999999999999999999\"")},
        {{"--port", "+80"}, 2, {}, bad(portWants + "\"+80\"")},
        {{"--port", "-1"}, 2, {}, bad(portWants + "\"-1\"")},
        {{"--port", "8o"}, 2, {}, bad(portWants + "\"8o\"")},
        {{"--port", " 80"}, 2, {}, bad(portWants + "\" 80\"")},
        {{"--port="}, 2, {}, bad(portWants + "\"\"")},
        {{"--host", ""}, 2, {}, bad(hostWants + "\"\"")},
        {{"--host", "b\xC3\xB6rd"}, 2, {}, bad(hostWants + "\"b\xC3\xB6rd\"")},
        {{"--host", "board_1"}, 2, {}, bad(hostWants + "\"board_1\"")},
        {{"--host", "a b"}, 2, {}, bad(hostWants + "\"a b\"")},
        {{"--host", "--port", "80"}, 2, {}, bad(hostWants + "\"--port\"")},
        {{"stray"}, 2, {}, bad("unexpected argument \"stray\"")},
        {{"--host", "a", "b"}, 2, {}, bad("unexpected argument \"b\"")},
        {{"--", "--host"}, 2, {}, bad("unexpected argument \"--host\"")},
    };
}

std::string describe(const std::vector<std::string>& args) {
    std::string text = kProgram;
    for (const std::string& a : args)
        text += " [" + a + "]";
    return text;
}

void expectOutput(const std::string& out, const std::vector<std::string>& has) {
    if (has.empty()) {
        EXPECT_EQ(out, "");
    }
    for (const std::string& piece : has)
        EXPECT_NE(out.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n" << out;
}

// Where the program goes with the settings as the entry makes them from the command line.
void expectConnectsTo(const qt::CommandLine& line, const Row& row) {
    fake::FakePlatform fp;
    MonitorState state;
    MonitorSettings settings = builtIn();
    settings.boardHost = line.host;
    settings.boardPort = line.port;
    allocateExchangeBuffers(state);
    applyDefaults(state, settings);
    connectToBoard(state, fp.platform);
    ASSERT_EQ(fp.transport.opens.size(), 2u);
    for (const fake::OpenAttempt& open : fp.transport.opens) {
        EXPECT_EQ(open.host, row.host);
        EXPECT_EQ(open.port, row.port);
    }
    EXPECT_EQ(fp.transport.opens[0].kind, LinkKind::datagram);
    EXPECT_EQ(fp.transport.opens[1].kind, LinkKind::stream);
    ASSERT_FALSE(fp.ui.controlsEverAdded.empty());
    EXPECT_EQ(fp.ui.controlsEverAdded.back().layout.text,
              "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: " + row.host +
                  "\r\rPort: " + std::to_string(row.port));
}

TEST(CommandLine, ReadInProcess) {
    for (const Row& row : table()) {
        SCOPED_TRACE(describe(row.args));
        QStringList arguments{QString::fromLatin1(kProgram)};
        for (const std::string& a : row.args)
            arguments.append(QString::fromUtf8(a.c_str()));
        const qt::CommandLine line = qt::readCommandLine(arguments, facts());
        EXPECT_EQ(line.exitStatus, row.status);
        expectOutput(line.standardOutput, row.outHas);
        EXPECT_EQ(line.standardError, row.err);
        if (row.status) continue;
        EXPECT_EQ(line.host, row.host);
        EXPECT_EQ(line.port, row.port);
        const qt::DisplayProbes nothingAnswers{[](const QString&) { return false; },
                                               [](const QString&) { return false; }, true};
        const auto missing =
            qt::choosePlatform({line.platform, line.x11Display}, {}, nothingAnswers, kProgram)
                .failure;
        EXPECT_EQ(missing.has_value(), row.needsDisplay);
        if (missing) {
            EXPECT_EQ(*missing + "\n", kNoDisplay);
        }
        expectConnectsTo(line, row);
    }
}

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real program with no display at all; a program that went on would open no window.
Ran runWithoutDisplay(const std::vector<std::string>& args) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("torvek-command-line-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 " +
                          shellQuoted(TORVEK_PROGRAM);
    for (const std::string& a : args)
        command += " " + shellQuoted(a);
    command += " >" + shellQuoted(dir / "out") + " 2>" + shellQuoted(dir / "err") + " </dev/null";
    const int raw = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = contents(dir / "out");
    ran.err = contents(dir / "err");
    std::filesystem::remove_all(dir);
    return ran;
}

TEST(CommandLine, TheProgramWithoutADisplay) {
    for (const Row& row : table()) {
        if (!row.status && !row.needsDisplay) continue;  // it would start on its own platform
        SCOPED_TRACE(describe(row.args));
        const Ran ran = runWithoutDisplay(row.args);
        if (row.status) {
            EXPECT_EQ(ran.status, *row.status);
            expectOutput(ran.out, row.outHas);
            EXPECT_EQ(ran.err, row.err);
        } else {
            EXPECT_EQ(ran.status, qt::kExitNoDisplay);
            EXPECT_EQ(ran.out, "");
            EXPECT_EQ(ran.err, kNoDisplay);
        }
    }
}

}  // namespace
}  // namespace torvek
