// A seeded random run of thousands of polls through the wire: a scripted board on 127.0.0.1
// answers each command with what the run chose (readings near the last one and far from it,
// garbage, markup, empty and zero-byte replies, a few that never come, and near the end a board
// that closes the connection, after which the next poll connects again and reads it as before).
// After every poll the state and the labels must hold what the
// decoding rules make of those bytes, and the notifications must be exactly those the change
// rules call for: none missed, none twice, in order, with their texts and references.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board/PollCycle.h"
#include "tests/e2e/PollRig.h"
#include "tests/e2e/ScreenRules.h"
#include "tests/support/BoardPeer.h"

namespace torvek::e2e {
namespace {

using namespace std::string_view_literals;

constexpr std::uint32_t kSeed = 20'120'305;
constexpr int kPolls = 3'000;
constexpr int kPollsAfterClose = 20;
constexpr int kSilentReplies = 2;  // each costs the receive's whole wait

// What the board does for one command of a poll.
struct Answer {
    std::string bytes;
    bool silent = false;
    bool close = false;
};
using PollScript = std::map<std::string, Answer, std::less<>>;  // by command

// The scripted board: the test sets the answers of the next poll before the poll begins.
class ScriptedBoard {
public:
    ScriptedBoard() : peer_([this](const std::string& command) { return answer(command); }) {}
    int port() const { return peer_.port(); }
    void script(const PollScript& next) {
        std::lock_guard lock(mutex_);
        script_ = next;
    }

private:
    test::PeerAnswer answer(const std::string& command) {
        std::lock_guard lock(mutex_);
        const auto it = script_.find(command);
        if (it == script_.end()) return {.bytes = "ERR\r\n"};
        const Answer& a = it->second;
        return {.bytes = a.bytes, .silent = a.silent, .close = a.close};
    }

