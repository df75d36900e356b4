#pragma once
// The desktop's notifications through org.freedesktop.Notifications on the session bus. Every
// bus call is asynchronous and made from a thread of its own, which also connects to the bus,
// so the window thread never waits: not for a bus that is missing, nor a service that errs or
// is slow. It never starts a bus.

#include <QDBusMessage>
#include <QString>
#include <chrono>
#include <memory>

#include "platform/DesktopNotifier.h"

namespace torvek::qt {

// What the notifications name: the program, its icon and its desktop entry.
struct NotifierNames {
    QString application;
    QString icon;
    QString desktopEntry;
};

// The Notify call for one notice: the texts from Windows-1252, the body with &, < and >
// escaped (the service may read it as markup), replacing the notification replacesId (0: none).
QDBusMessage notifyCall(const DesktopNotice& notice, uint replacesId, const NotifierNames& names);

// The session bus's address as Qt would find it: DBUS_SESSION_BUS_ADDRESS, else the socket
// $XDG_RUNTIME_DIR/bus where there is one; empty when there is no bus.
QString sessionBusAddress();

// How long the end of the program gives a close of the kept notice to reach the bus.
inline constexpr std::chrono::milliseconds kEndBusWait{200};

// The kept notice's id comes with the Notify call's reply; what needs it meanwhile (the next
// notice for its place, its close) waits for it in its order, so the window thread never does.
class DbusNotifier : public DesktopNotifier {
public:
    // Needs a QCoreApplication; nothing touches the bus before the first notice.
    explicit DbusNotifier(NotifierNames names, std::chrono::milliseconds endBusWait = kEndBusWait);
    // Ends the thread after what was handed on before. A CloseNotification still waiting for
    // the kept id, or sent but not yet known to be on the bus, is given endBusWait: the bus
    // daemon's answer to a call of its own behind the close proves the close is on the bus,
    // whether or not the service ever answers it. Nothing else is waited for: no bus, a
    // service that never answers, a kept id that never comes end within that wait. Only a
    // thread held in a connection attempt is waited for longer, a second, then left to the end
    // of the process.
    ~DbusNotifier() override;
    DbusNotifier(const DbusNotifier&) = delete;
    DbusNotifier& operator=(const DbusNotifier&) = delete;

    void notify(const DesktopNotice& notice) override;
    void closeKept() override;

private:
    class BusSide;
    std::unique_ptr<BusSide> bus_;
};

}  // namespace torvek::qt
