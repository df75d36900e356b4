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
    std::array<std::int64_t, 2> values{};  // of the readings of inputs 1 and 2
};

// What one poll leaves: inputs 1 and 2 and the board texts, never inputs 3 and 4.
void applyPoll(PollGenerator& gen, Board& board, int step) {
    MonitorState& s = board.state;
    for (int i = 0; i < 2; ++i) {
        DigitalChannel& d = s.digitals[i];
        const int pick = gen.below(4);  // 0, 1: as it was (or a reply of 2 to 9)
        if (pick == 2) d.status = d.closedText;
        if (pick == 3) d.status = d.openText;
        const Reading r = gen.reading(board.values[static_cast<std::size_t>(i)]);
        ASSERT_EQ(oracle::integerReading(r.text), r.value) << "the model misreads " << r.text;
        s.analogs[i].raw = r.text;
        s.analogs[i].display = std::to_string(step % 5) + "," + std::to_string(i) + "\xB0";
        board.values[static_cast<std::size_t>(i)] = r.value;
    }
    s.board = {gen.boardText("V1.0"), gen.boardText("127.0.0.1"), gen.boardText("127.0.0.254"),
               gen.boardText("255.0.0.0")};
    s.settings.mailEnabled = gen.below(8) == 0 ? gen.below(3) : 1;
    board.fakes.clock.now = gen.dateTime();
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
    ASSERT_NO_FATAL_FAILURE(applyPoll(gen, board, 0));
    // Start-up: the first poll becomes the reference, in the state and in the model.
    for (DigitalChannel& d : board.state.digitals)
        d.previousStatus = d.status;
    for (AnalogChannel& a : board.state.analogs)
        a.previousRaw = a.raw;
    model.takeReferences(board.state);

    std::size_t presented = 0;
    for (int step = 1; step <= 5000; ++step) {
        ASSERT_NO_FATAL_FAILURE(applyPoll(gen, board, step));
        const std::vector<std::string> expected =
            model.expectedMessages(board.state, board.fakes.clock.now);
        detectDigitalChanges(board.state, board.fakes.platform);
        detectAnalogChanges(board.state, board.fakes.platform);

        const auto& messages = board.fakes.ui.messages;
        ASSERT_EQ(messages.size() - presented, expected.size())
            << "step " << step << ", inputs: " << describeInputs(board.state);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(messages[presented + k].caption, "TestFenster");
            ASSERT_EQ(messages[presented + k].text, expected[k]) << "step " << step;
        }
        presented = messages.size();
        ASSERT_EQ(model.mismatch(board.state), "") << "step " << step;
        ASSERT_EQ(board.state.notification.pending, 0);
        ASSERT_TRUE(board.state.notification.body.empty());
    }
    EXPECT_GT(presented, 1000u);  // the run did exercise the rules
}

}  // namespace
}  // namespace torvek
