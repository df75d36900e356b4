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

constexpr int kBoardInfo = 8;  // index of the board information in the shown texts

// Where the model stands between two receives. Of the watched poll it keeps the settings
// texts until the board information can be checked whole; every other text is checked at once.
struct Reading {
    std::size_t offset = 0;   // bytes of the stream taken so far
    std::size_t arrived = 0;  // pieces that may be there already
    bool broken = false;      // a reset was seen: every later receive fails
    std::array<std::string, 4> settings;
    std::array<std::string, 2> digitals;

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
        if (exchange >= 7) {
            std::string& status = r.digitals[static_cast<std::size_t>(exchange - 7)];
            status = digitalStatus(text, status);
            return !watched || check(shown(status), exchange - 1);
        }
        if (!watched) return true;
        if (exchange < 4) {
            r.settings[static_cast<std::size_t>(exchange)] = text;
            if (exchange < 3) return true;
            const auto& s = r.settings;
            return check(shown(boardInfoText(s[0], s[1], s[2], s[3])), kBoardInfo);
        }
        if (exchange == 4) {
            bool all = true;
            for (int output = 1; output <= 4; ++output)
                all = check(shown(relayStatus(text, output)), output - 1) && all;
            return all;
        }
        return check(shown(analogDisplay(text)), exchange - 1);
    }

    bool check(const QString& text, int index) {
        if (text == shown_[index]) return true;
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
    start.digitals = before.digitals;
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
