// The link to a scripted board without any socket: what is thrown away before a command, which
// outcomes count as a dropped connection, and how a later poll reaches the board again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakeTransport.h"
#include "tests/oracle/BoardRules.h"

namespace torvek::test {
namespace {

using oracle::PollReceipt;
using oracle::PollTexts;

// The exchanges of a poll, in the order the program's table sends them.
constexpr std::size_t kExchangesPerPoll = kPollSteps.size();

// Not the default, so that the attempt shows where its wait came from.
constexpr int kReconnectWaitMs = 123;

// A board's reply to every command the rules know, of its kind. No two are alike, so a reply
// that lands in another exchange's place shows in the state; after a restart every value
// differs from before.
PollTexts boardReplies(bool restarted) {
    static constexpr std::array<std::array<std::string_view, 4>, 2> kSettings = {{
        {"AVR-NET-IO v1.03", "192.168.1.90", "192.168.1.1", "255.255.255.0"},
        {"AVR-NET-IO v1.04", "10.0.0.90", "10.0.0.1", "255.0.0.0"},
    }};
    static constexpr std::array<std::array<std::string_view, 4>, 2> kReadings = {{
        {"512", "100", "300", "400"},
        {"1023", "7", "900", "800"},
    }};
    const std::size_t at = restarted ? 1 : 0;
    PollTexts texts;
    for (const oracle::CommandRule& rule : oracle::kCommandRules) {
        std::string text;
        switch (rule.decodes) {
            case oracle::Decodes::setting:
                text = kSettings[at].at(rule.index);
                break;
            case oracle::Decodes::relays:
                text = restarted ? "S00000100" : "S00001011";
                break;
            case oracle::Decodes::analog:
                text = kReadings[at].at(rule.index);
                break;
            case oracle::Decodes::digital:
                text = (rule.index + at) % 2 == 0 ? "1" : "0";
                break;
        }
        texts.emplace(rule.command, text + "\r\n");
    }
    return texts;
}

const PollTexts kBoard = boardReplies(false);
const PollTexts kRestartedBoard = boardReplies(true);

std::string command(std::size_t exchange) {
    return std::string(kPollSteps.at(exchange).command);
}

std::vector<std::string> commands(std::size_t from, std::size_t to) {
    std::vector<std::string> list;
    for (std::size_t exchange = from; exchange < to; ++exchange)
        list.push_back(command(exchange));
    return list;
}

const std::vector<std::string> kAllCommands = commands(0, kExchangesPerPoll);

// Answers each command of a poll with its text; `exchange` gets `answer` instead.
fake::Script answering(const PollTexts& texts, std::size_t exchange = kExchangesPerPoll,
                       fake::Answer answer = {}) {
    return [texts, exchange, answer = std::move(answer)](const std::string& sent) {
        if (exchange < kExchangesPerPoll && sent == command(exchange)) return answer;
        const auto text = texts.find(sent);
        return fake::Answer{fake::Reply::of(text == texts.end() ? "?" : text->second)};
    };
}

fake::Script answeringEveryCommand(fake::Reply reply) {
    return [reply](const std::string&) { return fake::Answer{reply}; };
}

// What a poll received when the given exchanges failed.
PollReceipt failedFrom(const PollTexts& texts, std::size_t firstFailed) {
    PollReceipt receipt = oracle::repliedAll(texts);
    for (std::size_t exchange = firstFailed; exchange < kExchangesPerPoll; ++exchange)
        receipt.at(command(exchange)).reset();
    return receipt;
}

PollReceipt failedAt(const PollTexts& texts, std::size_t exchange) {
    PollReceipt receipt = oracle::repliedAll(texts);
    receipt.at(command(exchange)).reset();
    return receipt;
}

std::string withoutLineEnds(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

ExchangeBuffer filledBuffer(std::size_t capacity, char fill) {
    ExchangeBuffer buffer;
    buffer.allocate(capacity);
    std::memset(buffer.data(), fill, capacity);
    return buffer;
}

class LinkRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        applyDefaults(state);
        allocateExchangeBuffers(state);
        state.settings.reconnectWaitMs = kReconnectWaitMs;
        state.link = openBoardLink(board, "127.0.0.1", 50290, LinkKind::stream);
        ASSERT_TRUE(state.link);
        board.script = answering(kBoard);
    }
    void TearDown() override {
        if (state.link) closeBoardLink(*state.link);
    }

