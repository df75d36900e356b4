#include "platform/qt/DbusNotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

// A service that answers later than this is taken as one that failed; the notice stays shown.
constexpr int kCallTimeoutMs = 10000;
const QString kConnectionName = QStringLiteral("torvek-desktop-notifications");
// How long the end of the program waits for the thread to finish what it is doing.
constexpr int kEndWaitMs = 1000;

QString escapedMarkup(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

}  // namespace

QDBusMessage notifyCall(const DesktopNotice& notice, uint replacesId, const NotifierNames& names) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), names.desktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(notice.urgency));
    call << names.application << replacesId << names.icon << fromCp1252(notice.summary)
         << escapedMarkup(fromCp1252(notice.body)) << QStringList() << hints
         << static_cast<int>(-1);
    return call;
}

QString sessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    const QString socket = runtime + QStringLiteral("/bus");
    // Not QFileInfo::exists alone: a leftover regular file is no bus.
    const QFileInfo info(socket);
    if (!info.exists() || info.isFile() || info.isDir()) return {};
    return QStringLiteral("unix:path=") + socket;
}

// Lives on its own thread; everything below runs there, one notice after the other.
class DbusNotifier::BusSide {
public:
    explicit BusSide(NotifierNames names) : names_(std::move(names)) {
        thread_.setObjectName(QStringLiteral("desktop notifications"));
        context_.moveToThread(&thread_);
        thread_.start();
    }

    // False when the thread is still inside a connection attempt after the end's wait.
    bool stop() {
        thread_.quit();
        if (!thread_.wait(QDeadlineTimer(kEndWaitMs))) return false;
        if (bus_) {
            bus_.reset();
            QDBusConnection::disconnectFromBus(kConnectionName);
        }
        return true;
    }

    void post(const DesktopNotice& notice) {
        QMetaObject::invokeMethod(
            &context_, [this, notice] { send(notice); }, Qt::QueuedConnection);
    }

    void postCloseKept() {
        QMetaObject::invokeMethod(
            &context_, [this] { closeKept(); }, Qt::QueuedConnection);
    }

private:
    // Connects on the first notice: with notifications switched off the bus is never touched.
    std::optional<QDBusConnection>& bus() {
        if (!triedBus_) {
            triedBus_ = true;
            const QString address = sessionBusAddress();
            if (!address.isEmpty()) {
                QDBusConnection connection =
                    QDBusConnection::connectToBus(address, kConnectionName);
                if (connection.isConnected()) bus_ = connection;
            }
        }
        return bus_;
    }

    void send(const DesktopNotice& notice) {
        // A notice that takes the kept one's place waits for its id, if that is on its way.
        if (notice.replacement != NoticeReplacement::none && keptUnderWay_) {
            waiting_.push_back(notice);
            return;
        }
        if (!bus()) return;
        const bool takesKeptPlace = notice.replacement != NoticeReplacement::none;
        const uint replaces = takesKeptPlace ? keptId_ : 0;
        if (takesKeptPlace) keptId_ = 0;
        const QDBusPendingCall call =
            bus_->asyncCall(notifyCall(notice, replaces, names_), kCallTimeoutMs);
        auto* watcher = new QDBusPendingCallWatcher(call, &context_);
        const bool keep = notice.replacement == NoticeReplacement::keep;
        if (keep) keptUnderWay_ = true;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                         [this, keep](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             if (keep) takeKeptId(QDBusPendingReply<uint>(*finished));
                         });
    }

    void closeKept() {
        if (keptUnderWay_) {
            closeWhenKept_ = true;
            return;
        }
        if (keptId_ == 0 || !bus()) return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("CloseNotification"));
        call << keptId_;
        keptId_ = 0;
        bus_->asyncCall(call, kCallTimeoutMs);
    }

    void takeKeptId(const QDBusPendingReply<uint>& reply) {
        keptUnderWay_ = false;
        keptId_ = reply.isValid() ? reply.value() : 0;
        // What came meanwhile, in its order: a later notice replaces this one, a close ends it.
        while (!waiting_.empty() && !keptUnderWay_) {
            const DesktopNotice next = waiting_.front();
            waiting_.erase(waiting_.begin());
            send(next);
        }
        if (closeWhenKept_ && !keptUnderWay_ && waiting_.empty()) {
            closeWhenKept_ = false;
            closeKept();
        }
    }

    const NotifierNames names_;
    QThread thread_;
    QObject context_;
    bool triedBus_ = false;
    std::optional<QDBusConnection> bus_;
    uint keptId_ = 0;  // the degraded board's notice as the desktop shows it
    bool keptUnderWay_ = false;
    std::vector<DesktopNotice> waiting_;  // notices for the kept one's place, while its id comes
    bool closeWhenKept_ = false;
};

DbusNotifier::DbusNotifier(NotifierNames names)
    : bus_(std::make_unique<BusSide>(std::move(names))) {}

DbusNotifier::~DbusNotifier() {
    // A thread that hangs in a bus that never answers is left to the end of the process, with
    // what it uses, rather than held up for.
    if (!bus_->stop()) static_cast<void>(bus_.release());
}

void DbusNotifier::notify(const DesktopNotice& notice) {
    bus_->post(notice);
}

void DbusNotifier::closeKept() {
    bus_->postCloseKept();
}

}  // namespace torvek::qt
