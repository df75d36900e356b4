/*
 * Turns the program's arguments into Options in two passes. take reads each argument in order,
 * filling the options and keeping only the first error, and check then judges the whole: the
 * --tell form, the listen address, the two ports and the --fault and --once texts. parseOptions
 * chooses between the passes: help is returned at once, version only when reading found no error,
 * and everything else only after check.
 */
#include "simulator/Options.h"

#include "platform/system/Socket.h"
#include "simulator/Text.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/OneShot.h"

namespace torvek::sim {

namespace {

struct Parser {
    // args is held by reference, so the vector must outlive the parser.
    explicit Parser(const std::vector<std::string_view>& arguments) : args(arguments) {}

    const std::vector<std::string_view>& args;
    std::size_t next = 0;
    Options options;
    std::optional<std::string> error;

    void fail(std::string message) {
        // Only the first error is kept; later ones are dropped.
        if (!error) error = std::move(message);
    }

    // The value of an option given as "--name VALUE" or "--name=VALUE".
    std::optional<std::string_view> value(std::string_view name,
                                          std::optional<std::string_view> inlineValue) {
        if (inlineValue) return inlineValue;
        // The next argument is taken whatever it holds, so "--host --demo" makes "--demo" the
        // host.
        if (next < args.size()) return args[next++];
        fail(std::string(name) + " needs a value");
        return std::nullopt;
    }

    std::optional<std::uint16_t> port(std::string_view name, std::optional<std::string_view> text) {
        if (!text) return std::nullopt;
        // parseInteger applies the bounds, so "70000" or "x" is refused with a message naming the
        // option.
        const auto number = parseInteger(*text, 0, 65535);
        if (!number)
            fail(std::string(name) + " wants a port number from 0 to 65535, not \"" +
                 std::string(*text) + "\"");
        return number ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*number))
                      : std::nullopt;
    }

    void take(std::string_view arg) {
        // Split at the first '=': "--port=5" gives the name "--port" and the value "5", and an
        // argument without '=' is all name.
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const std::optional<std::string_view> inlineValue =
            equals == std::string_view::npos ? std::nullopt : std::optional(arg.substr(equals + 1));
        SimulatorConfig& config = options.simulator;
        if (inlineValue &&
            (name == "--demo" || name == "--verbose" || name == "--allow-non-loopback" ||
             name == "--help" || name == "--version")) {
            fail(std::string(name) + " takes no value");
        } else if (name == "--help" || name == "-h") {
            options.mode = Options::Mode::help;
        } else if (name == "--version" || name == "-v") {
            // A help or tell request made earlier stays in force.
            if (options.mode == Options::Mode::serve) options.mode = Options::Mode::version;
        } else if (name == "--demo") {
            config.demo = true;
        } else if (name == "--verbose") {
            config.verbose = true;
        } else if (name == "--allow-non-loopback") {
            config.allowNonLoopback = true;
        } else if (name == "--host") {
            if (const auto host = value(name, inlineValue)) config.host = *host;
        } else if (name == "--port") {
            if (const auto number = port(name, value(name, inlineValue))) config.port = *number;
        } else if (name == "--control-port") {
            options.controlPort = port(name, value(name, inlineValue));
        } else if (name == "--fault") {
            if (const auto fault = value(name, inlineValue)) options.fault = *fault;
        } else if (name == "--once") {
            if (const auto once = value(name, inlineValue)) options.once.emplace_back(*once);
        } else if (name == "--tell") {
            takeTell(inlineValue);
        } else {
            fail("unknown option \"" + std::string(arg) + "\"");
        }
    }

    void takeTell(std::optional<std::string_view> inlineValue) {
        options.mode = Options::Mode::tell;
        // The port may come inline, as "--tell=50291", but the line is always the next argument.
        const auto number = port("--tell", value("--tell", inlineValue));
        if (number) options.tellPort = *number;
        const auto line = value("--tell", std::nullopt);
        if (line) options.tellLine = *line;
        if (number && *number == 0) fail("--tell needs the simulator's control port, not 0");
        // A line of blanks alone is refused, and a real CR or LF would make it more than one line.
        if (line && trimBlanks(*line).empty()) fail("--tell needs a control line, e.g. \"status\"");
        if (line && line->find_first_of("\r\n") != std::string_view::npos) {
            fail("--tell takes one control line; send several with one --tell each");
        }
    }

    void check() {
        // "--tell 50291 status" is three arguments and "--tell=50291 status" two; any other count
        // means another option came with it.
        if (options.mode == Options::Mode::tell && args.size() != 3 && args.size() != 2) {
            fail("--tell takes a port and one control line and no other option");
        }
        // Help, version and tell never listen, so the rest is not checked for them.
        if (options.mode != Options::Mode::serve) return;
        const SimulatorConfig& config = options.simulator;
        const auto address = net::parseListenAddress(config.host);
        if (!address) {
            fail("--host wants an IPv4 address such as 127.0.0.1, not \"" + config.host + "\"");
        } else if (!net::isLoopbackAddress(*address) && !config.allowNonLoopback) {
            fail("refusing to listen on " + config.host +
                 ", which is not a loopback address (127.x.x.x); pass --allow-non-loopback to "
                 "allow it");
        }
        // Port 0 lets the system pick each port, so two zeros do not clash.
        if (options.controlPort && *options.controlPort != 0 &&
            *options.controlPort == config.port) {
            fail("--control-port must differ from --port");
        }
        for (const auto& once : options.once) {
            // Parsed only to find errors; the texts stay in options as given.
            const OneShotCommand parsed = parseOneShot(once);
            if (const auto* bad = std::get_if<ModeSyntaxError>(&parsed))
                fail("--once: " + bad->message);
        }
        if (options.fault.empty()) return;
        const FaultCommand fault = parseFaultCommand(options.fault);
        if (const auto* bad = std::get_if<ModeSyntaxError>(&fault))
            fail("--fault: " + bad->message);
    }
};

}  // namespace

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string_view>& args) {
    Parser parser(args);
    // Reads on past a mistake, so that --help anywhere still shows the help.
    while (parser.next < args.size())
        parser.take(args[parser.next++]);
    // --help anywhere shows the help; --version needs an otherwise readable command line.
    if (parser.options.mode == Options::Mode::help) return parser.options;
    // A version request skips check, so a bad host or fault does not stop it, but an error found
    // while reading does.
    if (parser.options.mode == Options::Mode::version && !parser.error) return parser.options;
    parser.check();
    if (parser.error) return OptionsError{*parser.error};
    return parser.options;
}

}  // namespace torvek::sim
