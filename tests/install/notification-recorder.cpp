// A private session bus with, unless told otherwise, a notification service of ours on it that
// appends one line per Notify call and one per CloseNotification call ("CLOSE", a tab, the id)
// to a file. Prints the bus's address on its first line; ends, with the bus, on SIGTERM.
//   torvek-notification-recorder RECORD-FILE [--no-service]

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <optional>

#include "tests/support/SessionBus.h"

namespace {

volatile sig_atomic_t daemonPid = 0;

void endWithTheBus(int) {
    if (daemonPid > 0) ::kill(daemonPid, SIGTERM);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3 ||
        (arguments.size() == 3 && arguments[2] != QLatin1String("--no-service"))) {
        std::cerr << "usage: torvek-notification-recorder RECORD-FILE [--no-service]\n";
        return 2;
    }
    torvek::test::PrivateSessionBus bus;
    if (!bus.running()) {
        std::cerr << "no bus: " << bus.problem().toStdString() << "\n";
        return 1;
    }
    daemonPid = static_cast<sig_atomic_t>(bus.daemonPid());
    ::signal(SIGTERM, endWithTheBus);
    ::signal(SIGINT, endWithTheBus);
    QFile record(arguments[1]);
    if (!record.open(QIODevice::Append)) {
        std::cerr << "cannot write " << arguments[1].toStdString() << "\n";
        return 1;
    }
    std::optional<torvek::test::NotificationRecorder> recorder;
    if (arguments.size() == 2) {
        recorder.emplace(bus.address());
        if (!recorder->ready()) {
            std::cerr << "the notification service could not be registered\n";
            return 1;
        }
        const auto writeLine = [&record](const QString& line) {
            record.write((line + QLatin1Char('\n')).toUtf8());
            record.flush();
        };
        recorder->onCall = [writeLine](const torvek::test::NotifyCall& call) {
            writeLine(torvek::test::recordLine(call));
        };
        recorder->onClose = [writeLine](uint id) { writeLine(torvek::test::closeRecordLine(id)); };
    }
    std::cout << bus.address().toStdString() << std::endl;
    return QCoreApplication::exec();
}
