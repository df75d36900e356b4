#include "tests/e2e/WireModel.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "board/PollCycle.h"
#include "simulator/board/BoardModel.h"
#include "simulator/modes/ReplyPlan.h"
#include "simulator/servers/CommandFramer.h"
#include "state/MonitorState.h"

namespace torvek::e2e {

namespace {

// A receive can give up (after the program's reply wait) before a piece that comes this late:
// half the wait, so that a busy machine cannot make a piece the model counts as in time late.
constexpr std::chrono::milliseconds kLate{kReplyWaitMs / 2};
// A value the model no longer knows; no board text holds it.
const std::string kUnknown = "\x01unknown\x01";
constexpr int kPollExchanges = static_cast<int>(kPollSteps.size());

// The command the program sends at this place of a poll, from its own table.
std::string_view commandAt(int exchange) {
    return kPollSteps.at(static_cast<std::size_t>(exchange)).command;
}

// The most the client throws away before one command.
constexpr std::size_t kMaxStaleBytes = 64 * 1024;

// Where the model stands between two receives: every poll is taken in reply by reply, and the
// texts a reply of the watched poll decides are checked against the window at once.
struct Reading {
    bool reconnected = false;  // on a connection opened after a drop (the later stream)
    int base = 0;              // commands sent before this connection opened
    std::size_t offset = 0;    // bytes of the stream taken so far
    std::size_t arrived = 0;   // pieces that may be there already
    bool dropped = false;      // the link is closed: every exchange fails at once
    bool heard = false;        // this poll received a byte
    oracle::PollProgress poll;

    auto operator<=>(const Reading&) const = default;
};

class Receiver {
public:
    Receiver(const BoardStream& first, const BoardStream& later, const QStringList& shown)
        : first_(first), later_(later), shown_(shown) {
        for (const BoardStream* stream : {&first_, &later_}) {
            std::string all;
            std::vector<std::size_t> ends;
            for (const BoardPiece& piece : stream->pieces) {
                all += piece.bytes;
                ends.push_back(all.size());
            }
            all_.push_back(std::move(all));
            ends_.push_back(std::move(ends));
        }
    }

    // A poll begins: a link found dropped, now or before, opens again, to a board that starts
    // its reply plan afresh. After a poll that was not watched, its values are forgotten.
    std::set<Reading> startPoll(const std::set<Reading>& from, int commandsBefore,
                                bool forget) const {
        std::set<Reading> next;
        for (Reading r : from) {
            r.heard = false;
            if (forget) r.poll = carriedOver(r.poll);
            const Reading reconnected{true, commandsBefore, 0, 0, false, false, r.poll};
            if (r.dropped || endFoundByDrain(r, commandsBefore + 1 - r.base)) {
                next.insert(reconnected);
            }
            if (!r.dropped) next.insert(r);
        }
        return next;
    }

    // A poll without one byte from the board closes the link.
    static std::set<Reading> endPoll(const std::set<Reading>& from) {
        std::set<Reading> next;
        for (Reading r : from) {
            if (!r.heard) r.dropped = true;
            next.insert(r);
        }
        return next;
    }

    // One exchange of every reading; `watched` checks its text against the window.
    std::set<Reading> exchange(const std::set<Reading>& from, int command, int exchange,
                               bool watched) {
        std::set<Reading> next;
        rejected_.clear();
        for (const Reading& r : from) {
            for (const auto& [after, text] : outcomes(r, command - r.base, exchange)) {
                Reading taken = after;
                if (take(taken, exchange, text, watched)) next.insert(taken);
            }
        }
        return next;
    }

    const std::set<std::string>& rejected() const { return rejected_; }

private:
    // Each way with the text of its receive, or none for a failed exchange.
    using Outcomes = std::vector<std::pair<Reading, std::optional<std::string>>>;

    const BoardStream& first_;
    const BoardStream& later_;
    const QStringList& shown_;
    std::vector<std::vector<std::size_t>> ends_;  // of the first stream, then the later
    std::vector<std::string> all_;                // every piece, one after the other
    std::set<std::string> rejected_;