    std::mutex mutex_;
    PollScript script_;
    test::BoardPeer peer_;  // last: its thread uses the script
};

class ReplyGenerator {
public:
    explicit ReplyGenerator(std::uint32_t seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <std::size_t N>
    std::string pick(const std::array<std::string_view, N>& texts) {
        return std::string(texts[static_cast<std::size_t>(below(static_cast<int>(N)))]);
    }

    std::string boardText(std::string_view plain) {
        if (below(6) != 0) return std::string(plain) + "\r\n";
        return pick(std::array{"\0"sv, "\0ignored"sv, "<b>x</b>\r\n"sv, "\xC4\x80\x9F\r\n"sv,
                               "no line end"sv, "\r\n\r\n"sv});
    }

    std::string status() {
        if (below(10) == 0) {
            return pick(std::array{"\0"sv, "S01"sv, "S0000"sv, "<S11111111>"sv, "\0S1"sv});
        }
        std::string bits = "S";
        for (int i = 0; i < 8; ++i)
            bits += below(2) == 0 ? '0' : '1';
        return bits + "\r\n";
    }

    std::string reading(int& last) {
        switch (below(12)) {
            case 0:
                return pick(std::array{"\0"sv, "abc"sv, " \t"sv, "-"sv, "\0 512"sv, "<i>7</i>"sv,
                                       "\xFF\xFE"sv});
            case 1:
                return pick(std::array{"1e400"sv, "-1e400"sv, "-0.1"sv, "-5"sv, "2.9"sv,
                                       "99999999999999999999"sv, "$1FF"sv, "%1000000000"sv, "+12"sv,
                                       " \t7"sv});
            case 2:
                last = below(1024);
                return std::to_string(last) + "\r\n";
            default:
                last = std::clamp(last + below(7) - 3, 0, 1023);
                return std::to_string(last) + (below(4) == 0 ? "" : "\r\n");
        }
    }

    std::string port() {
        if (below(8) == 0) {
            return pick(std::array{"\0"sv, "7"sv, "x"sv, " 1"sv, "\0\0"sv, "10"sv, "2\r\n"sv});
        }
        return below(2) == 0 ? "0\r\n" : "1\r\n";
    }

    LocalDateTime dateTime() {
        return {1990 + below(110), 1 + below(12), 1 + below(28), below(24), below(60), below(60)};
    }

private:
    std::mt19937 rng_;
};

// Each command of the rules gets a reply of its kind.
PollScript randomPoll(ReplyGenerator& gen, std::array<int, 4>& readings) {
    static constexpr std::array<std::string_view, 4> kSettings = {"AVR-NET-IO 1.03", "127.0.0.1",
                                                                  "127.0.0.254", "255.0.0.0"};
    PollScript s;
    for (const oracle::CommandRule& rule : oracle::kCommandRules) {
        std::string& bytes = s[std::string(rule.command)].bytes;
        switch (rule.decodes) {
            case oracle::Decodes::setting:
                bytes = gen.boardText(kSettings.at(rule.index));
                break;
            case oracle::Decodes::relays:
                bytes = gen.status();
                break;
            case oracle::Decodes::analog:
                bytes = gen.reading(readings.at(rule.index));
                break;
            case oracle::Decodes::digital:
                bytes = gen.port();
                break;
        }
    }
    return s;
}

// The command the poll sends at this place, from the program's own table.
std::string commandAt(int exchange) {
    return std::string(kPollSteps.at(static_cast<std::size_t>(exchange)).command);
}

// What the receives of the poll deliver: nothing for a silent board, nor after the board closed
// the connection within the poll (the link is dropped; the next poll opens a new one).
oracle::PollReceipt receivedTexts(const PollScript& script, int& closes) {
    oracle::PollReceipt receipt;
    bool closed = false;
    for (const PollStep& step : kPollSteps) {  // in the order they go out
        const Answer& a = script.at(std::string(step.command));
        if (!closed && !a.silent) receipt[std::string(step.command)] = receivedText(a.bytes);
        closed = closed || a.close;
    }
    closes += closed ? 1 : 0;
    return receipt;
}

// The reply to the command that decides this input, none where its exchange failed.
std::optional<std::string> replyFor(const oracle::PollReceipt& receipt, oracle::Decodes decodes,
                                    std::size_t input) {
    for (const oracle::CommandRule& rule : oracle::kCommandRules) {
        if (rule.decodes != decodes || rule.index != input) continue;
        const auto reply = receipt.find(rule.command);
        return reply == receipt.end() ? std::nullopt : reply->second;
    }
    return std::nullopt;
}

// Which inputs' replies came, and whether any reply did.
std::string withoutLineEnds(std::string text) {
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

// The state and the labels after the poll, against the rules applied to what was received: a
// reply that did not come keeps the value and greys it.
void expectDecoded(PollRig& rig, const oracle::PollProgress& progress,
                   const std::array<std::string, 2>& raws, int poll) {
    const MonitorState& s = rig.state;
    fake::FakeWindowing& ui = rig.fakes.ui;
    const Screen& screen = progress.screen;
    SCOPED_TRACE("poll " + std::to_string(poll) + ": " + describe(screen));
    EXPECT_EQ(s.board.versionText, progress.settings[0]);
    EXPECT_EQ(s.board.ipText, progress.settings[1]);
    EXPECT_EQ(s.board.gatewayText, progress.settings[2]);
    EXPECT_EQ(s.board.maskText, progress.settings[3]);
    EXPECT_EQ(ui.control(24).text, screen.boardInfo);
    for (std::size_t i = 0; i < kScreenControls.size(); ++i) {
        EXPECT_EQ(ui.control(kScreenControls[i]).colour == s.settings.colorGrey, screen.grey[i])
            << "label " << kScreenControls[i];
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.outputs[i].status, screen.relays[i]);
        EXPECT_EQ(ui.control(15 + i).text, screen.relays[i]);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.analogs[i].raw, raws[static_cast<std::size_t>(i)]);
        EXPECT_EQ(s.analogs[i].display, screen.analogs[i]);
        EXPECT_EQ(ui.control(45 + i).text, screen.analogs[i]);
        EXPECT_EQ(s.digitals[i].status, screen.digitals[i]);
        EXPECT_EQ(ui.control(49 + i).text, screen.digitals[i]);
    }
}

TEST(PollModel, RandomPollsThroughTheWireDecodeAndNotifyAsTheRulesSay) {
    ReplyGenerator gen(kSeed);
    ScriptedBoard board;
    std::array<int, 4> readings{512, 205, 0, 0};
    PollScript script = randomPoll(gen, readings);
    board.script(script);
    PollRig rig(board.port());
    int closes = 0;
    oracle::PollProgress progress =
        oracle::progressAfterPoll(receivedTexts(script, closes), oracle::startProgress());
    oracle::ChangeModel model;
    model.takeReferences(rig.state);
    std::array<std::string, 2> raws{rig.state.analogs[0].raw, rig.state.analogs[1].raw};

    std::array<int, kSilentReplies> silentAt{};
    for (int& at : silentAt)
        at = 1 + gen.below(kPolls * kExchangesPerPoll);
    const int lastPoll = kPolls + kPollsAfterClose;
    std::size_t presented = 0;
    for (int poll = 1; poll <= lastPoll; ++poll) {
        script = randomPoll(gen, readings);
        for (int exchange = 0; exchange < kExchangesPerPoll; ++exchange) {
            const int number = (poll - 1) * kExchangesPerPoll + exchange + 1;
            script.at(commandAt(exchange)).silent =
                std::find(silentAt.begin(), silentAt.end(), number) != silentAt.end();
        }
        if (poll == kPolls) script.at(commandAt(gen.below(kExchangesPerPoll))).close = true;
        board.script(script);
        rig.fakes.clock.now = gen.dateTime();

        const oracle::PollReceipt receipt = receivedTexts(script, closes);
        progress = oracle::progressAfterPoll(receipt, progress);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto reply = replyFor(receipt, oracle::Decodes::analog, i);
            if (reply) raws[i] = withoutLineEnds(*reply);
        }
        rig.scheduledPoll();
        expectDecoded(rig, progress, raws, poll);
        const std::vector<std::string> expected =
            model.expectedMessages(rig.state, rig.fakes.clock.now, oracle::usableReplies(receipt),
                                   oracle::anyReply(receipt));

        const std::vector<fake::Message>& messages = rig.fakes.ui.messages;
        ASSERT_EQ(messages.size() - presented, expected.size()) << "poll " << poll;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(messages[presented + k].caption, "TestFenster");
            EXPECT_EQ(messages[presented + k].text, expected[k]) << "poll " << poll;
        }
        presented = messages.size();
        EXPECT_EQ(model.mismatch(rig.state), "") << "poll " << poll;
        if (HasFailure()) FAIL() << "stopped at poll " << poll;
    }
    std::cout << lastPoll << " polls, " << presented << " notifications, all as the model says\n";
    EXPECT_EQ(closes, 1);
    EXPECT_GT(presented, static_cast<std::size_t>(kPolls / 2));  // the run did notify
}

}  // namespace
}  // namespace torvek::e2e
