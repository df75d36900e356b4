#include "platform/qt/DbusNotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <variant>

#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

// A service that answers later than this is taken as one that failed; the notice stays shown.
constexpr int kCallTimeoutMs = 10000;
const QString kConnectionName = QStringLiteral("torvek-desktop-notifications");
// How long the end waits at least for the thread; only one held in a connection attempt takes
// longer than the bus's share.
constexpr std::chrono::milliseconds kEndThreadWait{1000};

QString escapedMarkup(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

QDBusMessage closeCall(uint id) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("CloseNotification"));
    call << id;
    return call;
}

// A call the bus daemon itself answers.
QDBusMessage pingCall() {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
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
    BusSide(NotifierNames names, std::chrono::milliseconds endBusWait)
        : names_(std::move(names)), endBusWait_(endBusWait) {
        thread_.setObjectName(QStringLiteral("desktop notifications"));
        context_.moveToThread(&thread_);
        thread_.start();
    }

    // The end, behind everything posted before it. False when the thread is still inside a
    // connection attempt after the end's wait.
    bool stop() {
        const QDeadlineTimer busDeadline(endBusWait_);
        if (!QMetaObject::invokeMethod(
                &context_, [this, busDeadline] { finish(busDeadline); }, Qt::QueuedConnection)) {
            thread_.quit();
        }
        if (!thread_.wait(QDeadlineTimer(std::max(endBusWait_, kEndThreadWait)))) return false;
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
    struct CloseKept {};
    // What needs the kept notice's id, held in its order while that id is on its way.
    using KeptStep = std::variant<DesktopNotice, CloseKept>;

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

    // Runs then on this thread when the call has its reply, an error or its timeout.
    template <typename Then>
    void whenAnswered(const QDBusPendingCall& call, Then then) {
        auto* watcher = new QDBusPendingCallWatcher(call, &context_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                         [then](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             then(*finished);
                         });
    }

    void send(const DesktopNotice& notice) {
        // A notice for the kept one's place waits for its id, if that is on its way.
        if (notice.replacement != NoticeReplacement::none && keptUnderWay_) {
            waiting_.emplace_back(notice);
            return;
        }
        if (!bus()) return;
        const bool takesKeptPlace = notice.replacement != NoticeReplacement::none;
        const uint replaces = takesKeptPlace ? keptId_ : 0;
        if (takesKeptPlace) keptId_ = 0;
        const QDBusPendingCall call =
            bus_->asyncCall(notifyCall(notice, replaces, names_), kCallTimeoutMs);
        if (notice.replacement != NoticeReplacement::keep) return;
        keptUnderWay_ = true;
        whenAnswered(call, [this](const QDBusPendingCall& answered) {
            takeKeptId(QDBusPendingReply<uint>(answered));
        });
    }

    void closeKept() {
        if (keptUnderWay_) {
            waiting_.emplace_back(CloseKept{});
            return;
        }
        if (keptId_ == 0) return;  // and with an id there is a bus
        bus_->asyncCall(closeCall(keptId_), kCallTimeoutMs);
        keptId_ = 0;
        closeSinceFlush_ = true;
        if (ending_) flush();
    }

    void takeKeptId(const QDBusPendingReply<uint>& reply) {
        keptUnderWay_ = false;
        keptId_ = reply.isValid() ? reply.value() : 0;
        // What came meanwhile, in its order, until a notice is kept anew and its id awaited.
        while (!waiting_.empty() && !keptUnderWay_) {
            const KeptStep next = std::move(waiting_.front());
            waiting_.pop_front();
            if (const auto* notice = std::get_if<DesktopNotice>(&next)) {
                send(*notice);
            } else {
                closeKept();
            }
        }
        endIfSettled();
    }

    // The bus daemon answers in the order it received: once it has answered this, every close
    // sent before is on the bus, whether or not the service ever answers it.
    void flush() {
        closeSinceFlush_ = false;
        ++flushesUnderWay_;
        whenAnswered(bus_->asyncCall(pingCall(), kCallTimeoutMs), [this](const QDBusPendingCall&) {
            --flushesUnderWay_;
            endIfSettled();
        });
    }

    // The end: a close still waiting for its id, or not yet known to be on the bus, is given
    // until the deadline; whatever else is under way or waiting is dropped.
    void finish(QDeadlineTimer deadline) {
        ending_ = true;
        if (closeSinceFlush_) flush();
        QTimer::singleShot(static_cast<int>(deadline.remainingTime()), &context_,
                           [this] { thread_.quit(); });
        endIfSettled();
    }

    void endIfSettled() {
        if (ending_ && !closeWaits() && !closeSinceFlush_ && flushesUnderWay_ == 0) {
            thread_.quit();
        }
    }

    bool closeWaits() const {
        return std::any_of(waiting_.begin(), waiting_.end(), [](const KeptStep& step) {
            return std::holds_alternative<CloseKept>(step);
        });
    }

    const NotifierNames names_;
    const std::chrono::milliseconds endBusWait_;
    QThread thread_;
    QObject context_;
    bool triedBus_ = false;
    std::optional<QDBusConnection> bus_;
    uint keptId_ = 0;  // the degraded board's notice as the desktop shows it
    bool keptUnderWay_ = false;
    std::deque<KeptStep> waiting_;
    bool closeSinceFlush_ = false;
    int flushesUnderWay_ = 0;
    bool ending_ = false;
};

DbusNotifier::DbusNotifier(NotifierNames names, std::chrono::milliseconds endBusWait)
    : bus_(std::make_unique<BusSide>(std::move(names), endBusWait)) {}

DbusNotifier::~DbusNotifier() {
    // A thread held in a connection attempt to a bus that never answers is left to the end of
    // the process, with what it uses, rather than waited for.
    if (!bus_->stop()) static_cast<void>(bus_.release());
}

void DbusNotifier::notify(const DesktopNotice& notice) {
    bus_->post(notice);
}

void DbusNotifier::closeKept() {
    bus_->postCloseKept();
}

}  // namespace torvek::qt