    const BoardStream& stream(const Reading& r) const { return r.reconnected ? later_ : first_; }
    const std::string& all(const Reading& r) const { return all_[r.reconnected ? 1 : 0]; }

    std::size_t endOf(const Reading& r, std::size_t pieces) const {
        return pieces == 0 ? 0 : ends_[r.reconnected ? 1 : 0][pieces - 1];
    }

    std::size_t released(const Reading& r, int command) const {
        const auto& pieces = stream(r).pieces;
        std::size_t count = 0;
        while (count < pieces.size() && pieces[count].command <= command)
            ++count;
        return count;
    }

    // Whether the end of the connection can be there for an operation made at `command`.
    bool endCanBeThere(const Reading& r, int endsBefore, std::size_t offset) const {
        const BoardStream& s = stream(r);
        if (s.end == StreamEnd::reset) return s.endCommand < endsBefore;
        return s.end == StreamEnd::closed && s.endCommand < endsBefore && offset == all(r).size();
    }

    static std::pair<Reading, std::optional<std::string>> drop(Reading r) {
        r.dropped = true;
        return {r, std::nullopt};
    }

    // Every way one exchange can end: the stale bytes thrown away before the command, then
    // one receive.
    Outcomes outcomes(const Reading& r, int command, int exchange) const {
        if (r.dropped) return {{r, std::nullopt}};
        Outcomes ways;
        for (const Reading& drained : drains(r, command)) {
            if (endCanBeThere(drained, command, drained.offset)) ways.push_back(drop(drained));
            const Outcomes received = receives(drained, command, exchange);
            ways.insert(ways.end(), received.begin(), received.end());
        }
        return ways;
    }

    bool endFoundByDrain(const Reading& r, int command) const {
        for (const Reading& drained : drains(r, command)) {
            if (endCanBeThere(drained, command, drained.offset)) return true;
        }
        return false;
    }

    // Whatever of the earlier replies is there before the command goes out, up to the cap.
    std::vector<Reading> drains(const Reading& r, int command) const {
        std::vector<Reading> ways;
        for (std::size_t arrived = r.arrived; arrived <= released(r, command - 1); ++arrived) {
            Reading after = r;
            after.arrived = arrived;
            after.offset = std::min(endOf(r, arrived), r.offset + kMaxStaleBytes);
            ways.push_back(after);
        }
        return ways;
    }

    Outcomes receives(const Reading& r, int command, int exchange) const {
        const BoardStream& s = stream(r);
        Outcomes ways;
        if (s.end == StreamEnd::reset && s.endCommand <= command) ways.push_back(drop(r));
        const std::size_t last = released(r, command);
        // Whatever is there, together with any pieces that may have come meanwhile.
        for (std::size_t arrived = r.arrived; arrived <= last; ++arrived) {
            const std::size_t end = endOf(r, arrived);
            if (end == r.offset) continue;
            const std::size_t take =
                std::min(ruleOf(commandAt(exchange)).receiveLimit, end - r.offset);
            Reading after = r;
            after.offset = r.offset + take;
            after.arrived = arrived;
            after.heard = true;
            ways.emplace_back(after, receivedText(std::string_view(all(r)).substr(r.offset, take)));
        }
        const bool nothingThere = endOf(r, r.arrived) == r.offset;
        if (nothingThere && s.end == StreamEnd::closed && s.endCommand <= command &&
            r.offset == all(r).size()) {
            ways.push_back(drop(r));  // the board's end is all that is left
            return ways;
        }
        // Nothing comes in time: no piece is on its way, or the next one is late.
        const bool nextIsLate = r.arrived < last && s.pieces[r.arrived].late;
        if (nothingThere && (last == r.arrived || nextIsLate)) ways.emplace_back(r, std::nullopt);
        return ways;
    }

