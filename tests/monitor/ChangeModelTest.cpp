// Long random runs of polls through the change detection, each checked against the model of
// the rules: which inputs notify, in which order, with which texts, and where the references
// stand afterwards. Readings come with the value they must read as, written by hand, so that
// the model's number reader is held to them too.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "monitor/ChangeDetection.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/oracle/BoardRules.h"

namespace torvek {
namespace {

using oracle::ChangeModel;

struct Reading {
    std::string text;
    std::int64_t value;
};

class PollGenerator {
public:
    explicit PollGenerator(std::uint32_t seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // A reply text as the poll stores it (line ends removed) and the value it reads as.
    Reading reading(std::int64_t previous) {
        switch (below(10)) {
            case 0:
                return garbage();
            case 1:
                return huge();
            case 2:
                return based();
            case 3:
                return decorated(below(1024));
            default:
                return decorated(std::clamp<std::int64_t>(previous, 0, 1023) + below(7) - 3);
        }
    }

    LocalDateTime dateTime() {
        return {1990 + below(110), 1 + below(12), 1 + below(28), below(24), below(60), below(60)};
    }

    std::string boardText(const char* text) {
        return below(4) == 0 ? std::string(text) : std::string(text) + "\r\n";
    }

private:
    std::mt19937 rng_;

    Reading garbage() {
        static const char* const texts[] = {"", "abc", " \t", "x17", "OK", "\xFF\xFE", "-"};
        return {texts[below(7)], 0};
    }
    Reading huge() {
        static const Reading values[] = {{"99999999999999999999999", INT64_MAX},
                                         {"-99999999999999999999999", INT64_MIN},
                                         {"9223372036854775807", INT64_MAX},
                                         {"9223372036854775806", INT64_MAX - 1},
                                         {"-9223372036854775808", INT64_MIN}};
        return values[below(5)];
    }
    Reading based() {
        static const Reading values[] = {
            {"$1FF", 511}, {"$200", 512}, {"%1000000000", 512}, {"%111111111", 511}, {"$0", 0}};
        return values[below(5)];
    }
    Reading decorated(std::int64_t value) {
        static const char* const leads[] = {"", "", " ", "\t", " \t+"};
        static const char* const tails[] = {"", "", "", " V", "x9"};
        const int lead = below(value < 0 ? 4 : 5);  // a "+" only before a non-negative number
        return {leads[lead] + std::to_string(value) + tails[below(5)], value};
    }
};

struct Board {
    MonitorState state;
    fake::FakePlatform fakes;
    std::array<std::int64_t, 4> values{};  // of the readings of inputs 1 to 4
};

struct PollOutcome {
    oracle::InputReplies came;
    bool anyReply = true;
};

PollAnswer answerOf(oracle::PollClass poll) {
    switch (poll) {
        case oracle::PollClass::silent:
            return PollAnswer::silent;
        case oracle::PollClass::partial:
            return PollAnswer::partial;
        case oracle::PollClass::complete:
            break;
    }
    return PollAnswer::complete;
}

// What one poll leaves: the inputs the rules read and the board texts, never the others. Now
// and then an input's reply does not come and its value is kept, and now and then no reply
// comes at all.
PollOutcome applyPoll(PollGenerator& gen, Board& board, int step) {
    static constexpr oracle::InputReplies kPolled;
    MonitorState& s = board.state;
    PollOutcome outcome;
    const bool silent = gen.below(6) == 0;
    for (std::size_t i = 0; i < board.values.size(); ++i) {
        outcome.came.digitals[i] = kPolled.digitals[i] && !silent && gen.below(5) != 0;
        outcome.came.analogs[i] = kPolled.analogs[i] && !silent && gen.below(5) != 0;
        if (!kPolled.digitals[i] && !kPolled.analogs[i]) continue;
        DigitalChannel& d = s.digitals[i];
        AnalogChannel& a = s.analogs[i];
        if (kPolled.digitals[i])
            d.latestReply = outcome.came.digitals[i] ? LatestReply::received : LatestReply::missed;
        if (kPolled.analogs[i])
            a.latestReply = outcome.came.analogs[i] ? LatestReply::received : LatestReply::missed;
        const int pick = gen.below(4);  // 0, 1: as it was (or a reply of 2 to 9)
        if (outcome.came.digitals[i] && pick == 2) d.status = d.closedText;
        if (outcome.came.digitals[i] && pick == 3) d.status = d.openText;
        if (!outcome.came.analogs[i]) continue;
        const Reading r = gen.reading(board.values[i]);
        EXPECT_EQ(oracle::integerReading(r.text), r.value) << "the model misreads " << r.text;
        a.raw = r.text;
        a.display = std::to_string(step % 5) + "," + std::to_string(i) + "\xB0";
        board.values[i] = r.value;
    }
    outcome.came.relays = !silent && gen.below(5) != 0;
    for (std::size_t output = 0; output < 4; ++output)
        s.outputs[output].latestReply =
            outcome.came.relays ? LatestReply::received : LatestReply::missed;
    outcome.anyReply = !silent;
    // As the poll judges itself; its own test holds that judgement to the rules.
    s.reach.latestPoll = answerOf(oracle::classOf(outcome.came, outcome.anyReply));
    if (!silent) {
        s.board.versionText = gen.boardText("V1.0");
        s.board.ipText = gen.boardText("127.0.0.1");
        s.board.gatewayText = gen.boardText("127.0.0.254");
        s.board.maskText = gen.boardText("255.0.0.0");
    }
    s.settings.mailEnabled = gen.below(8) == 0 ? gen.below(3) : 1;
    board.fakes.clock.now = gen.dateTime();
    return outcome;
}

std::string describeInputs(const MonitorState& s) {
    std::string text;
    for (int i = 0; i < 2; ++i) {
        text += "[" + s.digitals[i].previousStatus + " -> " + s.digitals[i].status + "] [" +
                s.analogs[i].previousRaw + " -> " + s.analogs[i].raw + "] ";
    }
    return text;
}

TEST(ChangeModel, RandomPollsNotifyExactlyAsTheRulesSay) {
    PollGenerator gen(20120305);
    Board board;
    applyDefaults(board.state);
    ChangeModel model;
    // Start-up: the first poll's readings become the references of the inputs whose reply came,
    // in the state and in the model.
    const PollOutcome initial = applyPoll(gen, board, 0);
    for (DigitalChannel& d : board.state.digitals)
        takeFirstReference(d.latestReply, d.hasReference, d.previousStatus, d.status);
    for (AnalogChannel& a : board.state.analogs)
        takeFirstReference(a.latestReply, a.hasReference, a.previousRaw, a.raw);
    model.takeReferences(board.state, initial.came);

    std::size_t presented = 0;
    int lost = 0;
    for (int step = 1; step <= 5000; ++step) {
        const PollOutcome outcome = applyPoll(gen, board, step);
        const std::vector<std::string> expected = model.expectedMessages(
            board.state, board.fakes.clock.now, outcome.came, outcome.anyReply);
        detectBoardLinkChanges(board.state, board.fakes.platform);
        detectDigitalChanges(board.state, board.fakes.platform);
        detectAnalogChanges(board.state, board.fakes.platform);

        const auto& messages = board.fakes.ui.messages;
        ASSERT_EQ(messages.size() - presented, expected.size())
            << "step " << step << ", inputs: " << describeInputs(board.state);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            if (expected[k].find("keine Verbindung zum Board)") != std::string::npos) ++lost;
            ASSERT_EQ(messages[presented + k].caption, "TestFenster");
            ASSERT_EQ(messages[presented + k].text, expected[k]) << "step " << step;
        }
        presented = messages.size();
        ASSERT_EQ(model.mismatch(board.state), "") << "step " << step;
        ASSERT_EQ(board.state.notification.pending, 0);
        ASSERT_TRUE(board.state.notification.body.empty());
    }
    EXPECT_GT(presented, 1000u);  // the run did exercise the rules
    EXPECT_GT(lost, 20);          // and the link's notifications
}

}  // namespace
}  // namespace torvek
