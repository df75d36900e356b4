#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "board/LinkOperations.h"
#include "platform/system/Socket.h"
#include "state/ExchangeBuffer.h"
#include "tests/board/LinkTestSupport.h"

namespace torvek::test {
namespace {

using LinkExchange = LinkToPeer;

ExchangeBuffer zeroFilled(std::size_t capacity) {
    ExchangeBuffer buffer;
    buffer.allocate(capacity);
    return buffer;
}

std::string bufferBytes(const ExchangeBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.capacity() + 1);
}

TEST_F(LinkExchange, CommandGoesOutAsExactlyItsThirteenPrintableBytes) {
    peer.setHandler([](const std::string&) { return PeerAnswer{"512\r\n"}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    EXPECT_EQ(exchange("GETADC 1 \\r\\n", buffer, 100), 5);
    const std::string expected{0x47, 0x45, 0x54, 0x41, 0x44, 0x43, 0x20,
                               0x31, 0x20, 0x5C, 0x72, 0x5C, 0x6E};
    ASSERT_EQ(peer.received().size(), 1u);
    EXPECT_EQ(peer.received()[0], expected);
}

TEST_F(LinkExchange, SendBytesSendsZeroBytesToo) {
    peer.setHandler([](const std::string&) { return PeerAnswer{"ok"}; });
    connect();
    const std::uint8_t block[5] = {'A', 0, 'B', 0, 0};
    const Sent sent = sendBytes(*link, block);
    EXPECT_EQ(sent.outcome, Sent::Outcome::sent);
    EXPECT_EQ(sent.count, 5u);
    ASSERT_TRUE(peer.waitForReceived(1));
    EXPECT_EQ(peer.received()[0], std::string("A\0B\0\0", 5));
}

TEST_F(LinkExchange, ShorterReplyOverwritesOnlyItsOwnBytes) {
    peer.setHandler(BoardPeer::table({{"first", "ABCDEF"}, {"second", "xyz"}}));
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    EXPECT_EQ(exchange("first", buffer, 100), 6);
    const int n = exchange("second", buffer, 100);
    ASSERT_EQ(n, 3);
    std::string expected = "xyzDEF";
    expected.resize(101, '\0');
    EXPECT_EQ(bufferBytes(buffer), expected);
    EXPECT_EQ(receivedText(buffer, n), "xyz");
}

// The rest of a long reply is in the connection before the next command goes out (the peer
// sent it in one write); the next exchange throws it away and takes its own reply.
TEST_F(LinkExchange, RestOfALongReplyIsThrownAwayBeforeTheNextCommand) {
    const std::string reply = std::string(100, 'a') + std::string(50, 'b');
    peer.setHandler(BoardPeer::table({{"long", reply}, {"next", "ok"}}));
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    int n = exchange("long", buffer, 100);
    ASSERT_EQ(n, 100);
    EXPECT_EQ(receivedText(buffer, n), std::string(100, 'a'));
    n = exchange("next", buffer, 100);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(receivedText(buffer, n), "ok");
}

TEST_F(LinkExchange, FullBufferWithoutZeroGivesAllItsBytes) {
    const std::string reply(100, 'q');
    peer.setHandler([&](const std::string&) { return PeerAnswer{reply}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    const int n = exchange("x", buffer, 100);
    ASSERT_EQ(n, 100);
    EXPECT_EQ(receivedText(buffer, n), reply);
    EXPECT_EQ(buffer.data()[100], 0);
}

TEST_F(LinkExchange, ReceiveIsBoundedByTheBufferCapacity) {
    peer.setHandler([](const std::string&) { return PeerAnswer{std::string(20, 'r')}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(10);
    const int n = exchange("x", buffer, 1000);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(buffer.data()[10], 0);
    EXPECT_EQ(receivedText(buffer, 1000), std::string(10, 'r'));
}

TEST_F(LinkExchange, ClosedPeerReturnsZeroAndLeavesTheBuffer) {
    peer.setHandler([](const std::string&) { return PeerAnswer{"", false, true}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    std::memset(buffer.data(), '#', 100);
    const std::string before = bufferBytes(buffer);
    EXPECT_EQ(exchange("x", buffer, 100), 0);
    // The link is closed with it: later exchanges fail at once, not after the wait for a reply.
    EXPECT_FALSE(link->connection->isOpen());
    EXPECT_EQ(exchange("y", buffer, 100, 60'000), -1);
    EXPECT_EQ(bufferBytes(buffer), before);
    EXPECT_EQ(receivedText(buffer, 0), "");
}

TEST_F(LinkExchange, ReplyWithinTheWaitIsTaken) {
    peer.setHandler([](const std::string&) { return PeerAnswer{"late", false, false, 0, 50}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    const int n = exchange("x", buffer, 100, 60'000);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(receivedText(buffer, n), "late");
}

// A reply that comes after its wait fails the exchange, and is thrown away before the next
// command: it never passes for the next command's reply.
TEST_F(LinkExchange, ReplyAfterItsWaitFailsTheExchangeAndIsThrownAwayLater) {
    peer.setHandler([](const std::string& command) {
        return command == "x" ? PeerAnswer{"slow", false, false, 0, 300} : PeerAnswer{"ok"};
    });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    std::memset(buffer.data(), '#', 100);
    const std::string before = bufferBytes(buffer);
    EXPECT_LT(exchange("x", buffer, 100, 1), 0);
    EXPECT_EQ(bufferBytes(buffer), before);
    auto* tcp = dynamic_cast<TcpConnection*>(link->connection.get());
    ASSERT_NE(tcp, nullptr);
    ASSERT_TRUE(net::waitReadable(tcp->descriptor(), std::chrono::seconds(60)));  // it came
    const int n = exchange("next", buffer, 100);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(receivedText(buffer, n), "ok");
    EXPECT_TRUE(link->connection->isOpen());
}

TEST_F(LinkExchange, SendToAClosedPeerFailsWithoutEndingTheProcess) {
    peer.setHandler([](const std::string&) { return PeerAnswer{"", false, true}; });
    connect();
    ExchangeBuffer buffer = zeroFilled(100);
    ASSERT_TRUE(sendCommand(*link, "x").outcome == Sent::Outcome::sent);
    EXPECT_EQ(readReply(*link, buffer, 100).outcome, Received::Outcome::closedByBoard);
    // The first sends after the close only draw a reset; then sending fails with EPIPE,
    // which would raise SIGPIPE and end this test program without MSG_NOSIGNAL.
    Sent result = Sent::bytes(0);
    for (int attempt = 0; attempt < 200 && result.outcome == Sent::Outcome::sent; ++attempt) {
        result = sendCommand(*link, "Version \\r\\n");
        readReply(*link, buffer, 100, 10);
    }
    EXPECT_EQ(result.outcome, Sent::Outcome::connectionGone);
}

TEST(ReceivedText, CutsAtTheFirstZeroAndNeverReadsPastTheReply) {
    ExchangeBuffer buffer = zeroFilled(10);
    std::memcpy(buffer.data(), "AB\0CDEFGHI", 10);
    EXPECT_EQ(receivedText(buffer, 5), "AB");
    EXPECT_EQ(receivedText(buffer, 2), "AB");
    EXPECT_EQ(receivedText(buffer, 1), "A");
    EXPECT_EQ(receivedText(buffer, 0), "");
    EXPECT_EQ(receivedText(buffer, -1), "");
    EXPECT_EQ(receivedText(ExchangeBuffer{}, 5), "");
}

TEST(ReadReply, RefusesWithoutAnOpenLinkOrABuffer) {
    ExchangeBuffer buffer = zeroFilled(10);
    EXPECT_EQ(readReply(BoardLink{}, buffer, 10, 0).outcome, Received::Outcome::failed);
    EXPECT_EQ(sendCommand(BoardLink{}, "x").outcome, Sent::Outcome::failed);
    ExchangeBuffer none;
    BoardLink closed{};
    EXPECT_EQ(readReply(closed, none, 10, 0).outcome, Received::Outcome::failed);
    EXPECT_EQ(exchangeWithBoard(closed, "x", buffer, 10), -1);
}

// What the exchange's count folds together stays apart here: a silent board, one that closed the
// connection, and a link that is no longer open.
TEST_F(LinkExchange, ReceiveTellsAWaitThatEndedFromAClosedConnectionAndAFailure) {
    peer.setHandler([](const std::string& command) {
        return command == "bye" ? PeerAnswer{"", false, true} : PeerAnswer{"", true};
    });
    connect();
    ExchangeBuffer buffer = zeroFilled(10);
    sendCommand(*link, "quiet");
    EXPECT_EQ(readReply(*link, buffer, 10, 20).outcome, Received::Outcome::waitEnded);
    sendCommand(*link, "bye");
    // The close ends the wait as soon as it comes; a long bound keeps a busy machine from
    // turning a late close into a wait that ended.
    constexpr int kUntilTheClose = 60'000;
    EXPECT_EQ(readReply(*link, buffer, 10, kUntilTheClose).outcome,
              Received::Outcome::closedByBoard);
    EXPECT_EQ(readReply(*link, buffer, 10, kUntilTheClose).outcome,
              Received::Outcome::closedByBoard);
    closeBoardLink(*link);
    EXPECT_EQ(readReply(*link, buffer, 10).outcome, Received::Outcome::failed);
    EXPECT_EQ(sendCommand(*link, "after").outcome, Sent::Outcome::failed);
}

}  // namespace
}  // namespace torvek::test