    // Of a poll that is not watched only what the digital inputs showed decides anything in the
    // next one for sure; every other value becomes unknown, so that readings that differ only
    // in older texts fall together. A failed exchange of the watched poll that keeps an unknown
    // value may show anything.
    static oracle::PollProgress carriedOver(const oracle::PollProgress& poll) {
        oracle::PollProgress next;
        next.screen.digitals = poll.screen.digitals;
        next.screen.relays.fill(kUnknown);
        next.screen.analogs.fill(kUnknown);
        next.screen.boardInfo = kUnknown;
        next.settings.fill(kUnknown);
        next.anyTextReceived = true;
        return next;
    }

    static bool decidesDigitals(int exchange) {
        return ruleOf(commandAt(exchange)).decodes == oracle::Decodes::digital;
    }

    // A failed exchange keeps what the poll before left.
    bool take(Reading& r, int exchange, const std::optional<std::string>& text, bool watched) {
        if (!watched && !decidesDigitals(exchange)) return true;
        const bool final = oracle::takeOutcome(r.poll, commandAt(exchange), text);
        if (!watched || !final) return true;
        const auto texts = oracle::screenTexts(r.poll.screen);
        bool all = true;
        for (const std::size_t index : oracle::decidedBy(commandAt(exchange)))
            all = check(texts[index], index) && all;
        return all;
    }

    bool check(const std::string& expected, std::size_t index) {
        if (expected.find(kUnknown) != std::string::npos) return true;
        const QString text = shown(expected);
        if (text == shown_[static_cast<qsizetype>(index)]) return true;
        rejected_.insert(text.toStdString());
        return false;
    }
};

std::string framed(std::string_view command) {
    sim::CommandFramer framer;
    return framer.feed(command).at(0);
}

}  // namespace

BoardStream boardStream(const sim::Fault& fault, const sim::BoardState& board, int polls,
                        const std::string& unsolicited) {
    BoardStream stream;
    if (!unsolicited.empty()) stream.pieces.push_back({0, unsolicited, false});
    sim::BoardModel model;
    model.state() = board;
    int command = 0;
    for (int poll = 0; poll < polls; ++poll) {
        for (const PollStep& step : kPollSteps) {
            ++command;
            const std::string text = framed(step.command);
            const sim::Reply reply = model.handle(text);
            for (const sim::PlannedChunk& chunk :
                 sim::planReply(fault, text, reply, static_cast<std::uint32_t>(command))) {
                if (!chunk.bytes.empty()) {
                    stream.pieces.push_back({command, chunk.bytes, chunk.delay >= kLate});
                }
                if (chunk.after == sim::AfterSend::keepOpen) continue;
                stream.end =
                    chunk.after == sim::AfterSend::reset ? StreamEnd::reset : StreamEnd::closed;
                stream.endCommand = command;
                return stream;
            }
        }
    }
    return stream;
}

Verdict canShow(const BoardStream& first, const BoardStream& later,
                const oracle::PollProgress& before, int polls, const QStringList& shown) {
    if (shown.size() != static_cast<qsizetype>(kScreenControls.size())) return {false, "no window"};
    Receiver receiver(first, later, shown);
    Reading start;
    start.poll = before;
    std::set<Reading> readings{start};
    int command = 0;
    for (int poll = 1; poll <= polls; ++poll) {
        readings = receiver.startPoll(readings, command, poll > 1);
        for (int exchange = 0; exchange < kPollExchanges; ++exchange) {
            readings = receiver.exchange(readings, ++command, exchange, poll == polls);
            if (exchange == kPollExchanges - 1) readings = Receiver::endPoll(readings);
            if (!readings.empty()) continue;
            std::string why = "poll " + std::to_string(poll) + ", exchange " +
                              std::to_string(exchange + 1) + " can give only:";
            for (const std::string& text : receiver.rejected())
                why += "\n  " + text;
            return {false, why};
        }
    }
    return {true, {}};
}

}  // namespace torvek::e2e
