/*
 * Reads the whole argv against one option table. The parser collects found options, unknown names,
 * a value error and positional words, and readCommandLine then turns them into either text to
 * print with an exit status or the checked host, port, watching flag and Qt's platform and
 * display. The checks run in a fixed order: help, parse errors, repeated host or port, host, port,
 * positional arguments, then version.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/SettingsFile.h"

namespace torvek {

namespace {

// readPort stops as soon as its running number passes this, so the int cannot overflow: "65536" is
// rejected at its fifth digit.
constexpr int kHighestPort = 65535;

enum class OptionId {
    help,
    version,
    host,
    port,
    keepWatching,
    noKeepWatching,
    qtPlatform,
    qtDisplay,
    qtOther
};

struct Option {
    OptionId id;
    std::vector<std::string_view> names;  // one letter: -h; longer: --help
    std::string_view valueName;           // empty for an option without a value
    std::string help;                     // empty: not shown (Qt's own options)
};

// The options QGuiApplication, QApplication and the xcb platform take out of argv themselves.
constexpr std::string_view kQtValueOptions[] = {
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "style",
    "stylesheet",
    "qmljsdebugger",
    "geometry",
    "title",
    "icon",
    "name",
    "visual",
};
constexpr std::string_view kQtFlagOptions[] = {
    "reverse", "widgetcount", "sync", "nograb", "dograb", "testability",
};

// The order here is the order of the help text. Qt's options have no help, so they are parsed but
// never shown, nor named in the usage line.
std::vector<Option> optionTable(const HelpFacts& facts) {
    std::vector<Option> table = {
        {OptionId::host,
         {"host"},
         "HOST",
         "the board's IPv4 address or host name (default " + facts.builtInHost + ")"},
        {OptionId::port,
         {"port"},
         "PORT",
         "the board's TCP command port, 1 to 65535 (default " + std::to_string(facts.builtInPort) +
             ")"},
        {OptionId::keepWatching,
         {"keep-watching"},
         "",
         "go on polling while a message window is open, gathering the messages in it"},
        {OptionId::noKeepWatching,
         {"no-keep-watching"},
         "",
         "stand still while a message window is open (the default)"},
        {OptionId::help, {"h", "help"}, "", "show this text and end"},
        {OptionId::version, {"v", "version"}, "", "show the program's name and version and end"},
        {OptionId::qtPlatform, {"platform"}, "VALUE", ""},
        {OptionId::qtDisplay, {"display"}, "VALUE", ""},
    };
    // Each of these is given a value name so that the word after it is taken as its value and not
    // left as a stray positional argument.
    for (std::string_view name : kQtValueOptions)
        table.push_back({OptionId::qtOther, {name}, "VALUE", ""});
    for (std::string_view name : kQtFlagOptions)
        table.push_back({OptionId::qtOther, {name}, "", ""});
    return table;
}

std::string spelled(std::string_view name) {
    // One-letter names take a single dash and longer ones two, so "h" gives "-h" and "help" gives
    // "--help".
    std::string spelling(name.size() == 1 ? "-" : "--");
    return spelling.append(name);
}

// "-h, --help" or "--host HOST".
std::string optionColumn(const Option& option) {
    std::string column;
    for (std::string_view name : option.names)
        column.append(column.empty() ? "" : ", ").append(spelled(name));
    if (!option.valueName.empty()) column.append(" ").append(option.valueName);
    return column;
}

std::string helpText(const HelpFacts& facts, const std::vector<Option>& table) {
    const std::string& n = facts.program.name;
    std::string usage;
    // The widest shown column, e.g. 11 for "--port PORT", sets where every help text starts.
    std::size_t width = 0;
    for (const Option& option : table) {
        if (option.help.empty()) continue;
        // Only options with values go into the usage line, e.g. " [--host HOST] [--port PORT]";
        // flags appear only in the table below.
        if (!option.valueName.empty()) usage += " [" + optionColumn(option) + "]";
        width = std::max(width, optionColumn(option).size());
    }
    std::string text = n + " - watches and switches an AVR-NET-IO Ethernet I/O board over the " +
                       "network\n\nUsage: " + n + usage + "\n\nOptions:\n";
    for (const Option& option : table) {
        if (option.help.empty()) continue;
        const std::string column = optionColumn(option);
        // width is at least each column's size, so the padding never underflows; every help text
        // starts two spaces past the widest column.
        text += "  " + column + std::string(width - column.size() + 2, ' ') + option.help + "\n";
    }
    return text + "\nQt's own options, such as -platform NAME, work as in any Qt program.\n\n" +
           settingsFilesHelp();
}

// Help and version end the program with status 0 and their text on standard output.
CommandLine shown(std::string text) {
    CommandLine line;
    line.exitStatus = 0;
    line.standardOutput = std::move(text);
    return line;
}

CommandLine badCommandLine(const HelpFacts& facts, const std::string& what) {
    CommandLine line;
    line.exitStatus = kExitBadCommandLine;
    const std::string& n = facts.program.name;
    line.standardError = n + ": " + what + "\nTry " + n + " --help.\n";
    return line;
}

struct Found {
    OptionId id;
    std::optional<std::string> value;
};

// The arguments as Qt's command line parser reads them with single-dash words as long options:
// -host is --host, -hv is an unknown option, "--" makes the rest positional, "=" gives a
// value in the same argument. Reading goes on after an error, as Qt's does.
struct Parsed {
    std::vector<Found> found;
    std::vector<std::string> unknown;
    std::string error;  // a missing or unexpected value; named before unknown options
    std::vector<std::string> positional;

    bool has(OptionId id) const {
        return std::any_of(found.begin(), found.end(), [id](const Found& f) { return f.id == id; });
    }
    std::vector<std::string> values(OptionId id) const {
        std::vector<std::string> all;
        for (const Found& f : found) {
            if (f.id == id && f.value) all.push_back(*f.value);
        }
        return all;
    }
    // A value error wins over unknown options. One unknown name gets the singular message, several
    // are joined with commas.
    std::string errorText() const {
        if (!error.empty()) return error;
        if (unknown.size() == 1) return "Unknown option '" + unknown.front() + "'.";
        std::string names;
        for (const std::string& name : unknown)
            names += (names.empty() ? "" : ", ") + name;
        return "Unknown options: " + names + ".";
    }
};

const Option* optionNamed(const std::vector<Option>& table, std::string_view name) {
    for (const Option& option : table) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) {
            return &option;
        }
    }
    return nullptr;
}

// argument is the whole argument as given ("--host=x", "-port"), name the option's name in it.
void takeOption(const std::vector<Option>& table, const std::vector<std::string>& arguments,
                std::size_t& i, std::string_view name, Parsed& parsed) {
    // name has no dashes and no "=" part, so "-x" is recorded as "x" and the message names 'x'.
    const Option* option = optionNamed(table, name);
    if (!option) {
        parsed.unknown.emplace_back(name);
        return;
    }
    const std::string& argument = arguments[i];
    // name was cut at the first "=", so any "=" found here comes right after the name.
    const std::size_t assign = argument.find('=');
    Found found{option->id, std::nullopt};
    if (!option->valueName.empty()) {
        if (assign != std::string::npos) {
            found.value = argument.substr(assign + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it is, even another option such as "--port". The
            // host and port checks then reject it.
            found.value = arguments[++i];
        } else {
            // parsed.error is overwritten by any later value error, so only the last one is
            // reported.
            parsed.error = "Missing value after '" + argument + "'.";
            return;
        }
    } else if (assign != std::string::npos) {
        // A flag given a value, e.g. "--sync=1", is named without its value: "Unexpected value
        // after '--sync'."
        parsed.error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        return;
    }
    parsed.found.push_back(std::move(found));
}

Parsed parse(const std::vector<Option>& table, const std::vector<std::string>& arguments) {
    Parsed parsed;
    bool onlyPositional = false;
    // Starts at 1 because arguments[0] is the program name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Words not starting with a dash, a lone "-", and everything after "--" are positional.
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            parsed.positional.push_back(argument);  // "-" alone is one too
        } else if (argument == "--") {
            onlyPositional = true;
        } else {
            // "-host" and "--host" both yield "host"; "-hv" yields "hv", which no option has.
            const std::size_t dashes = argument.starts_with("--") ? 2 : 1;
            const std::string_view rest = std::string_view(argument).substr(dashes);
            // "--host=x" gives the name "host"; takeOption finds the value after the "=".
            takeOption(table, arguments, i, rest.substr(0, rest.find('=')), parsed);
        }
    }
    return parsed;
}

// The one value of an option given at most once.
std::optional<std::string> single(const Parsed& parsed, OptionId id, std::string_view name,
                                  std::string& twice) {
    const std::vector<std::string> values = parsed.values(id);
    // twice is shared by host and port, so when both are repeated the port message replaces the
    // host one.
    if (values.size() > 1) twice = "--" + std::string(name) + " is given twice";
    if (values.empty()) return std::nullopt;
    return values.front();
}

// The one of a pair of opposite flags given last: true for on.
std::optional<bool> lastFlag(const Parsed& parsed, OptionId on, OptionId off) {
    std::optional<bool> flag;
    for (const Found& found : parsed.found) {
        // The flag given last wins: "--keep-watching --no-keep-watching" gives false.
        if (found.id == on || found.id == off) flag = found.id == on;
    }
    return flag;
}

std::optional<std::string> last(const Parsed& parsed, OptionId id) {
    const std::vector<std::string> values = parsed.values(id);
    if (values.empty()) return std::nullopt;
    return values.back();
}

}  // namespace

std::string inQuotes(std::string_view text) {
    std::string quoted("\"");
    return quoted.append(text).append("\"");
}

// Letters, digits, dots and hyphens, as the connecting window can show them in Windows-1252;
// a leading hyphen is an option that took the place of the value.
std::optional<std::string> hostProblem(std::string_view what, const std::string& value) {
    // Only ASCII passes, so no byte from 128 up can reach the connecting window.
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    };
    // An empty value is refused, as is one that starts with a hyphen.
    if (!value.empty() && value.front() != '-' &&
        std::all_of(value.begin(), value.end(), allowed)) {
        return std::nullopt;
    }
    return std::string(what) +
           " wants an IPv4 address or a host name of ASCII letters, digits, dots and hyphens, "
           "not " +
           inQuotes(value);
}

// Decimal digits only (leading zeros allowed), 1 to 65535.
PortReading readPort(std::string_view what, const std::string& value) {
    const PortReading bad{
        std::nullopt,
        std::string(what) + " wants a port number from 1 to 65535, not " + inQuotes(value)};
    if (value.empty()) return bad;
    // "080" reads as 80. "0" and "00" read as 0 and are refused below.
    int number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return bad;
        number = number * 10 + (c - '0');
        if (number > kHighestPort) return bad;
    }
    if (number < 1) return bad;
    return {number, ""};
}

CommandLine readCommandLine(const std::vector<std::string>& arguments, const HelpFacts& facts) {
    const std::vector<Option> table = optionTable(facts);
    const Parsed parsed = parse(table, arguments);
    // As with the simulator, --help anywhere shows the help.
    if (parsed.has(OptionId::help)) return shown(helpText(facts, table));
    // Parse errors are reported before any value is checked, so an unknown option hides a bad
    // port.
    if (!parsed.error.empty() || !parsed.unknown.empty()) {
        return badCommandLine(facts, parsed.errorText());
    }
    std::string twice;
    const std::optional<std::string> hostText = single(parsed, OptionId::host, "host", twice);
    const std::optional<std::string> portText = single(parsed, OptionId::port, "port", twice);
    // A repeated option is reported before either value is checked.
    if (!twice.empty()) return badCommandLine(facts, twice);
    CommandLine line;
    if (hostText) {
        if (const auto problem = hostProblem("--host", *hostText)) {
            return badCommandLine(facts, *problem);
        }
        line.host = *hostText;
    }
    if (portText) {
        const PortReading reading = readPort("--port", *portText);
        if (!reading.port) return badCommandLine(facts, reading.problem);
        line.port = reading.port;
    }
    // Stray arguments are checked after host and port, so a bad port is named before a stray word.
    if (!parsed.positional.empty()) {
        return badCommandLine(facts, "unexpected argument " + inQuotes(parsed.positional.front()));
    }
    // Version comes after every check, so "--version stray" is an error while "--help stray" shows
    // the help.
    if (parsed.has(OptionId::version)) {
        return shown(facts.program.name + " " + facts.program.version + "\n");
    }
    // Each of these stays empty when its options are absent, leaving the choice to the settings.
    line.keepWatching = lastFlag(parsed, OptionId::keepWatching, OptionId::noKeepWatching);
    // Qt takes the last one given.
    line.qtPlatform = last(parsed, OptionId::qtPlatform);
    line.qtDisplay = last(parsed, OptionId::qtDisplay);
    return line;
}

}  // namespace torvek
