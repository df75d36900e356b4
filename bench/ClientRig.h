#pragma once
// The client as start-up leaves it, in this process: the real Qt main window (on whatever
// platform QT_QPA_PLATFORM names, offscreen for the in-process benchmarks), the state with its
// defaults and buffers, the picture, and the stream link to a simulator on 127.0.0.1 that runs
// on a thread of its own. Needs a QApplication.

#include <QApplication>
#include <cstdint>

#include "app/EventLoop.h"
#include "platform/Platform.h"
#include "platform/qt/QtWindowing.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "simulator/servers/BoardSimulator.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::bench {

// A machine without a sound device: what the in-process benchmarks time never clicks.
class NoSound : public SoundOutput {
public:
    bool open() override { return false; }
    bool load(const PcmFormat&, std::span<const std::uint8_t>) override { return false; }
    void play() override {}
    void close() override {}
};

class ClientRig {
public:
    // Window built, link open, slider at 10 s and the initial poll done, as start-up leaves it.
    ClientRig();
    ~ClientRig();
    ClientRig(const ClientRig&) = delete;
    ClientRig& operator=(const ClientRig&) = delete;

    // The socket of the link, for round trips that bypass the program.
    int socket() const {
        return static_cast<const TcpConnection&>(*state.link->connection).descriptor();
    }
    // Lets Qt deliver what is pending: repaints of labels whose text changed, and the like.
    static void processPendingEvents();

    sim::BoardSimulator simulator{{}};
    qt::QtWindowing ui;
    SystemClock clock;
    NoSound sound;
    SystemProcess process;
    TcpTransport transport;
    ThreadWorker worker{[this] { ui.wakeFromAnyThread(); }};
    fake::FakeDesktopNotifier desktop;
    fake::FakeJournal journal;
    Platform platform{ui, clock, sound, process, transport, worker, desktop, journal};
    MonitorState state;
    MonitorLoop loop{worker};  // after the state: its job's link goes back there
};

// The QApplication of a benchmark program: on the offscreen platform unless QT_QPA_PLATFORM
// names another, and, like the client, shown only the program's name.
class BenchApplication {
public:
    explicit BenchApplication(char** argv);

private:
    int argc_ = 1;
    QApplication application_;
};

}  // namespace torvek::bench