    bool linkOpen() const { return state.link && state.link->connection->isOpen(); }

    int exchange(std::string_view command, ExchangeBuffer& buffer) {
        return exchangeWithBoard(*state.link, command, buffer, static_cast<int>(buffer.capacity()));
    }

    // What the state holds before a poll, as the rules take it.
    void poll() {
        oracle::Screen& screen = before.screen;
        for (std::size_t i = 0; i < screen.relays.size(); ++i)
            screen.relays[i] = state.outputs[i].status;
        for (std::size_t i = 0; i < 2; ++i) {
            screen.analogs[i] = state.analogs[i].display;
            screen.digitals[i] = state.digitals[i].status;
            rawBefore[i] = state.analogs[i].raw;
        }
        const BoardInfo& b = state.board;
        before.settings = {b.versionText, b.ipText, b.gatewayText, b.maskText};
        before.anyTextReceived = b.anyTextReceived == 1;
        pollBoard(state);
    }

    // The board closes the connection at the first command of a poll.
    void dropTheLink() {
        board.script = answeringEveryCommand(fake::Reply::closed());
        poll();
        ASSERT_FALSE(linkOpen());
        ASSERT_EQ(board.closes, 1);
    }

    std::vector<std::string> sentSince(std::size_t count) const {
        return {board.sent.begin() + static_cast<std::ptrdiff_t>(count), board.sent.end()};
    }

    void expectPollShows(const PollTexts& texts) const {
        expectPollShows(oracle::repliedAll(texts));
    }

    // Every value of the last poll as these receives decode: a failed exchange keeps what the
    // poll before left and notes that its reply did not come.
    void expectPollShows(const PollReceipt& receipt) const {
        const oracle::PollProgress after = oracle::progressAfterPoll(receipt, before);
        const oracle::Screen& screen = after.screen;
        const BoardInfo& b = state.board;
        EXPECT_EQ((std::array{b.versionText, b.ipText, b.gatewayText, b.maskText}), after.settings);
        for (std::size_t text = 0; text < 4; ++text) {
            EXPECT_EQ(b.latestReplies[text] == LatestReply::missed, after.settingsKept[text]);
        }
        for (std::size_t output = 0; output < screen.relays.size(); ++output) {
            EXPECT_EQ(state.outputs[output].status, screen.relays[output]) << "output " << output;
            EXPECT_EQ(state.outputs[output].latestReply == LatestReply::missed,
                      screen.grey[output]);
        }
        for (std::size_t input = 0; input < 2; ++input) {
            const std::string adc = "GETADC " + std::to_string(input + 1) + " \\r\\n";
            const std::string port = "GETPORT " + std::to_string(input + 1) + " \\r\\n";
            const auto reply = receipt.find(adc);
            const bool came = reply != receipt.end() && reply->second;
            EXPECT_EQ(state.analogs[input].raw,
                      came ? withoutLineEnds(*reply->second) : rawBefore[input])
                << input;
            EXPECT_EQ(state.analogs[input].display, screen.analogs[input]) << input;
            EXPECT_EQ(state.analogs[input].latestReply == LatestReply::missed,
                      screen.grey[oracle::decidedBy(adc).front()]);
            EXPECT_EQ(state.digitals[input].status, screen.digitals[input]) << input;
            EXPECT_EQ(state.digitals[input].latestReply == LatestReply::missed,
                      screen.grey[oracle::decidedBy(port).front()]);
        }
        EXPECT_EQ(oracle::classOf(state.reach.latestPoll),
                  oracle::classOf(oracle::usableReplies(receipt), oracle::anyReply(receipt)));
    }

    // The poll closed the link once, after these sends; the exchanges from firstFailed on show
    // what a failed exchange shows, and no attempt to reconnect was made yet.
    void expectDropped(const std::vector<std::string>& sent, std::size_t firstFailed) const {
        EXPECT_EQ(board.closes, 1);
        EXPECT_FALSE(linkOpen());
        EXPECT_EQ(board.sent, sent);
        expectPollShows(failedFrom(kBoard, firstFailed));
        EXPECT_TRUE(board.reopenWaits.empty()) << "the attempt belongs to the next poll";
    }

