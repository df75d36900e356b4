#pragma once
// A session bus of the test's own and a notification service of ours on it, so that the
// desktop's notifications are tested against something real and never reach the bus of the
// machine that runs the tests.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace torvek::test {

// dbus-daemon on a socket in a folder of its own, with a session bus's configuration but no
// service activation: nothing on the machine is started by a call to a missing service.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    QString folder() const { return folder_.path(); }
    // Why it is not running.
    const QString& problem() const { return problem_; }
    qint64 daemonPid() const { return daemon_.processId(); }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString problem_;
};

struct NotifyCall {
    QString application;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    QString signature;  // of the whole call, as D-Bus typed it
};

// How the recording service answers the calls it takes.
enum class Answering {
    atOnce,
    held,  // kept until answerHeld(): a service that answers late
    never,
};

// org.freedesktop.Notifications that keeps every Notify call and answers with the next id, or
// the replaced one, and every CloseNotification call, which it answers empty after the
// NotificationClosed signal for a notification it shows, as a real service does; on a
// connection of its own, served by the thread that made it.
class NotificationRecorder : public QDBusVirtualObject {
public:
    explicit NotificationRecorder(const QString& busAddress);
    ~NotificationRecorder() override;

    bool ready() const { return ready_; }
    std::vector<NotifyCall> calls;
    std::vector<uint> closedIds;  // of each CloseNotification call, in their order
    Answering answering = Answering::atOnce;
    std::function<void(const NotifyCall&)> onCall;
    std::function<void(uint id)> onClose;
    // Sends the answers held so far, in their order; returns how many.
    std::size_t answerHeld();
    std::size_t heldAnswers() const { return held_.size(); }
    // Calls the connection that made the latest call and waits for its answer: a connection
    // takes in what it receives in its order, so that connection has then taken in every
    // answer sent to it before.
    bool roundTripToLastCaller(int timeoutMs);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void takeNotify(const QDBusMessage& message, const QDBusConnection& connection);
    void takeClose(const QDBusMessage& message, const QDBusConnection& connection);
    void answer(const QDBusMessage& reply, const QDBusConnection& connection);

    QDBusConnection connection_;
    bool ready_ = false;
    uint lastId_ = 0;
    QString lastCaller_;
    std::set<uint> shown_;
    std::vector<QDBusMessage> held_;
};

// One line per Notify call, tab-separated: summary, body, icon, application, replaces id,
// urgency, desktop-entry, the call's signature. For the recording program and the scripts that
// read it.
QString recordLine(const NotifyCall& call);
// One line per CloseNotification call: CLOSE, a tab, the id.
QString closeRecordLine(uint id);

}  // namespace torvek::test
