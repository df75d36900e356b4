// The settings the program starts with, as two tables: command lines (what each prints where,
// with which exit status, read in-process and by the real program started without a display)
// and settings files beside them (the settings or the exact error that results). For usable
// command lines, the address the program then connects to, through the fake transport.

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

#include "app/StartSettings.h"
#include "app/Startup.h"
#include "platform/qt/DisplayPlatform.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

namespace fs = std::filesystem;

// Stands as argv[0] and begins each expected error line, as in "torvek: ...".
constexpr const char* kProgram = "torvek";
// The hint that follows every usage error on standard error.
const std::string kTryHelp = "Try torvek --help.\n";
// The whole standard error of a program that must start but finds neither display variable set;
// rows that name their own display replace it through noDisplayErr.
const std::string kNoDisplay =
    "torvek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it inside a desktop "
    "session\n";

// Computed once on first use; rows compare their host and port against these built-in settings.
const MonitorSettings& builtIn() {
    static const MonitorSettings settings = builtInSettings();
    return settings;
}

// The name and version handed to readStartSettings; the same version ends the expected --version
// line.
const ProgramFacts kFacts{kProgram, TORVEK_VERSION};

// A folder of its own per test, with the user's and the system's configuration folders in it;
// the machine's own settings files are never read.
class SettingsFolders {
public:
    // The folder name joins the process id and a count kept within the process, so parallel test
    // processes and successive objects in one process do not share a root; remove_all first clears
    // whatever an earlier process with the same id left there.
    SettingsFolders() : root_(fs::temp_directory_path() / ("torvek-settings-" + unique())) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    // Removes the root and everything the test created under it.
    ~SettingsFolders() { fs::remove_all(root_); }
    // Copying is forbidden, because two copies would each remove the same root.
    SettingsFolders(const SettingsFolders&) = delete;
    SettingsFolders& operator=(const SettingsFolders&) = delete;

    // Lies under the folder that environment() names as XDG_CONFIG_HOME.
    fs::path userFile() const { return root_ / "user/torvek/torvek.conf"; }
    // Lies under the last folder of the XDG_CONFIG_DIRS list that environment() builds.
    fs::path systemFile() const { return root_ / "system/torvek/torvek.conf"; }
    // No user folder set: the file under $HOME/.config is the user's.
    fs::path homeFile() const { return root_ / "home/.config/torvek/torvek.conf"; }

    // A relative entry and a folder without the file come before the system's folder.
    SettingsEnvironment environment() const {
        // The fields are HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS, in that order.
        return {(root_ / "home").string(), (root_ / "user").string(),
                "relative/xdg:" + (root_ / "empty").string() + ":" + (root_ / "system").string()};
    }

    // Creates any missing folders, then writes the bytes in binary mode so CR, LF and BOM bytes
    // reach the reader exactly as given.
    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, before any
        // read.
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    static std::string unique() {
        static int count = 0;
        // For process 4242, the first object gets "4242-1" and the second gets "4242-2".
        return std::to_string(::getpid()) + "-" + std::to_string(++count);
    }
    fs::path root_;
};

// --- The command line -------------------------------------------------------------------------

std::string bad(const std::string& what) {
    // The expected standard error of an unusable command line: for "--host is given twice" it is
    // "torvek: --host is given twice\n" followed by the hint.
    return std::string(kProgram) + ": " + what + "\n" + kTryHelp;
}

// One command line and everything that must follow from it. Rows are filled by aggregate
// initialization in field order, so trailing fields that a row leaves out keep the defaults shown.
struct Row {
    std::vector<std::string> args;
    std::optional<int> status;          // nothing: the program goes on to start
    std::vector<std::string> outHas{};  // pieces of standard output; none: it stays empty
    std::string err{};                  // the whole of standard error
    std::string host{};                 // where a starting program connects
    // The port a starting program connects to; it is not checked when status is set.
    int port = 0;
    bool needsDisplay = true;    // a starting program without one ends with status 1
    std::string noDisplayErr{};  // what it then says, when not that no display is set at all
    // The expected keepWatching setting, 0 or 1; whichever of --keep-watching and
    // --no-keep-watching comes last decides it.
    int keepWatching = 0;
};

