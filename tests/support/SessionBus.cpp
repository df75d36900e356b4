/*
 * Gives tests a private D-Bus session bus and a fake notification server on it. PrivateSessionBus
 * writes a bus configuration into a temporary folder, starts dbus-daemon with it and reads the
 * address the daemon prints. NotificationRecorder connects to that address and registers the
 * notifications object path and service name. It records every Notify and CloseNotification call,
 * and it answers at once, holds the replies until answerHeld(), or never answers. recordLine and
 * closeRecordLine turn the recorded calls into tab-separated text.
 */
#include "tests/support/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QMetaType>

namespace torvek::test {

namespace {

constexpr int kStartWaitMs = 30000;  // a bound on a busy machine, not a measured time

// The configuration makes a session bus on a unix socket in the folder, with EXTERNAL
// authentication and a policy that lets any client send to any name, own any name and eavesdrop.
QString configuration(const QString& socket) {
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:path=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(socket);
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!folder_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = folder_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(configuration(folder_.filePath(QStringLiteral("bus"))).toUtf8()) < 0) {
        problem_ = QStringLiteral("cannot write ") + config;
        return;
    }
    file.close();
    // --nofork keeps the daemon as this process's child so QProcess can track and stop it;
    // --print-address writes the bus address as one line on its output.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(kStartWaitMs)) {
        problem_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
        return;
    }
    // The loop waits until a whole line can be read; each wait is bounded, but several partial
    // reads can together take longer than one bound.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartWaitMs)) {
    }
    // When no line arrived, readLine gives an empty string and the address counts as missing.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty()) problem_ = QStringLiteral("dbus-daemon printed no address");
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    // terminate asks the daemon to stop; kill follows only if it has not ended within the bound,
    // and the last wait collects it.
    if (!daemon_.waitForFinished(kStartWaitMs)) daemon_.kill();
    daemon_.waitForFinished(kStartWaitMs);
}

NotificationRecorder::NotificationRecorder(const QString& busAddress)
    : connection_(QDBusConnection::connectToBus(busAddress,
                                                QStringLiteral("torvek-notification-recorder"))) {
    // ready_ is true only when the connection is up and both the object path and the service name
    // are registered; the object is registered first, so a caller that finds the name also reaches
    // the object.
    ready_ =
        connection_.isConnected() &&
        connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
        connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

NotificationRecorder::~NotificationRecorder() {
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("torvek-notification-recorder"));
}

// The same description is returned for any path; Notify's eight in arguments match the count
// handleMessage requires.
QString NotificationRecorder::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\"><method name=\"Notify\">"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method>"
        "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
        "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
        "</interface>");
}

bool NotificationRecorder::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
    const bool ours = message.interface() == QLatin1String("org.freedesktop.Notifications");
    const qsizetype count = message.arguments().size();
    // The argument count is checked first so takeNotify can index a[0] to a[7]; for
    // CloseNotification the signature is checked too.
    if (ours && message.member() == QLatin1String("Notify") && count == 8) {
        takeNotify(message, connection);
    } else if (ours && message.member() == QLatin1String("CloseNotification") && count == 1 &&
               message.signature() == QLatin1String("u")) {
        takeClose(message, connection);
    } else {
        // Every other message gets an UnknownMethod error, and returning true claims it as
        // handled.
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }
    return true;
}

void NotificationRecorder::takeNotify(const QDBusMessage& message,
                                      const QDBusConnection& connection) {
    // The sender's bus name is kept for roundTripToLastCaller.
    lastCaller_ = message.service();
    const QVariantList a = message.arguments();
    NotifyCall call{a[0].toString(),
                    a[1].toUInt(),
                    a[2].toString(),
                    a[3].toString(),
                    a[4].toString(),
                    a[5].toStringList(),
                    {},
                    a[7].toInt(),
                    message.signature()};
    // The hints dictionary arrives as a D-Bus argument and needs qdbus_cast to become a map.
    call.hints = qdbus_cast<QVariantMap>(a[6]);
    calls.push_back(call);
    if (onCall) onCall(call);
    // In never mode the call is recorded but gets no reply, so the caller waits until its own
    // timeout.
    if (answering == Answering::never) return;
    // For example, calls with replacesId 0, 0 and 1 get ids 1, 2 and 1.
    const uint id = call.replacesId != 0 ? call.replacesId : ++lastId_;
    shown_.insert(id);
    answer(message.createReply(QVariant::fromValue(id)), connection);
}

void NotificationRecorder::takeClose(const QDBusMessage& message,
                                     const QDBusConnection& connection) {
    lastCaller_ = message.service();
    const uint id = message.arguments().at(0).toUInt();
    closedIds.push_back(id);
    if (onClose) onClose(id);
    if (answering == Answering::never) return;
    // The closed signal goes out only for an id currently shown; reason 3 is the notification
    // specification's value for closing through CloseNotification.
    if (shown_.erase(id) == 1) {
        constexpr uint kClosedByCall = 3;
        QDBusMessage closed = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("NotificationClosed"));
        closed << id << kClosedByCall;
        connection.send(closed);
    }
    // In held mode the signal above is still sent at once, and only this reply is held.
    answer(message.createReply(), connection);
}

void NotificationRecorder::answer(const QDBusMessage& reply, const QDBusConnection& connection) {
    if (answering == Answering::held) {
        // Held replies keep their order and go out together in answerHeld.
        held_.push_back(reply);
    } else {
        connection.send(reply);
    }
}

// Returns how many replies were sent, all through the recorder's own connection.
std::size_t NotificationRecorder::answerHeld() {
    const std::size_t count = held_.size();
    for (const QDBusMessage& reply : held_)
        connection_.send(reply);
    held_.clear();
    return count;
}

bool NotificationRecorder::roundTripToLastCaller(int timeoutMs) {
    // Every connection answers this interface itself, in its order with what came before.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        lastCaller_, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    // The call blocks until the reply, an error or the timeout; only a real reply counts as true.
    return connection_.call(ping, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

QString recordLine(const NotifyCall& call) {
    const QVariant urgency = call.hints.value(QStringLiteral("urgency"));
    // An urgency that is not a byte is recorded by its type name; for example, an int urgency
    // gives "not a byte: int".
    const QString urgencyText =
        urgency.metaType() == QMetaType::fromType<uchar>()
            ? QString::number(urgency.value<uchar>())
            : QStringLiteral("not a byte: ") + QString::fromLatin1(urgency.typeName());
    // Fields are in a fixed order: summary, body, icon, application, replacesId, urgency,
    // desktop-entry and signature; a missing desktop-entry gives an empty field.
    return QStringList{call.summary,
                       call.body,
                       call.icon,
                       call.application,
                       QString::number(call.replacesId),
                       urgencyText,
                       call.hints.value(QStringLiteral("desktop-entry")).toString(),
                       call.signature}
        .join(QLatin1Char('\t'));
}

QString closeRecordLine(uint id) {
    // For example, id 5 gives "CLOSE\t5".
    return QStringLiteral("CLOSE\t") + QString::number(id);
}

}  // namespace torvek::test
