// The one-shots of BoardSimulator: kept under the mutex until the server thread uses them up.
#include <algorithm>
#include <chrono>

#include "simulator/servers/BoardSimulator.h"
#include "simulator/servers/SimulatorLog.h"

namespace torvek::sim {

namespace {

// Long enough for a loaded sanitizer run; the server thread takes a change in at its next turn.
constexpr std::chrono::milliseconds kTakeInWait{2000};
// How soon a listening socket that could not be had back is tried again.
constexpr std::chrono::milliseconds kListenRetry{200};

AfterSend endingOf(OneShotKind kind) {
    return kind == OneShotKind::resetAfter ? AfterSend::reset : AfterSend::close;
}

}  // namespace

void BoardSimulator::addOneShot(OneShot once) {
    std::unique_lock lock(mutex_);
    if (once.kind == OneShotKind::none) {
        replyOnce_.clear();
        connectionOnce_.reset();
        listenPause_.reset();
    } else if (shapesReply(once.kind)) {
        replyOnce_.push_back(std::move(once));
    } else if (actsOnConnection(once.kind)) {
        connectionOnce_ = ConnectionOnce{std::move(once), clientConnected_};
    } else if (pausesListening(once.kind)) {
        const std::chrono::milliseconds pause{once.number};
        listenPause_ = ListenPause{once.kind, Clock::now() + pause};
    }
    const std::uint64_t ticket = ++changesAsked_;
    lock.unlock();
    server_.wake();
    if (!server_.running()) return;
    lock.lock();
    changesTaken_.wait_for(lock, kTakeInWait, [&] { return changesTakenIn_ >= ticket; });
}

std::vector<OneShot> BoardSimulator::pendingOneShots() const {
    std::vector<OneShot> pending = replyOnce_;
    if (connectionOnce_) pending.push_back(connectionOnce_->once);
    if (listenPause_) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(listenPause_->until - Clock::now());
        const auto ms = std::max<std::chrono::milliseconds::rep>(left.count(), 0);
        pending.push_back({listenPause_->kind, static_cast<std::uint32_t>(ms), {}, {}});
    }
    return pending;
}

void BoardSimulator::takeInChanges(Clock::time_point now) {
    std::uint64_t asked = 0;
    {
        const std::lock_guard lock(mutex_);
        asked = changesAsked_;
    }
    resetIfSwitchedOff();
    queueUnsolicitedAndEarlyEnd(now);
    applyConnectionOnce(now);
    updateListening(now);
    bool news = false;
    {
        const std::lock_guard lock(mutex_);
        news = changesTakenIn_ != asked;
        changesTakenIn_ = asked;
    }
    if (news) changesTaken_.notify_all();
}

// At most one of each kind per reply, the oldest first, applied as late, split, extra.
std::vector<OneShot> BoardSimulator::takeReplyOneShots(const std::string& command) {
    std::vector<OneShot> taken;
    for (auto it = replyOnce_.begin(); it != replyOnce_.end();) {
        const bool kindTaken = std::any_of(
            taken.begin(), taken.end(), [&](const OneShot& once) { return once.kind == it->kind; });
        if (kindTaken || !commandMatches(it->command, command)) {
            ++it;
            continue;
        }
        taken.push_back(std::move(*it));
        it = replyOnce_.erase(it);
    }
    std::sort(taken.begin(), taken.end(),
              [](const OneShot& a, const OneShot& b) { return a.kind < b.kind; });
    return taken;
}

// One more command answered on the connection a close-after or reset-after belongs to: the
// ending it brings when this was the last one.
AfterSend BoardSimulator::countConnectionOnce() {
    if (!connectionOnce_ || !connectionOnce_->bound) return AfterSend::keepOpen;
    OneShot& once = connectionOnce_->once;
    if (once.kind == OneShotKind::mute) return AfterSend::keepOpen;
    if (once.number > 1) {
        --once.number;
        return AfterSend::keepOpen;
    }
    const AfterSend end = endingOf(once.kind);
    connectionOnce_.reset();
    return end;
}

std::vector<PlannedChunk> BoardSimulator::planWithOneShots(const std::string& command) {
    const std::lock_guard lock(mutex_);
    ++commandsReceived_;
    const Reply reply = model_.handle(command);
    auto chunks = planReply(fault_, command, reply, ++commandsSinceFault_);
    for (const OneShot& once : takeReplyOneShots(command))
        chunks = reshapeOnce(std::move(chunks), once);
    const AfterSend end = countConnectionOnce();
    if (end != AfterSend::keepOpen) endAfterLastChunk(chunks, end);
    return chunks;
}

// A mute, or a close-after or reset-after with no command left to answer, acts at once.
void BoardSimulator::applyConnectionOnce(Clock::time_point now) {
    if (!session_) return;
    OneShotKind kind = OneShotKind::none;
    {
        const std::lock_guard lock(mutex_);
        if (!connectionOnce_ || !connectionOnce_->bound) return;
        const OneShot& once = connectionOnce_->once;
        if (once.kind != OneShotKind::mute && once.number > 0) return;
        kind = once.kind;
        connectionOnce_.reset();
    }
    if (kind == OneShotKind::mute) {
        muteSession();
    } else if (!session_->endPlanned) {
        session_->outbox.add(now, {}, endingOf(kind));
        session_->endPlanned = true;
    }
}

// As a board whose power is cut: what was still to go out never does.
void BoardSimulator::muteSession() {
    session_->muted = true;
    session_->commands.clear();
    session_->outbox = Outbox{};
    session_->endPlanned = false;
    if (config_.verbose) logLine("client muted");
}

// A board switched off: its connection ends at once, muted or not, with nothing more sent.
void BoardSimulator::resetIfSwitchedOff() {
    if (!session_) return;
    {
        const std::lock_guard lock(mutex_);
        if (fault_.kind != FaultKind::off) return;
    }
    net::resetConnection(session_->fd);
    closeSession();
}

void BoardSimulator::updateListening(Clock::time_point now) {
    Listening wanted = Listening::normal;
    {
        const std::lock_guard lock(mutex_);
        if (listenPause_ && listenPause_->until <= now) listenPause_.reset();
        if (listenPause_) {
            wanted = listenPause_->kind == OneShotKind::refuse ? Listening::refusing
                                                               : Listening::ignoring;
        }
        if (fault_.kind == FaultKind::off) wanted = Listening::refusing;
        listenWakeAt_ = listenPause_ ? std::optional(listenPause_->until) : std::nullopt;
    }
    if (wanted == listening_ || switchListening(wanted)) return;
    logLine("cannot change the board port's listening socket yet; trying again");
    listenWakeAt_ = now + kListenRetry;
}

bool BoardSimulator::switchListening(Listening wanted) {
    if (wanted == Listening::refusing) {
        server_.closeListener();
        listening_ = Listening::refusing;
        return true;
    }
    if (listening_ == Listening::refusing) {
        if (!server_.reopenListener()) return false;
        listening_ = Listening::normal;
    }
    if (listening_ != wanted && !server_.dropConnectionRequests(wanted == Listening::ignoring)) {
        return false;
    }
    listening_ = wanted;
    return true;
}

}  // namespace torvek::sim