// An empty noDisplayErr means the generic line about unset display variables.
const std::string& noDisplayLine(const Row& row) {
    return row.noDisplayErr.empty() ? kNoDisplay : row.noDisplayErr;
}

// The built-in port as text, for the help line that states the default.
std::string builtInPort() {
    return std::to_string(builtIn().boardPort);
}

// Each help row lists pieces that must all appear in standard output. The first piece contains the
// built-in host and port, so one check covers both the text and the defaults it states.
std::vector<Row> table() {
    const std::string host = builtIn().boardHost;
    const int port = builtIn().boardPort;
    const std::vector<std::string> help = {
        "torvek - watches and switches an AVR-NET-IO Ethernet I/O board over the network\n\n"
        "Usage: torvek [--host HOST] [--port PORT]\n\nOptions:\n"
        "  --host HOST         the board's IPv4 address or host name (default " +
            host + ")\n  --port PORT         the board's TCP command port, 1 to 65535 (default " +
            builtInPort() +
            ")\n"
            "  --keep-watching     go on polling while a message window is open, gathering the "
            "messages in it\n"
            "  --no-keep-watching  stand still while a message window is open (the default)\n"
            "  -h, --help          show this text and end\n"
            "  -v, --version       show the program's name and version and end\n\n"
            "Qt's own options, such as -platform NAME, work as in any Qt program.\n",
        "$XDG_CONFIG_HOME/torvek/torvek.conf (~/.config/torvek/torvek.conf)",
        "torvek/torvek.conf in $XDG_CONFIG_DIRS (/etc/xdg/torvek/torvek.conf)",
        "keys: host, port, desktop-notifications and\nkeep-watching (true or false)"};
    // The --version output: the program's name, a space, the version and a newline.
    const std::string version = std::string("torvek ") + TORVEK_VERSION + "\n";
    // The start of every rejected --host line; the offending value follows in double quotes.
    const std::string hostWants =
        "--host wants an IPv4 address or a host name of ASCII letters, digits, dots and hyphens, "
        "not ";
    const std::string portWants = "--port wants a port number from 1 to 65535, not ";
    // The rows show the reader's rules. A single dash works like two, and --name=value works like
    // a separate value. Leading zeros are accepted ("0080" gives 80), but a sign or a space is
    // refused. Help wins over every other option, even an unknown one, yet an unexpected value
    // after --version wins over an unknown option. The word after --host is taken as its value
    // even when it looks like an option, and after "--" every argument counts as a stray one.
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
        {{"-platform", "xcb", "--platform=minimal"}, {}, {}, "", host, port, false},
        // A display named on the command line that does not answer is named.
        {{"-display", ":9", "-reverse"},
         {},
         {},
         "",
         host,
         port,
         true,
         "torvek: cannot open the display :9\n"},
        // Keep watching: off unless asked for; the last of the pair counts.
        {{"--keep-watching"}, {}, {}, "", host, port, true, "", 1},
        {{"-keep-watching", "--no-keep-watching"}, {}, {}, "", host, port, true, "", 0},
        {{"--no-keep-watching", "--keep-watching"}, {}, {}, "", host, port, true, "", 1},
        // Help and version: standard output, status 0.
        {{"--help"}, 0, help},
        {{"-h"}, 0, help},
        {{"-help"}, 0, help},
        {{"--host", "x", "--help"}, 0, help},
        {{"--bogus", "--help"}, 0, help},
        {{"--version"}, 0, {version}},
        {{"-v"}, 0, {version}},
        // Unusable: one line on standard error with the hint, status 2.
        {{"--bogus"}, 2, {}, bad("Unknown option 'bogus'.")},
        {{"-hv"}, 2, {}, bad("Unknown option 'hv'.")},
        {{"--a", "-b=1"}, 2, {}, bad("Unknown options: a, b.")},
        {{"--host"}, 2, {}, bad("Missing value after '--host'.")},
        {{"-port"}, 2, {}, bad("Missing value after '-port'.")},
        {{"--port"}, 2, {}, bad("Missing value after '--port'.")},
        {{"--version=2"}, 2, {}, bad("Unexpected value after '--version'.")},
        {{"--keep-watching=true"}, 2, {}, bad("Unexpected value after '--keep-watching'.")},
        {{"--bogus", "--version=2"}, 2, {}, bad("Unexpected value after '--version'.")},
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
        {{"-"}, 2, {}, bad("unexpected argument \"-\"")},
        {{"--host", "a", "b"}, 2, {}, bad("unexpected argument \"b\"")},
        {{"--", "--host"}, 2, {}, bad("unexpected argument \"--host\"")},
    };
}