    fake::FakeTransport board;  // outlives the state's link
    MonitorState state;
    oracle::PollProgress before;
    std::array<std::string, 2> rawBefore;
};

// --- What is waiting before a command ---

TEST_F(LinkRecovery, NothingWaitingLosesNoByteAndSendsTheCommandOnce) {
    ExchangeBuffer buffer = filledBuffer(100, '#');
    const int n = exchange(command(1), buffer);
    EXPECT_EQ(receivedText(buffer, n), kBoard.at(command(1)));
    EXPECT_EQ(board.sent, std::vector<std::string>{command(1)});
    EXPECT_TRUE(board.pending.empty());
    EXPECT_TRUE(linkOpen());
}

// The drain only takes what is there; each reply waits as long as the settings say, and each
// send for room as long as its own setting says, no longer.
TEST_F(LinkRecovery, OnlyTheRepliesWaitAndForAsLongAsTheSettingsSay) {
    state.settings.replyWaitMs = 321;
    state.settings.sendWaitMs = 123;
    poll();
    std::vector<int> expected;
    for (std::size_t exchange = 0; exchange < kExchangesPerPoll; ++exchange) {
        expected.push_back(0);    // the drain: nothing waiting
        expected.push_back(321);  // the reply
    }
    expected.insert(expected.begin(), 0);  // the poll first looks whether the board has gone
    EXPECT_EQ(board.receiveWaits, expected);
    EXPECT_EQ(board.sendWaits, std::vector<int>(kExchangesPerPoll, 123));
}

// Whatever the amount, up to the cap, the stale bytes go and the reply takes their place; they
// never pass through the exchange's buffer, whose bytes behind the reply stay as they were.
TEST_F(LinkRecovery, StaleBytesAreThrownAwayAndNeverWrittenIntoTheBuffer) {
    const std::size_t scratch = StaleBytes{}.size();
    const std::size_t staleSizes[] = {1, 17, scratch, 3 * scratch + 5, kMaxStaleBytes};
    for (const std::size_t size : staleSizes) {
        SCOPED_TRACE(size);
        board.pending.push_back(fake::Reply::of(std::string(size, 's')));
        ExchangeBuffer buffer = filledBuffer(100, '#');
        const std::size_t sentBefore = board.sent.size();
        const int n = exchange(command(8), buffer);
        ASSERT_EQ(receivedText(buffer, n), kBoard.at(command(8)));
        const std::string behind(reinterpret_cast<const char*>(buffer.data()) + n,
                                 buffer.capacity() - static_cast<std::size_t>(n));
        EXPECT_EQ(behind, std::string(behind.size(), '#'));
        EXPECT_EQ(sentSince(sentBefore), std::vector<std::string>{command(8)});
        EXPECT_TRUE(board.pending.empty());
    }
    EXPECT_TRUE(linkOpen());
}

// A board that never stops sending cannot hold a command: the rest waits for the next one.
TEST_F(LinkRecovery, AtMostTheCapIsThrownAwayBeforeOneCommand) {
    const std::string stale(2 * kMaxStaleBytes + 10, 's');
    board.pending.push_back(fake::Reply::of(stale));
    ExchangeBuffer buffer = filledBuffer(100, '#');

    const int first = exchange(command(1), buffer);
    ASSERT_GT(first, 0);
    ASSERT_FALSE(board.pending.empty());
    EXPECT_EQ(board.pending.front().bytes.size(),
              stale.size() - kMaxStaleBytes - static_cast<std::size_t>(first));

    const int second = exchange(command(2), buffer);
    EXPECT_EQ(receivedText(buffer, second), kBoard.at(command(2)));
    EXPECT_TRUE(board.pending.empty());
    EXPECT_EQ(board.sent, commands(1, 3));
    EXPECT_TRUE(linkOpen());
}

struct GoneCase {
    const char* name;
    fake::Reply gone;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class FoundGoneWhileDraining : public LinkRecovery,
                               public ::testing::WithParamInterface<GoneCase> {};

TEST_P(FoundGoneWhileDraining, ClosesTheLinkAndSendsNothing) {
    board.pending = {fake::Reply::of("late"), GetParam().gone};
    ExchangeBuffer buffer = filledBuffer(100, '#');
    EXPECT_LT(exchange(command(1), buffer), 0);
    EXPECT_TRUE(board.sent.empty());
    EXPECT_EQ(board.closes, 1);
    EXPECT_FALSE(linkOpen());
    EXPECT_EQ(buffer.data()[0], '#');
}

INSTANTIATE_TEST_SUITE_P(Drain, FoundGoneWhileDraining,
                         ::testing::Values(GoneCase{"ClosedByTheBoard", fake::Reply::closed()},
                                           GoneCase{"Reset", fake::Reply::failure()}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Which outcomes drop the link ---

// What goes wrong in one exchange of an otherwise answering poll.
enum class Upset {
    sendFindsItGone,
    sendFails,
    replyFindsItClosed,
    replyFindsItReset,
    replyWaitEnds
};

struct UpsetCase {
    std::string name;
    std::size_t exchange;
    Upset upset;
};

void PrintTo(const UpsetCase& c, std::ostream* os) {
    *os << c.name;
}

void arrange(fake::FakeTransport& board, std::size_t exchange, Upset upset) {
    const auto sendAt = [&](Sent::Outcome outcome) {
        board.sendOutcomes.assign(exchange, Sent::Outcome::sent);
        board.sendOutcomes.push_back(outcome);
    };
    switch (upset) {
        case Upset::sendFindsItGone:
            return sendAt(Sent::Outcome::connectionGone);
        case Upset::sendFails:
            return sendAt(Sent::Outcome::failed);
        case Upset::replyFindsItClosed:
            board.script = answering(kBoard, exchange, {fake::Reply::closed()});
            return;
        case Upset::replyFindsItReset:
            board.script = answering(kBoard, exchange, {fake::Reply::failure()});
            return;
        case Upset::replyWaitEnds:
            board.script = answering(kBoard, exchange, {fake::Reply::waitEnded()});
            return;
    }
}

bool sendUpset(Upset upset) {
    return upset == Upset::sendFindsItGone || upset == Upset::sendFails;
}

std::vector<UpsetCase> upsetCases(const std::vector<std::pair<Upset, std::string>>& upsets) {
    std::vector<UpsetCase> cases;
    for (const auto& [upset, name] : upsets) {
        for (std::size_t exchange = 0; exchange < kExchangesPerPoll; ++exchange)
            cases.push_back({name + "AtExchange" + std::to_string(exchange), exchange, upset});
    }
    return cases;
}

// The connection is gone: the link closes at once, wherever in the poll that shows, and the
// rest of the poll fails without a send.
class DroppedLink : public LinkRecovery, public ::testing::WithParamInterface<UpsetCase> {};

TEST_P(DroppedLink, ClosesTheLinkAndTheRestOfThePollFailsWithoutSending) {
    const UpsetCase& c = GetParam();
    arrange(board, c.exchange, c.upset);
    poll();
    expectDropped(commands(0, sendUpset(c.upset) ? c.exchange : c.exchange + 1), c.exchange);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DroppedLink,
                         ::testing::ValuesIn(upsetCases({
                             {Upset::sendFindsItGone, "SendFindsItGone"},
                             {Upset::replyFindsItClosed, "ReplyFindsItClosed"},
                             {Upset::replyFindsItReset, "ReplyFindsItReset"},
                         })),
                         [](const auto& info) { return info.param.name; });

// A board whose power was cut answers nothing and sends no reset.
TEST_F(LinkRecovery, PollWithoutOneByteDropsTheLink) {
    board.script = answeringEveryCommand(fake::Reply::waitEnded());
    poll();
    expectDropped(kAllCommands, 0);
}

// One silent reply or one send that failed without losing the connection leaves the link as it
// is: only that exchange shows nothing.
class KeptLink : public LinkRecovery, public ::testing::WithParamInterface<UpsetCase> {};

TEST_P(KeptLink, OneExchangeWithoutAReplyIsNoDrop) {
    const UpsetCase& c = GetParam();
    arrange(board, c.exchange, c.upset);
    poll();
    EXPECT_EQ(board.closes, 0);
    EXPECT_TRUE(linkOpen());
    std::vector<std::string> reached = kAllCommands;
    if (sendUpset(c.upset))
        reached.erase(reached.begin() + static_cast<std::ptrdiff_t>(c.exchange));
    EXPECT_EQ(board.sent, reached);
    expectPollShows(failedAt(kBoard, c.exchange));
}

INSTANTIATE_TEST_SUITE_P(Exchanges, KeptLink,
                         ::testing::ValuesIn(upsetCases({
                             {Upset::replyWaitEnds, "ReplyWaitEnds"},
                             {Upset::sendFails, "SendFails"},
                         })),
                         [](const auto& info) { return info.param.name; });

// --- The next poll reaches the board again ---

TEST_F(LinkRecovery, NoAttemptWhileTheLinkIsOpen) {
    poll();
    poll();
    EXPECT_TRUE(board.reopenWaits.empty());
    EXPECT_EQ(board.sent.size(), 2 * kAllCommands.size());
    expectPollShows(kBoard);
}

TEST_F(LinkRecovery, AcceptedAttemptShowsTheBoardsNewValues) {
    dropTheLink();
    board.script = answering(kRestartedBoard);
    const std::size_t sentBefore = board.sent.size();
    poll();
    EXPECT_EQ(board.reopenWaits, std::vector<int>{kReconnectWaitMs});
    EXPECT_TRUE(linkOpen());
    EXPECT_EQ(sentSince(sentBefore), kAllCommands);
    expectPollShows(kRestartedBoard);
}

struct AttemptCase {
    const char* name;
    fake::Reconnect reconnect;
};

void PrintTo(const AttemptCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedAttempt : public LinkRecovery, public ::testing::WithParamInterface<AttemptCase> {};

// One attempt per poll: a failed one leaves the poll to fail at once, the next poll tries again.
TEST_P(FailedAttempt, LeavesTheLinkClosedAndThePollFailsWithoutSending) {
    dropTheLink();
    board.script = answering(kBoard);
    board.reconnects = {GetParam().reconnect};
    const std::size_t sentBefore = board.sent.size();
    poll();
    EXPECT_EQ(board.reopenWaits, std::vector<int>{kReconnectWaitMs});
    EXPECT_FALSE(linkOpen());
    EXPECT_EQ(board.sent.size(), sentBefore);
    expectPollShows(failedFrom(kBoard, 0));

    poll();
    EXPECT_EQ(board.reopenWaits, (std::vector<int>{kReconnectWaitMs, kReconnectWaitMs}));
    EXPECT_TRUE(linkOpen());
    EXPECT_EQ(sentSince(sentBefore), kAllCommands);
    expectPollShows(kBoard);
}

INSTANTIATE_TEST_SUITE_P(Attempts, FailedAttempt,
                         ::testing::Values(AttemptCase{"Refused", fake::Reconnect::refused},
                                           AttemptCase{"WaitRanOut", fake::Reconnect::waitRanOut}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Bytes out of their place do not shift later exchanges ---

struct DisturbedCase {
    std::string name;
    std::size_t exchange;
    fake::Answer answer;
    PollReceipt shown;  // what the disturbed poll received
};

void PrintTo(const DisturbedCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<DisturbedCase> disturbedCases() {
    std::vector<DisturbedCase> cases;
    for (std::size_t exchange = 0; exchange < kExchangesPerPoll; ++exchange) {
        const std::string& text = kBoard.at(command(exchange));
        const std::string at = std::to_string(exchange);
        const std::size_t limit = oracle::ruleOf(command(exchange)).receiveLimit;
        const std::string overlong = text + std::string(limit, 'x');
        PollTexts cut = kBoard;
        cut.at(command(exchange)) = overlong.substr(0, limit);
        cases.push_back({"LateReplyAt" + at,
                         exchange,
                         {fake::Reply::waitEnded(), fake::Reply::of(text)},
                         failedAt(kBoard, exchange)});
        cases.push_back({"ExtraPieceAt" + at,
                         exchange,
                         {fake::Reply::of(text), fake::Reply::of("EXTRA\r\n")},
                         oracle::repliedAll(kBoard)});
        cases.push_back({"OverlongReplyAt" + at,
                         exchange,
                         {fake::Reply::of(overlong)},
                         oracle::repliedAll(cut)});
    }
    return cases;
}

class DisturbedPoll : public LinkRecovery, public ::testing::WithParamInterface<DisturbedCase> {};

TEST_P(DisturbedPoll, EveryOtherValueAndTheNextPollStayInTheirPlaces) {
    const DisturbedCase& c = GetParam();
    board.script = answering(kBoard, c.exchange, c.answer);
    poll();
    expectPollShows(c.shown);

    board.script = answering(kBoard);
    poll();
    expectPollShows(kBoard);
    EXPECT_EQ(board.closes, 0);
    EXPECT_TRUE(linkOpen());
    EXPECT_EQ(board.sent.size(), 2 * kAllCommands.size());
}

INSTANTIATE_TEST_SUITE_P(Replies, DisturbedPoll, ::testing::ValuesIn(disturbedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::test
