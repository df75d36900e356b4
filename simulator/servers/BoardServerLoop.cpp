// The server thread of BoardSimulator: one poll loop over the wake-up pipe and either the
// listening socket (no client) or the client's socket.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "simulator/modes/Demo.h"
#include "simulator/modes/ReplyPlan.h"
#include "simulator/servers/BoardSimulator.h"
#include "simulator/servers/SimulatorLog.h"

namespace torvek::sim {

namespace {

// A client that sends without reading is not read from until its replies drain, so memory
// stays bounded whatever it sends.
constexpr std::size_t kMaxQueuedBytes = 1 << 20;
// One recv takes at most this many bytes; a larger burst is read over several turns.
constexpr std::size_t kReadChunk = 4096;

}  // namespace

// The order matters. Control changes come first, so a switch-off or mute acts before anything more
// is sent. Flushing comes before queued commands, so freed outbox room can take new replies. poll
// comes last, with a timeout set by the earliest due time.
void BoardSimulator::serveOnce() {
    auto now = Clock::now();
    takeInChanges(now);
    flushClient(now);
    handleQueuedCommands(now);
    runDemo(now);

    // With a client, the second slot watches its socket instead of the listener, so a second
    // connection waits in the listen queue.
    pollfd fds[2] = {{server_.wakeFd(), POLLIN, 0}, {server_.listenFd(), POLLIN, 0}};
    if (session_) {
        // Reading stops while an end is planned, the client has finished, framed commands still
        // wait, or the outbox is at its limit. With no event asked for, poll still reports POLLERR
        // and POLLHUP.
        const bool reading = !session_->endPlanned && !session_->peerFinished &&
                             session_->commands.empty() &&
                             session_->outbox.pendingBytes() < kMaxQueuedBytes;
        fds[1] = {session_->fd.get(),
                  static_cast<short>((reading ? POLLIN : 0) | (clientBlocked(now) ? POLLOUT : 0)),
                  0};
    }
    // A timeout or failed poll ends this turn with nothing read.
    if (::poll(fds, 2, pollTimeoutMs(now)) <= 0) return;
    if (fds[0].revents != 0) server_.drainWake();
    // POLLIN on the second slot means a connection request only while no session exists.
    if (!session_ && (fds[1].revents & POLLIN) != 0) {
        acceptConnection();
    } else if (session_ && (fds[1].revents & (POLLERR | POLLHUP)) != 0) {
        closeSession();  // gone in both directions: nothing can be delivered any more
    } else if (session_ && (fds[1].revents & POLLIN) != 0) {
        readFromClient();
    }
}

void BoardSimulator::acceptConnection() {
    net::FileDescriptor client = net::acceptClient(server_.listenFd());
    // A failed accept leaves the server listening as before.
    if (!client.valid()) return;
    session_.emplace();
    session_->fd = std::move(client);
    {
        const std::lock_guard lock(mutex_);
        clientConnected_ = true;
        ++connectionsAccepted_;
        // Counting restarts per connection, so close-after counts only this connection's commands.
        commandsSinceFault_ = 0;
        faultChanged_ = true;  // so that "close-after 0" meets this client too
        // A close-after, reset-after or mute set while no client was connected now belongs to this
        // one.
        if (connectionOnce_) connectionOnce_->bound = true;
    }
    if (config_.verbose) logLine("client connected");
}

void BoardSimulator::readFromClient() {
    char buffer[kReadChunk];
    const ssize_t received = ::recv(session_->fd.get(), buffer, sizeof buffer, 0);
    // Transient errors change nothing; the next poll reports the socket again.
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (received < 0) {
        closeSession();
        return;
    }
    if (received == 0) {
        // The client has finished sending; it may still read what is queued for it.
        session_->peerFinished = true;
        return;
    }
    // Only complete commands come out of the framer, in arrival order. A partial command waits
    // there for the next read.
    for (auto& command : session_->framer.feed({buffer, static_cast<std::size_t>(received)})) {
        session_->commands.push_back(std::move(command));
    }
    // Commands are handled before the bytes are counted, so status never shows bytes whose
    // commands are not yet counted.
    handleQueuedCommands(Clock::now());
    const std::lock_guard lock(mutex_);
    bytesReceived_ += static_cast<std::uint64_t>(received);
}

void BoardSimulator::handleQueuedCommands(Clock::time_point now) {
    if (!session_) return;
    applyConnectionOnce(now);  // a mute or a count of 0 comes before any command
    auto& commands = session_->commands;
    // At the outbox limit the rest stay queued, and reading pauses until they drain.
    while (!commands.empty() && !session_->endPlanned &&
           session_->outbox.pendingBytes() < kMaxQueuedBytes) {
        handleCommand(commands.front(), now);
        commands.pop_front();
    }
}

void BoardSimulator::closeSession() {
    if (!session_) return;
    session_.reset();
    {
        const std::lock_guard lock(mutex_);
        clientConnected_ = false;
        // A bound one-shot ends with its connection; an unbound one stays for the next client.
        if (connectionOnce_ && connectionOnce_->bound) connectionOnce_.reset();
    }
    if (config_.verbose) logLine("client disconnected");
}

void BoardSimulator::handleCommand(const std::string& command, Clock::time_point now) {
    if (config_.verbose) logCommand(command);
    // A muted command is counted but never planned, so it uses up no one-shot and does not advance
    // commandsSinceFault_.
    if (session_->muted) {
        const std::lock_guard lock(mutex_);
        ++commandsReceived_;
        return;
    }
    for (auto& chunk : planWithOneShots(command)) {
        // The first piece with an ending sets endPlanned, which stops handleQueuedCommands from
        // taking further commands.
        if (chunk.after != AfterSend::keepOpen) session_->endPlanned = true;
        session_->outbox.add(now + chunk.delay, std::move(chunk.bytes), chunk.after);
    }
}

void BoardSimulator::queueUnsolicitedAndEarlyEnd(Clock::time_point now) {
    // Returning before the lock leaves unsolicited_ and faultChanged_ as they are for a later
    // turn.
    if (!session_ || session_->muted) return;  // unsolicited bytes wait for the next client
    std::vector<std::string> pushed;
    AfterSend end = AfterSend::keepOpen;
    {
        const std::lock_guard lock(mutex_);
        pushed.swap(unsolicited_);
        // The early end applies only when no command has come since the fault change or the
        // connection. faultChanged_ is cleared either way, so the check happens once per change.
        if (faultChanged_ && commandsSinceFault_ == 0) end = endBeforeAnyCommand(fault_);
        faultChanged_ = false;
    }
    for (auto& bytes : pushed)
        session_->outbox.add(now, std::move(bytes), AfterSend::keepOpen);
    if (end != AfterSend::keepOpen && !session_->endPlanned) {
        session_->outbox.add(now, {}, end);
        session_->endPlanned = true;
    }
}

void BoardSimulator::flushClient(Clock::time_point now) {
    if (!session_) return;
    const AfterSend result = session_->outbox.flush(session_->fd.get(), now);
    // A reset sends RST first, and then closeSession drops the session like a close.
    if (result == AfterSend::reset) net::resetConnection(session_->fd);
    const bool allAnswered = session_->commands.empty() && session_->outbox.empty();
    // A client that has finished sending is closed once nothing of its input or our output is
    // left.
    if (result != AfterSend::keepOpen || (session_->peerFinished && allAnswered)) {
        closeSession();
    }
}

void BoardSimulator::runDemo(Clock::time_point now) {
    if (!nextDemo_ || now < *nextDemo_) return;
    std::string change;
    {
        const std::lock_guard lock(mutex_);
        // The model is changed under the mutex because control calls and status read it from other
        // threads.
        change = applyDemoStep(model_.state(), random_);
    }
    nextDemo_ = now + nextDemoPause(random_);
    if (config_.verbose) logLine("demo: " + change);
}

// Due bytes still waiting mean the last flush could not write them all, so poll watches for
// POLLOUT.
bool BoardSimulator::clientBlocked(Clock::time_point now) const {
    const auto due = session_ ? session_->outbox.nextDue() : std::nullopt;
    return due && *due <= now;
}

int BoardSimulator::pollTimeoutMs(Clock::time_point now) const {
    std::optional<Clock::time_point> wakeAt = nextDemo_;
    const auto wakeAlsoAt = [&](std::optional<Clock::time_point> time) {
        // Times already reached are skipped; due bytes are handled through POLLOUT instead.
        if (time && *time > now && (!wakeAt || *time < *wakeAt)) wakeAt = time;
    };
    wakeAlsoAt(session_ ? session_->outbox.nextDue() : std::nullopt);
    wakeAlsoAt(listenWakeAt_);
    // -1 waits only for a socket event or the wake-up pipe.
    if (!wakeAt) return -1;
    // Rounding up keeps poll from waking just before the due time. Example: 1.2 ms left gives a 2
    // ms timeout.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, INT_MAX));
}

}  // namespace torvek::sim
