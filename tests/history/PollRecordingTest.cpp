/*
 * Tests how board replies become entries in the history: the values a full reply set gives, a
 * failed reply keeping its earlier value as kept, and values no reply ever set staying none. The
 * last test checks that recordPoll stamps the entry with the platform's wall clock and tells the
 * history window.
 */
#include "history/PollRecording.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/FakePlatform.h"
#include "tests/history/PolledHistory.h"

namespace torvek::test {
namespace {

// The text is the first displayLength characters of display.
std::string displayOf(const AnalogSample& sample) {
    return {sample.display.data(), sample.displayLength};
}

TEST(PollRecording, StoresTheValuesThePollAskedFor) {
    MonitorState state = stateWithHistory();
    recordReplies(state, kAllReplied, kFirstPollMs);
    const PollRecord& poll = state.history.newest();
    EXPECT_EQ(poll.epochMs, kFirstPollMs);
    EXPECT_EQ(poll.utcOffsetSeconds, kCetOffset);
    const std::uint8_t relays[] = {1, 0, 0, 1};  // "S00001001": outputs 4 to 1 at 6 to 9
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(poll.relays[i].value, relays[i]) << "relay " << i + 1;
        EXPECT_EQ(poll.relays[i].reading, Reading::current);
    }
    EXPECT_EQ(poll.analogs[0].raw, 512);
    // The display text uses a decimal comma, while volts holds the number.
    EXPECT_EQ(displayOf(poll.analogs[0]), "2,50");
    EXPECT_DOUBLE_EQ(poll.analogs[0].volts, 2.5);
    EXPECT_EQ(poll.analogs[1].raw, 1023);
    EXPECT_DOUBLE_EQ(poll.analogs[1].volts, 4.99);  // as the window shows it, cut to four
    EXPECT_EQ(poll.digitals[0].value, 1);           // "1": open
    EXPECT_EQ(poll.digitals[1].value, 0);
    EXPECT_EQ(poll.digitals[1].reading, Reading::current);
}

TEST(PollRecording, AValueWhoseReplyFailedIsStoredAsKeptWithItsValue) {
    MonitorState state = stateWithHistory();
    recordReplies(state, kAllReplied, kFirstPollMs);
    // Clearing status, adc2 and port1 makes those replies fail while adc1 gets a new value, so the
    // poll mixes kept and current readings.
    BoardReplies partial = kAllReplied;
    partial.status.reset();
    partial.adc2.reset();
    partial.port1.reset();
    partial.adc1 = "100\r\n";
    recordReplies(state, partial, kFirstPollMs + 1000);
    const PollRecord& poll = state.history.newest();
    // Each failed reply leaves its values at the previous poll's, 1 and 1023 here, with reading
    // kept.
    EXPECT_EQ(poll.relays[0].reading, Reading::kept);
    EXPECT_EQ(poll.relays[0].value, 1);
    EXPECT_EQ(poll.analogs[0].reading, Reading::current);
    EXPECT_EQ(poll.analogs[0].raw, 100);
    EXPECT_EQ(poll.analogs[1].reading, Reading::kept);
    EXPECT_EQ(poll.analogs[1].raw, 1023);
    EXPECT_EQ(poll.digitals[0].reading, Reading::kept);
    EXPECT_EQ(poll.digitals[0].value, 1);
    EXPECT_EQ(poll.digitals[1].reading, Reading::current);
}

TEST(PollRecording, AValueNoReplyHasSetYetHasNothingToTell) {
    MonitorState state = stateWithHistory();
    // With no reply ever, there is nothing to keep: even the second poll's readings stay none.
    recordReplies(state, kNoneReplied, kFirstPollMs);
    recordReplies(state, kNoneReplied, kFirstPollMs + 1000);
    const PollRecord& poll = state.history.newest();
    for (const SwitchSample& relay : poll.relays)
        EXPECT_EQ(relay.reading, Reading::none);
    for (const AnalogSample& analog : poll.analogs)
        EXPECT_EQ(analog.reading, Reading::none);
    for (const SwitchSample& digital : poll.digitals)
        EXPECT_EQ(digital.reading, Reading::none);
}

// Runs through the full fake platform instead of passing the time directly.
TEST(PollRecording, RecordsAtTheWallClocksTimeAndTellsTheWindow) {
    fake::FakePlatform fakes;
    MonitorState state = stateWithHistory();
    // applyReplies records nothing, so the single entry comes from recordPoll.
    applyReplies(state, kAllReplied);
    recordPoll(state, fakes.platform);
    ASSERT_EQ(state.history.size(), 1U);
    // The entry's time is the fake wall clock's, 1'330'952'829'000 ms unless a test changes it.
    EXPECT_EQ(state.history.newest().epochMs, fakes.clock.wall.epochMs);
    EXPECT_EQ(fakes.historyWindow.pollsRecorded, 1);
}

}  // namespace
}  // namespace torvek::test
