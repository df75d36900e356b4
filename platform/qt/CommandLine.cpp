#include "platform/qt/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <utility>

namespace torvek::qt {

namespace {

constexpr int kHighestPort = 65535;

std::string local(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The options QGuiApplication, QApplication and the xcb platform take out of argv themselves.
// They are known to the parser only so that it lets them and their values through.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("title"),
    QStringLiteral("icon"),
    QStringLiteral("name"),
    QStringLiteral("visual"),
};
const QStringList kQtFlagOptions = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("sync"),
    QStringLiteral("nograb"),  QStringLiteral("dograb"),      QStringLiteral("testability"),
};

// Letters, digits, dots and hyphens, as the connecting window can show them in Windows-1252;
// a leading hyphen is an option that took the place of the value.
bool usableHost(const QString& host) {
    if (host.isEmpty() || host.front() == QLatin1Char('-')) return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        const bool digit = u >= u'0' && u <= u'9';
        if (!letter && !digit && u != u'.' && u != u'-') return false;
    }
    return true;
}

// Decimal digits only (leading zeros allowed), 1 to 65535.
std::optional<int> usablePort(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > kHighestPort) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return value;
}

std::string helpText(const ProgramFacts& facts) {
    const std::string& n = facts.name;
    return n + " - watches and switches an AVR-NET-IO Ethernet I/O board over the network\n\n" +
           "Usage: " + n + " [--host HOST] [--port PORT]\n\n" +
           "Options:\n"
           "  --host HOST    the board's IPv4 address or host name (default " +
           facts.builtInHost + ")\n" +
           "  --port PORT    the board's TCP command port, 1 to 65535 (default " +
           std::to_string(facts.builtInPort) + ")\n" +
           "  -h, --help     show this text and end\n"
           "  -v, --version  show the program's name and version and end\n\n"
           "Qt's own options, such as -platform NAME, work as in any Qt program.\n";
}

CommandLine shown(std::string text) {
    CommandLine line;
    line.exitStatus = 0;
    line.standardOutput = std::move(text);
    return line;
}

CommandLine badCommandLine(const ProgramFacts& facts, const QString& what) {
    CommandLine line;
    line.exitStatus = kExitBadCommandLine;
    line.standardError = facts.name + ": " + local(what) + "\nTry " + facts.name + " --help.\n";
    return line;
}

// The one value of an option given at most once.
std::optional<QString> single(const QCommandLineParser& parser, const QString& name,
                              QString* twice) {
    const QStringList values = parser.values(name);
    if (values.size() > 1) *twice = QStringLiteral("--") + name + QStringLiteral(" is given twice");
    if (values.isEmpty()) return std::nullopt;
    return values.front();
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const ProgramFacts& facts) {
    QCommandLineParser parser;
    // -host is --host, not -h -o -s -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("HOST"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
    parser.addOptions({help, version, host, port});
    for (const QString& name : kQtValueOptions) {
        QCommandLineOption qtOption(name, QString(), QStringLiteral("VALUE"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const QString& name : kQtFlagOptions) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    const bool parsed = parser.parse(arguments);
    // As with the simulator, --help anywhere shows the help.
    if (parser.isSet(help)) return shown(helpText(facts));
    if (!parsed) return badCommandLine(facts, parser.errorText());
    QString twice;
    const std::optional<QString> hostText = single(parser, QStringLiteral("host"), &twice);
    const std::optional<QString> portText = single(parser, QStringLiteral("port"), &twice);
    if (!twice.isEmpty()) return badCommandLine(facts, twice);
    CommandLine line;
    line.host = facts.builtInHost;
    line.port = facts.builtInPort;
    if (hostText) {
        if (!usableHost(*hostText)) {
            return badCommandLine(facts, QStringLiteral("--host wants an IPv4 address or a host "
                                                        "name of ASCII letters, digits, dots and "
                                                        "hyphens, not ") +
                                             quoted(*hostText));
        }
        line.host = local(*hostText);
    }
    if (portText) {
        const std::optional<int> number = usablePort(*portText);
        if (!number) {
            return badCommandLine(
                facts, QStringLiteral("--port wants a port number from 1 to 65535, not ") +
                           quoted(*portText));
        }
        line.port = *number;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return badCommandLine(facts, QStringLiteral("unexpected argument ") +
                                         quoted(parser.positionalArguments().front()));
    }
    if (parser.isSet(version)) return shown(facts.name + " " + facts.version + "\n");
    // Qt takes the last one given.
    if (parser.isSet(QStringLiteral("platform"))) {
        line.platform = parser.values(QStringLiteral("platform")).back();
    }
    if (parser.isSet(QStringLiteral("display"))) {
        line.x11Display = parser.values(QStringLiteral("display")).back();
    }
    return line;
}

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace torvek::qt
