// The display platform chosen before Qt starts: one table over the options, the variables and
// which displays answer; then the probes themselves against sockets of the test's own.

#include "platform/qt/DisplayPlatform.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/system/Socket.h"

namespace torvek {
namespace {

constexpr const char* kProgram = "torvek";
const std::string kNeither =
    "torvek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it inside a desktop "
    "session";
const std::string kNoPlugin =
    " (Qt's Wayland platform plugin is not installed: package qt6-wayland)";

struct Case {
    const char* what;
    qt::DisplayOptions options;
    qt::DisplayEnvironment environment;  // DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM
    std::set<QString> answering;
    bool plugin;
    std::optional<QString> platform;  // what QT_QPA_PLATFORM becomes
    std::optional<std::string> failure;
};

std::string cannotOpen(const std::string& displays) {
    return std::string(kProgram) + ": cannot open the display " + displays;
}

std::optional<QString> given(const char* text) {
    return QString::fromLatin1(text);
}

TEST(DisplayPlatform, ChosenBeforeQtStarts) {
    const auto xcb = given("xcb");
    const auto wayland = given("wayland");
    const Case cases[] = {
        // No platform asked for: Wayland first, then X11, one line when neither answers.
        {"nothing set", {}, {}, {}, true, {}, kNeither},
        {"an X display", {}, {":0", "", ""}, {":0"}, true, xcb, {}},
        {"an X display that is not there", {}, {":93", "", ""}, {}, true, {}, cannotOpen(":93")},
        {"a Wayland session", {}, {"", "wayland-1", ""}, {"wayland-1"}, true, wayland, {}},
        {"Wayland before XWayland",
         {},
         {":0", "wayland-1", ""},
         {":0", "wayland-1"},
         true,
         wayland,
         {}},
        {"XWayland when Wayland is gone", {}, {":0", "wayland-1", ""}, {":0"}, true, xcb, {}},
        {"XWayland without Qt's Wayland plugin",
         {},
         {":0", "wayland-1", ""},
         {":0", "wayland-1"},
         false,
         xcb,
         {}},
        {"Wayland without Qt's plugin and no X",
         {},
         {"", "wayland-1", ""},
         {"wayland-1"},
         false,
         {},
         cannotOpen("wayland-1") + kNoPlugin},
        {"both gone", {}, {":93", "wayland-1", ""}, {}, true, {}, cannotOpen("wayland-1 or :93")},
        {"-display before DISPLAY", {{}, given(":3")}, {":0", "", ""}, {":3"}, true, xcb, {}},
        {"-display that is not there",
         {{}, given(":3")},
         {":0", "", ""},
         {":0"},
         true,
         {},
         cannotOpen(":3")},
        // Asked for: honoured as it stands, and checked only where it needs one of our displays.
        {"QT_QPA_PLATFORM=offscreen", {}, {"", "", "offscreen"}, {}, true, {}, {}},
        {"QT_QPA_PLATFORM=minimal", {}, {"", "", "minimal"}, {}, true, {}, {}},
        {"-platform offscreen", {given("offscreen"), {}}, {}, {}, true, {}, {}},
        {"-platform vnc with options", {given("vnc:size=800x600"), {}}, {}, {}, true, {}, {}},
        {"xcb, else offscreen", {}, {"", "", "xcb;offscreen"}, {}, true, {}, {}},
        {"xcb;wayland and nothing set", {}, {"", "", "xcb;wayland"}, {}, true, {}, kNeither},
        {"wayland-egl and nothing set", {}, {"", "", "wayland-egl"}, {}, true, {}, kNeither},
        {"-platform before the variable", {xcb, {}}, {"", "", "offscreen"}, {}, true, {}, kNeither},
        {"xcb whose display is gone, Wayland there",
         {},
         {":93", "wayland-1", "xcb"},
         {"wayland-1"},
         true,
         {},
         cannotOpen(":93")},
        {"xcb in a Wayland session without DISPLAY",
         {},
         {"", "wayland-1", "xcb"},
         {"wayland-1"},
         true,
         {},
         "torvek: no display: DISPLAY is not set"},
        {"xcb;wayland, Qt goes on to Wayland",
         {},
         {":93", "wayland-1", "xcb;wayland"},
         {"wayland-1"},
         true,
         {},
         {}},
        {"wayland at the default socket", {}, {":0", "", "wayland"}, {"wayland-0"}, true, {}, {}},
        {"wayland without Qt's plugin",
         {},
         {":0", "wayland-1", "wayland"},
         {":0", "wayland-1"},
         false,
         {},
         cannotOpen("wayland-1") + kNoPlugin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<QString> askedWayland;
        std::set<QString> askedX11;
        const qt::DisplayProbes probes{[&](const QString& name) {
                                           askedWayland.insert(name);
                                           return c.answering.count(name) > 0;
                                       },
                                       [&](const QString& name) {
                                           askedX11.insert(name);
                                           return c.answering.count(name) > 0;
                                       },
                                       c.plugin};
        const qt::PlatformChoice choice =
            qt::choosePlatform(c.options, c.environment, probes, kProgram);
        EXPECT_EQ(choice.platform, c.platform);
        EXPECT_EQ(choice.failure, c.failure);
        // A Wayland display is never asked for a connection Qt could not use.
        if (!c.plugin) {
            EXPECT_TRUE(askedWayland.empty());
        }
        // An X display is only asked when Wayland did not answer or was not asked for.
        if (c.platform == wayland) {
            EXPECT_TRUE(askedX11.empty());
        }
    }
}

// Sets a variable for the test's duration, and puts back what it held.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A local socket at `path`, listening when `listen` is set, else only bound: a file that
// refuses every connection, as a compositor's socket left behind does.
int localSocket(const std::filesystem::path& path, bool listen) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    if (listen) {
        EXPECT_EQ(::listen(fd, 1), 0);
    }
    return fd;
}

TEST(DisplayPlatform, WaylandProbeConnectsToTheCompositorsSocket) {
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("torvek-display-" + std::to_string(::getpid()));
    std::filesystem::create_directories(runtime);
    const ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.string());
    const ScopedVariable handedOver("WAYLAND_SOCKET", std::nullopt);
    const int listening = localSocket(runtime / "wayland-test", true);
    const int stale = localSocket(runtime / "wayland-stale", false);

