#include "platform/qt/DisplayPlatform.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace torvek::qt {

namespace {

const QString kWayland = QStringLiteral("wayland");
const QString kXcb = QStringLiteral("xcb");
// Where a Wayland client connects when WAYLAND_DISPLAY is unset.
const QString kDefaultWaylandDisplay = QStringLiteral("wayland-0");

std::string local(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// The X display Qt's xcb platform opens: -display before DISPLAY.
QString x11DisplayOf(const DisplayOptions& options, const DisplayEnvironment& environment) {
    if (options.x11Display && !options.x11Display->isEmpty()) return *options.x11Display;
    return environment.display;
}

// The displays tried, in order, and whether Wayland was out of reach for want of Qt's plugin.
struct Tried {
    QStringList displays;
    bool waylandPluginMissing = false;

    bool wayland(const QString& name, const DisplayProbes& probes) {
        displays.append(name);
        if (!probes.waylandPluginInstalled) {
            waylandPluginMissing = true;
            return false;
        }
        return probes.waylandAnswers(name);
    }

    bool x11(const QString& name, const DisplayProbes& probes) {
        if (name.isEmpty()) return false;  // xcb opens nothing without a name
        displays.append(name);
        return probes.x11Answers(name);
    }
};

std::string failureLine(const Tried& tried, const DisplayOptions& options,
                        const DisplayEnvironment& environment, const std::string& programName) {
    if (environment.display.isEmpty() && environment.waylandDisplay.isEmpty() &&
        !(options.x11Display && !options.x11Display->isEmpty())) {
        return programName +
               ": no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it inside a "
               "desktop session";
    }
    if (tried.displays.isEmpty()) return programName + ": no display: DISPLAY is not set";
    std::string line = programName + ": cannot open the display " +
                       local(tried.displays.join(QStringLiteral(" or ")));
    if (tried.waylandPluginMissing) {
        line += " (Qt's Wayland platform plugin is not installed: package qt6-wayland)";
    }
    return line;
}

// The platforms asked for, as Qt reads them: "xcb;wayland" tries each in turn, and an entry may
// carry its own options after a colon.
PlatformChoice honour(const QString& platforms, const DisplayOptions& options,
                      const DisplayEnvironment& environment, const DisplayProbes& probes,
                      const std::string& programName) {
    Tried tried;
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == kXcb) {
            if (tried.x11(x11DisplayOf(options, environment), probes)) return {};
        } else if (name.startsWith(kWayland)) {
            const QString display = environment.waylandDisplay.isEmpty()
                                        ? kDefaultWaylandDisplay
                                        : environment.waylandDisplay;
            if (tried.wayland(display, probes)) return {};
        } else {
            return {};  // offscreen, minimal, vnc, ...: Qt's to judge, and no display of ours
        }
    }
    return {{}, failureLine(tried, options, environment, programName)};
}

// A local socket that takes a connection; a busy one counts as there.
bool socketAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return connected;
}

bool waylandAnswers(const QString& name) {
    // A compositor that started us hands over its connection; Qt takes it as it is.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return true;
    if (name.startsWith(QLatin1Char('/'))) return socketAnswers(local(name));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    return socketAnswers(local(runtime + QLatin1Char('/') + name));
}

// The whole X connection set-up, authorisation included, as Qt's xcb platform does it. A host
// that never answers would hold the connect for minutes, so the probe runs on a thread of its
// own and is given up after `limit`; the thread then ends with the process.
bool x11Answers(const QString& name, std::chrono::milliseconds limit) {
    struct Probe {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> answered;
    };
    auto probe = std::make_shared<Probe>();
    std::thread([probe, display = local(name)] {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool answered = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        const std::lock_guard lock(probe->mutex);
        probe->answered = answered;
        probe->done.notify_one();
    }).detach();
    std::unique_lock lock(probe->mutex);
    probe->done.wait_for(lock, limit, [&probe] { return probe->answered.has_value(); });
    return probe->answered.value_or(false);
}

// Where Qt looks for its platform plugins.
QStringList platformPluginFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folders.append(path + QStringLiteral("/platforms"));
    }
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty()) folders.append(own);
    return folders;
}

bool waylandPluginInstalled() {
    for (const QString& folder : platformPluginFolders()) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

}  // namespace

DisplayEnvironment currentDisplayEnvironment() {
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("QT_QPA_PLATFORM")};
}

DisplayProbes systemDisplayProbes(std::chrono::milliseconds x11Limit) {
    return {waylandAnswers, [x11Limit](const QString& name) { return x11Answers(name, x11Limit); },
            waylandPluginInstalled()};
}

DisplayOptions displayOptionsOf(const std::optional<std::string>& platform,
                                const std::optional<std::string>& x11Display) {
    const auto local = [](const std::optional<std::string>& text) -> std::optional<QString> {
        if (!text) return std::nullopt;
        return QString::fromLocal8Bit(*text);
    };
    return {local(platform), local(x11Display)};
}

PlatformChoice choosePlatform(const DisplayOptions& options, const DisplayEnvironment& environment,
                              const DisplayProbes& probes, const std::string& programName) {
    // The option comes before the variable, as in Qt.
    if (options.platform)
        return honour(*options.platform, options, environment, probes, programName);
    if (!environment.qpaPlatform.isEmpty()) {
        return honour(environment.qpaPlatform, options, environment, probes, programName);
    }
    Tried tried;
    if (!environment.waylandDisplay.isEmpty() && tried.wayland(environment.waylandDisplay, probes))
        return {kWayland, {}};
    if (tried.x11(x11DisplayOf(options, environment), probes)) return {kXcb, {}};
    return {{}, failureLine(tried, options, environment, programName)};
}

std::optional<std::string> prepareDisplayPlatform(const DisplayOptions& options,
                                                  const std::string& programName) {
    const PlatformChoice choice =
        choosePlatform(options, currentDisplayEnvironment(), systemDisplayProbes(), programName);
    if (choice.platform) qputenv("QT_QPA_PLATFORM", choice.platform->toLocal8Bit());
    return choice.failure;
}

}  // namespace torvek::qt
