#include "tests/e2e/WireModel.h"

#include <chrono>
#include <optional>
#include <set>

#include "simulator/BoardModel.h"
#include "simulator/CommandFramer.h"
#include "simulator/ReplyPlan.h"

namespace torvek::e2e {

namespace {

// A receive can give up (after two seconds) before a piece that comes this late.
constexpr std::chrono::milliseconds kLate{1000};

// Where the model stands between two receives: every poll is taken in reply by reply, and the
// texts a reply of the watched poll decides are checked against the window at once.
struct Reading {
    std::size_t offset = 0;   // bytes of the stream taken so far
    std::size_t arrived = 0;  // pieces that may be there already
    bool broken = false;      // a reset was seen: every later receive fails
    oracle::PollProgress poll;

    auto operator<=>(const Reading&) const = default;
};

class Receiver {
public:
    Receiver(const BoardStream& stream, const QStringList& shown) : stream_(stream), shown_(shown) {
        for (const BoardPiece& piece : stream.pieces) {
            all_ += piece.bytes;
            ends_.push_back(all_.size());
        }
    }

    // One receive of every reading; `watched` checks its text against the window.
    std::set<Reading> receive(const std::set<Reading>& from, int command, int exchange,
                              bool watched) {
        std::set<Reading> next;
        rejected_.clear();
        for (const Reading& r : from) {
            for (const auto& [after, text] : outcomes(r, command, exchange)) {
                Reading taken = after;
                if (take(taken, exchange, text, watched)) next.insert(taken);
            }
        }
        return next;
    }

    const std::set<std::string>& rejected() const { return rejected_; }

private:
    const BoardStream& stream_;
    const QStringList& shown_;
    std::vector<std::size_t> ends_;
    std::string all_;  // every piece, one after the other
    std::set<std::string> rejected_;

    std::size_t endOf(std::size_t pieces) const { return pieces == 0 ? 0 : ends_[pieces - 1]; }

    std::size_t released(int command) const {
        std::size_t count = 0;
        while (count < stream_.pieces.size() && stream_.pieces[count].command <= command)
            ++count;
        return count;
    }

    // Every way one receive can end: the reading after it and the text it delivered.
    std::vector<std::pair<Reading, std::string>> outcomes(const Reading& r, int command,
                                                          int exchange) const {
        std::vector<std::pair<Reading, std::string>> ways;
        if (r.broken) return {{r, {}}};
        Reading failed = r;
        failed.broken = true;
        if (stream_.end == StreamEnd::reset && stream_.endCommand <= command) {
            ways.emplace_back(failed, std::string());
        }
        const std::size_t last = released(command);
        // Whatever is there, together with any pieces that may have come meanwhile.
        for (std::size_t arrived = r.arrived; arrived <= last; ++arrived) {
            const std::size_t end = endOf(arrived);
            if (end == r.offset) continue;
            const std::size_t take =
                std::min(kReceiveLimits[static_cast<std::size_t>(exchange)], end - r.offset);
            Reading after = r;
            after.offset = r.offset + take;
            after.arrived = arrived;
            ways.emplace_back(after, receivedText(std::string_view(all_).substr(r.offset, take)));
        }
        // Nothing comes in time: no piece is on its way, or the next one is late.
        const bool nothingThere = endOf(r.arrived) == r.offset;
        const bool nextIsLate = r.arrived < last && stream_.pieces[r.arrived].late;
        if (nothingThere && (last == r.arrived || nextIsLate)) ways.emplace_back(r, std::string());
        return ways;
    }

    bool take(Reading& r, int exchange, const std::string& text, bool watched) {
        oracle::takeReply(r.poll, exchange, text);
        if (!watched) return true;
        const auto texts = oracle::screenTexts(r.poll.screen);
        bool all = true;
        for (const std::size_t index : oracle::decidedBy(exchange))
            all = check(shown(texts[index]), index) && all;
        return all;
    }

    bool check(const QString& text, std::size_t index) {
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
        for (const std::string_view text : kPollCommands) {
            ++command;
            const sim::Reply reply = model.handle(framed(text));
            for (const sim::PlannedChunk& chunk :
                 sim::planReply(fault, reply, static_cast<std::uint32_t>(command))) {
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

Verdict canShow(const BoardStream& stream, const Screen& before, int polls,
                const QStringList& shown) {
    if (shown.size() != static_cast<qsizetype>(kScreenControls.size())) return {false, "no window"};
    Receiver receiver(stream, shown);
    Reading start;
    start.poll.screen = before;
    std::set<Reading> readings{start};
    int command = 0;
    for (int poll = 1; poll <= polls; ++poll) {
        for (int exchange = 0; exchange < kExchangesPerPoll; ++exchange) {
            readings = receiver.receive(readings, ++command, exchange, poll == polls);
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