    const qt::DisplayProbes probes = qt::systemDisplayProbes();
    EXPECT_TRUE(probes.waylandAnswers(QStringLiteral("wayland-test")));
    EXPECT_TRUE(probes.waylandAnswers(QString::fromStdString((runtime / "wayland-test").string())));
    EXPECT_FALSE(probes.waylandAnswers(QStringLiteral("wayland-stale")));
    EXPECT_FALSE(probes.waylandAnswers(QStringLiteral("wayland-absent")));
    {
        const ScopedVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        EXPECT_FALSE(probes.waylandAnswers(QStringLiteral("wayland-test")));
    }
    ::close(listening);
    ::close(stale);
    std::filesystem::remove_all(runtime);
}

TEST(DisplayPlatform, X11ProbeFindsNoServerAtAnUnusedDisplay) {
    int number = 900;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const qt::DisplayProbes probes = qt::systemDisplayProbes();
    EXPECT_FALSE(probes.x11Answers(QStringLiteral(":%1").arg(number)));
    EXPECT_FALSE(probes.x11Answers(QStringLiteral("not a display")));
}

// An X server on TCP display N listens on port 6000 + N. This one takes the connection and never
// says a word, as a host that hangs would: the probe gives up instead of holding the start.
TEST(DisplayPlatform, X11ProbeGivesUpOnAServerThatNeverAnswers) {
    constexpr int kX11TcpBase = 6000;
    for (int number = 100; number < 1000; ++number) {
        net::FileDescriptor silent;
        try {
            silent = net::listenTcp("127.0.0.1", static_cast<std::uint16_t>(kX11TcpBase + number),
                                    false);
        } catch (const std::runtime_error&) {
            continue;  // taken; try the next display
        }
        const qt::DisplayProbes probes = qt::systemDisplayProbes(std::chrono::milliseconds(300));
        EXPECT_FALSE(probes.x11Answers(QStringLiteral("127.0.0.1:%1").arg(number)));
        return;
    }
    FAIL() << "no free port for a silent X server";
}

}  // namespace
}  // namespace torvek
