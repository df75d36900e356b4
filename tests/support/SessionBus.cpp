#include "tests/support/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QMetaType>

namespace torvek::test {

namespace {

constexpr int kStartWaitMs = 30000;  // a bound on a busy machine, not a measured time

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
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(kStartWaitMs)) {
        problem_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
        return;
    }
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartWaitMs)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty()) problem_ = QStringLiteral("dbus-daemon printed no address");
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(kStartWaitMs)) daemon_.kill();
    daemon_.waitForFinished(kStartWaitMs);
}

NotificationRecorder::NotificationRecorder(const QString& busAddress)
    : connection_(QDBusConnection::connectToBus(busAddress,
                                                QStringLiteral("torvek-notification-recorder"))) {
    ready_ =
        connection_.isConnected() &&
        connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
        connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

NotificationRecorder::~NotificationRecorder() {
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("torvek-notification-recorder"));
}

QString NotificationRecorder::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\"><method name=\"Notify\">"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method></interface>");
}

bool NotificationRecorder::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
    if (message.interface() != QLatin1String("org.freedesktop.Notifications") ||
        message.member() != QLatin1String("Notify") || message.arguments().size() != 8) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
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
    call.hints = qdbus_cast<QVariantMap>(a[6]);
    calls.push_back(call);
    if (onCall) onCall(call);
    if (!answers) return true;
    const uint id = call.replacesId != 0 ? call.replacesId : ++lastId_;
    connection.send(message.createReply(QVariant::fromValue(id)));
    return true;
}

QString recordLine(const NotifyCall& call) {
    const QVariant urgency = call.hints.value(QStringLiteral("urgency"));
    const QString urgencyText =
        urgency.metaType() == QMetaType::fromType<uchar>()
            ? QString::number(urgency.value<uchar>())
            : QStringLiteral("not a byte: ") + QString::fromLatin1(urgency.typeName());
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

}  // namespace torvek::test