// Brackets each argument so empty ones and ones with spaces stay visible in the trace: {"--host",
// "a b"} reads "torvek [--host] [a b]".
std::string describe(const std::vector<std::string>& args) {
    std::string text = kProgram;
    for (const std::string& a : args)
        text += " [" + a + "]";
    return text;
}

// With no pieces the output must be empty; otherwise each piece must occur somewhere in it, in any
// order.
void expectOutput(const std::string& out, const std::vector<std::string>& has) {
    if (has.empty()) {
        EXPECT_EQ(out, "");
    }
    for (const std::string& piece : has)
        EXPECT_NE(out.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n" << out;
}

// Puts the program name first, where a real argv holds it.
std::vector<std::string> argv(const std::vector<std::string>& args) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// Where the program goes with the settings the entry hands to start-up.
void expectConnectsTo(const MonitorSettings& settings, const std::string& host, int port) {
    // Runs the start-up steps that connect, on a fresh fake platform: buffers first, then the
    // defaults from the given settings, then the connection attempt, which only the fake transport
    // sees.
    fake::FakePlatform fp;
    MonitorState state;
    allocateExchangeBuffers(state);
    applyDefaults(state, settings);
    connectToBoard(state, fp.platform);
    // Two opens are expected, a datagram link and then a stream, both to the same host and port.
    ASSERT_EQ(fp.transport.opens.size(), 2u);
    for (const fake::OpenAttempt& open : fp.transport.opens) {
        EXPECT_EQ(open.host, host);
        EXPECT_EQ(open.port, port);
    }
    EXPECT_EQ(fp.transport.opens[0].kind, LinkKind::datagram);
    EXPECT_EQ(fp.transport.opens[1].kind, LinkKind::stream);
    ASSERT_FALSE(fp.ui.controlsEverAdded.empty());
    // The last control added holds the connecting window's text, with "\r\r" between its lines and
    // the port in decimal.
    EXPECT_EQ(fp.ui.controlsEverAdded.back().layout.text,
              "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: " + host +
                  "\r\rPort: " + std::to_string(port));
}

TEST(StartSettings, CommandLineReadInProcess) {
    // One set of folders serves every row and no settings file is written, so only the command
    // line and the built-in settings count.
    const SettingsFolders folders;
    for (const Row& row : table()) {
        SCOPED_TRACE(describe(row.args));
        const StartSettings start =
            readStartSettings(argv(row.args), folders.environment(), kFacts, builtIn());
        // An empty optional means the program goes on to start; help and version give 0, and usage
        // errors give 2.
        EXPECT_EQ(start.exitStatus, row.status);
        expectOutput(start.standardOutput, row.outHas);
        EXPECT_EQ(start.standardError, row.err);
        // No settings file exists here, so no row may produce the problem box text.
        EXPECT_FALSE(start.problemMessage);
        // Rows that end with a status have no settings to check.
        if (row.status) continue;
        EXPECT_EQ(start.settings.boardHost, row.host);
        EXPECT_EQ(start.settings.boardPort, row.port);
        EXPECT_EQ(start.settings.keepWatching, row.keepWatching);
        // Probes under which no display answers, so choosePlatform fails unless the row's own
        // options pick a platform that needs none.
        const qt::DisplayProbes nothingAnswers{[](const QString&) { return false; },
                                               [](const QString&) { return false; }, true};
        const auto missing =
            qt::choosePlatform(qt::displayOptionsOf(start.qtPlatform, start.qtDisplay), {},
                               nothingAnswers, kProgram)
                .failure;
        // Only the two rows with a -platform option set needsDisplay false, and only they must
        // come through without a failure.
        EXPECT_EQ(missing.has_value(), row.needsDisplay);
        if (missing) {
            // The failure text lacks the final newline that the expected line carries.
            EXPECT_EQ(*missing + "\n", noDisplayLine(row));
        }
        // Each usable row must also reach the connection step with its own host and port.
        expectConnectsTo(start.settings, row.host, row.port);
    }
}

// --- The settings files -----------------------------------------------------------------------

enum class Place { user, system, home };

// One settings-file scenario, filled in field order like Row. Rows with status 2 leave host empty
// and port 0, because only the error is checked for them.
struct FileRow {
    std::string name;
    std::vector<std::pair<Place, std::string>> files;  // a file's bytes; "/" makes it a folder
    std::vector<std::string> args{};
    // The result: the settings, or the exit status with the error's line and box text.
    std::string host{};
    int port = 0;
    // The expected desktop notifications setting: 1 unless a file sets it to false.
    int desktop = 1;
    // Empty means the program goes on, 0 means help or version, and 2 means a settings file is
    // refused.
    std::optional<int> status{};
    // The file whose path begins the expected error or warning; it is the user's file unless a row
    // says otherwise.
    Place errorIn = Place::user;
    std::string err{};  // standard error after "torvek: <file>", or empty
    std::string box{};  // the box's text after "Fehler in der Einstellungsdatei <file>"
    int keepWatching = 0;
};

// Place::home breaks out of the switch to the return after it, so every value yields a path.
fs::path placeOf(const SettingsFolders& folders, Place place) {
    switch (place) {
        case Place::user:
            return folders.userFile();
        case Place::system:
            return folders.systemFile();
        case Place::home:
            break;
    }
    return folders.homeFile();
}

std::vector<FileRow> fileTable() {
    const std::string host = builtIn().boardHost;
    const int port = builtIn().boardPort;
    const std::string hostWants =
        "host wants an IPv4 address or a host name of ASCII letters, digits, dots and hyphens, "
        "not ";
    const std::string portWants = "port wants a port number from 1 to 65535, not ";
    // Short names that keep the rows below compact.
    const auto u = Place::user;
    const auto s = Place::system;
    // Among these rows, an unknown key only warns and the program goes on with port 9. A bad
    // system file is refused even when the command line and the user's file both give the port.
    // The first problem in a file is the one named, and help and version succeed beside a file
    // that would be refused.
    return {
        {"no file", {}, {}, host, port},
        {"user only", {{u, "host = 10.0.0.5\nport = 50300\n"}}, {}, "10.0.0.5", 50300},
        {"system only",
         {{s, "host=sys.example\ndesktop-notifications = false"}},
         {},
         "sys.example",
         port,
         0},
        {"home without XDG_CONFIG_HOME's file", {{Place::home, "port = 7\n"}}, {}, host, 7},
        {"user over system, key by key",
         {{u, "port = 1000\n"}, {s, "host = s\nport = 2000\ndesktop-notifications=false\n"}},
         {},
         "s",
         1000,
         0},
        {"keep watching, the user's over the system's",
         {{u, "keep-watching = true\n"}, {s, "keep-watching = false\n"}},
         {},
         host,
         port,
         1,
         {},
         u,
         "",
         "",
         1},
        {"keep watching, the command line over the file",
         {{u, "keep-watching = true\n"}},
         {"--no-keep-watching"},
         host,
         port,
         1,
         {},
         u,
         "",
         "",
         0},
        {"keep watching neither true nor false",
         {{u, "port = 5\nkeep-watching = yes\n"}},
         {"--keep-watching"},
         "",
         0,
         1,
         2,
         u,
         ", line 2: keep-watching wants true or false, not \"yes\"\n",
         ", Zeile 2: keep-watching = yes"},
        {"command line over both",
         {{u, "host = u\ndesktop-notifications = true\n"},
          {s, "host = s\nport = 2\ndesktop-notifications = false\n"}},
         {"--host", "c", "--port", "3"},
         "c",
         3,
         1},
        {"comments, blanks, tabs, CRLF and a BOM",
         {{u, "\xEF\xBB\xBF# board\r\n\r\n  ; other\r\n\thost\t=\tcrlf-board \r\nport= 0042\r\n"}},
         {},
         "crlf-board",
         42},
        {"an unknown key is ignored",
         {{u, "port = 9\ncolour = blue\n"}},
         {},
         host,
         9,
         1,
         {},
         u,
         ", line 2: unknown key \"colour\" is ignored\n"},
        // Each bad value and form: exit 2, the line named.
        {"bad host",
         {{u, "\nhost = a b\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 2: " + hostWants + "\"a b\"\n",
         ", Zeile 2: host = a b"},
        {"empty host",
         {{u, "host =\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: " + hostWants + "\"\"\n",
         ", Zeile 1: host ="},
        {"port 0",
         {{u, "port = 0\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: " + portWants + "\"0\"\n",
         ", Zeile 1: port = 0"},
        {"port too high",
         {{s, "port = 65536"}},
         {},
         "",
         0,
         1,
         2,
         s,
         ", line 1: " + portWants + "\"65536\"\n",
         ", Zeile 1: port = 65536"},
        {"port with a sign",
         {{u, "port = +80\r\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: " + portWants + "\"+80\"\n",
         ", Zeile 1: port = +80"},
        {"notifications neither true nor false",
         {{u, "desktop-notifications = True\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: desktop-notifications wants true or false, not \"True\"\n",
         ", Zeile 1: desktop-notifications = True"},
        {"a section",
         {{u, "host = a\n[board]\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 2: sections are not used here: [board]\n",
         ", Zeile 2: [board]"},
        {"a line without =",
         {{u, "# the board\nhost 10.0.0.1\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 2: not a \"key = value\" line: host 10.0.0.1\n",
         ", Zeile 2: host 10.0.0.1"},
        {"a value without a key",
         {{u, " = 10.0.0.1\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: not a \"key = value\" line: = 10.0.0.1\n",
         ", Zeile 1:  = 10.0.0.1"},
        {"a key twice",
         {{u, "port = 1\nport = 2\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 2: port is given twice, here as \"2\"\n",
         ", Zeile 2: port = 2"},
        {"not UTF-8",
         {{u, "port = 1\nhost = b\xF6rd\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 2: this line is not UTF-8 text\n",
         ", Zeile 2: host = b\xEF\xBF\xBDrd"},
        {"a folder in the file's place",
         {{u, "/"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ": cannot be read: it is a folder\n",
         ": Die Datei kann nicht gelesen werden."},
        // Both files are checked whole: the command line and the user's file do not hide it.
        {"a bad value overridden",
         {{u, "port = 5\n"}, {s, "port = 0\n"}},
         {"--port", "6"},
         "",
         0,
         1,
         2,
         s,
         ", line 1: " + portWants + "\"0\"\n",
         ", Zeile 1: port = 0"},
        {"the first problem of a file",
         {{u, "port = x\n[section]\n"}},
         {},
         "",
         0,
         1,
         2,
         u,
         ", line 1: " + portWants + "\"x\"\n",
         ", Zeile 1: port = x"},
        // Help and version read no file.
        {"help with a bad file", {{u, "/"}}, {"--help"}, "", 0, 1, 0},
        {"version with a bad file", {{s, "port = 0"}}, {"-v"}, "", 0, 1, 0},
    };
}

// Writes each of the row's files; the "/" marker makes a folder at the file's path instead, so
// reading that file fails.
void place(const SettingsFolders& folders, const FileRow& row) {
    for (const auto& [where, bytes] : row.files) {
        const fs::path file = placeOf(folders, where);
        if (bytes == "/") {
            fs::create_directories(file);
        } else {
            SettingsFolders::write(file, bytes);
        }
    }
}

// For a file placed under the home folder, XDG_CONFIG_HOME becomes a relative path, which the
// reader passes over in favour of $HOME/.config.
SettingsEnvironment environmentFor(const SettingsFolders& folders, const FileRow& row) {
    SettingsEnvironment environment = folders.environment();
    for (const auto& file : row.files) {
        if (file.first == Place::home) environment.configHome = "relative/config";
    }
    return environment;
}

TEST(StartSettings, SettingsFiles) {
    for (const FileRow& row : fileTable()) {
        SCOPED_TRACE(row.name);
        // Fresh folders for each row, so one row's files never reach the next.
        const SettingsFolders folders;
        place(folders, row);
        const StartSettings start =
            readStartSettings(argv(row.args), environmentFor(folders, row), kFacts, builtIn());
        EXPECT_EQ(start.exitStatus, row.status);
        // The path named by errorIn, used for both the standard error and the box text.
        const std::string file = placeOf(folders, row.errorIn).string();
        EXPECT_EQ(start.standardError, row.err.empty() ? "" : "torvek: " + file + row.err);
        // For a refused file, the box text names the same file, and the settings are not compared.
        if (row.status == 2) {
            EXPECT_EQ(start.problemMessage, "Fehler in der Einstellungsdatei " + file + row.box);
            continue;
        }
        EXPECT_FALSE(start.problemMessage);
        // Help and version rows end here, with no settings to compare.
        if (row.status) continue;
        EXPECT_EQ(start.settings.boardHost, row.host);
        EXPECT_EQ(start.settings.boardPort, row.port);
        EXPECT_EQ(start.settings.desktopNotifications, row.desktop);
        EXPECT_EQ(start.settings.keepWatching, row.keepWatching);
        expectConnectsTo(start.settings, row.host, row.port);
    }
}

// The first absolute folder of XDG_CONFIG_DIRS that has the file wins.
TEST(StartSettings, WhereTheFilesAreLookedFor) {
    const SettingsFolders folders;
    SettingsFolders::write(folders.systemFile(), "port = 1\n");
    // The root's system folder, the one that holds torvek/torvek.conf.
    const std::string system = folders.systemFile().parent_path().parent_path().string();
    // Only XDG_CONFIG_DIRS is set; HOME and XDG_CONFIG_HOME stay empty.
    const auto systemFileFor = [](std::optional<std::string> dirs) {
        return systemSettingsFile({std::nullopt, std::nullopt, std::move(dirs)});
    };
    EXPECT_EQ(systemFileFor(system + ":/nonexistent"), folders.systemFile());
    // An empty entry between the colons and a folder without the file are both passed over.
    EXPECT_EQ(systemFileFor("/nonexistent::" + system), folders.systemFile());
    EXPECT_EQ(systemFileFor("/nonexistent"), std::nullopt);
    // A list holding only a relative entry yields no system file.
    EXPECT_EQ(systemFileFor("relative"), std::nullopt);
    // A relative XDG_CONFIG_HOME and no HOME: no user file at all.
    EXPECT_EQ(userSettingsFile({std::nullopt, "relative", std::nullopt}), std::nullopt);
}

// --- The real program, without a display ------------------------------------------------------

struct Ran {
    // Stays -1 when the program did not exit normally, for example when a signal killed it.
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps the text in single quotes, and each quote inside becomes '\'' (close, escape, reopen), so
// "it's" becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the whole file as bytes, leaving line ends unchanged.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real program with no display at all and the folders' settings files; a program that went
// on would open no window.
Ran runWithoutDisplay(const SettingsFolders& folders, const std::vector<std::string>& args) {
    // The same folders as the in-process tests, so the real program reads the same files.
    const SettingsEnvironment environment = folders.environment();
    // The output files lie in the HOME folder under the root and are removed with it.
    const fs::path out = fs::path(*environment.home) / "out";
    const fs::path err = fs::path(*environment.home) / "err";
    // The HOME folder does not exist yet when no row placed a file under it.
    fs::create_directories(out.parent_path());
    // env -u removes both display variables and Qt's platform override, so Qt has no display to
    // find. HOME and the XDG variables point at the root, so the machine's own settings stay
    // unread, and timeout stops the program after 60 seconds.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=" +
                          shellQuoted(*environment.home) +
                          " XDG_CONFIG_HOME=" + shellQuoted(*environment.configHome) +
                          " XDG_CONFIG_DIRS=" + shellQuoted(*environment.configDirs) +
                          " timeout 60 " + shellQuoted(TORVEK_PROGRAM);
    for (const std::string& a : args)
        command += " " + shellQuoted(a);
    // Standard input comes from /dev/null, so the program cannot wait for typed input.
    command += " >" + shellQuoted(out) + " 2>" + shellQuoted(err) + " </dev/null";
    // std::system returns the shell's wait status, which is decoded below.
    const int raw = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = contents(out);
    ran.err = contents(err);
    return ran;
}

TEST(StartSettings, CommandLineOfTheProgramWithoutADisplay) {
    const SettingsFolders folders;
    for (const Row& row : table()) {
        if (!row.status && !row.needsDisplay) continue;  // it would start on its own platform
        SCOPED_TRACE(describe(row.args));
        const Ran ran = runWithoutDisplay(folders, row.args);
        // Rows with a status must give the same status and output as the in-process reading; every
        // other row must stop for the missing display with nothing on standard output.
        if (row.status) {
            EXPECT_EQ(ran.status, *row.status);
            expectOutput(ran.out, row.outHas);
            EXPECT_EQ(ran.err, row.err);
        } else {
            // The exit status of the display check, with the row's no-display line as the whole of
            // standard error.
            EXPECT_EQ(ran.status, qt::kExitNoDisplay);
            EXPECT_EQ(ran.out, "");
            EXPECT_EQ(ran.err, noDisplayLine(row));
        }
    }
}

// Without a display the settings are checked before the missing display is reported.
TEST(StartSettings, SettingsFilesOfTheProgramWithoutADisplay) {
    // Only rows that put something on standard error, either a refused file or a warning, are run,
    // and only when they have no command-line arguments.
    for (const FileRow& row : fileTable()) {
        if (row.status != 2 && row.err.empty()) continue;
        if (!row.args.empty()) continue;
        SCOPED_TRACE(row.name);
        const SettingsFolders folders;
        place(folders, row);
        const Ran ran = runWithoutDisplay(folders, row.args);
        const std::string file = placeOf(folders, row.errorIn).string();
        EXPECT_EQ(ran.out, "");
        // A refused file ends the program with 2 and its error alone; a warning is printed first,
        // and the no-display line follows it.
        if (row.status == 2) {
            EXPECT_EQ(ran.status, 2);
            EXPECT_EQ(ran.err, "torvek: " + file + row.err);
        } else {
            EXPECT_EQ(ran.status, qt::kExitNoDisplay);
            // The warning ends with a newline, so it and the no-display line form two lines in
            // that order.
            EXPECT_EQ(ran.err, "torvek: " + file + row.err + kNoDisplay);
        }
    }
}

}  // namespace
}  // namespace torvek
