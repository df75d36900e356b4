// Every wait of the TCP connection is bounded and can be cut short: a send the board never
// makes room for gives up after its wait and counts as a connection gone; an interrupt from
// another thread ends a receive, a send or a reopen under way at once, and from then on the
// connection sends nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Socket.h"
#include "platform/system/TcpTransport.h"
#include "tests/support/BoardPeer.h"
#include "tests/support/FullListener.h"

namespace torvek {
namespace {

// Long enough that a wait which was not cut short would far outlast the test's own bounds.
constexpr int kLongWaitMs = 60'000;

std::unique_ptr<Connection> openTo(TcpTransport& transport, int port) {
    return transport.open(LinkKind::stream, "127.0.0.1", port, kLongWaitMs);
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A board that takes the connection and never reads: its receive window closes and stays so.
TEST(ConnectionWaits, SendTheBoardNeverMakesRoomForCountsAsGoneAfterItsWait) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    TcpTransport transport;
    const std::unique_ptr<Connection> connection =
        openTo(transport, net::localPort(listener.get()));
    ASSERT_NE(connection, nullptr);
    const net::FileDescriptor board = net::acceptClient(listener.get());
    ASSERT_TRUE(board.valid());
    const std::string block(64 * 1024 * 1024, 'x');  // more than both sides' buffers hold
    EXPECT_EQ(connection->send(bytesOf(block), 200).outcome, Sent::Outcome::connectionGone);
}

TEST(ConnectionWaits, AllOfACommandGoesOutInOneSend) {
    test::BoardPeer peer([](const std::string&) { return test::PeerAnswer{"ok"}; });
    TcpTransport transport;
    const std::unique_ptr<Connection> connection = openTo(transport, peer.port());
    ASSERT_NE(connection, nullptr);
    const Sent sent = connection->send(bytesOf("GETADC 1 \\r\\n"), 2000);
    EXPECT_EQ(sent.outcome, Sent::Outcome::sent);
    EXPECT_EQ(sent.count, 13u);
    ASSERT_TRUE(peer.waitForReceived(1));
    EXPECT_EQ(peer.received().front(), "GETADC 1 \\r\\n");
}

// The interrupt comes from the test's thread while the wait runs on another, as QUIT does.
bool endsWhenInterrupted(Connection& connection, std::future<bool>& waitEnded) {
    connection.interrupt();
    return waitEnded.wait_for(std::chrono::seconds(30)) == std::future_status::ready &&
           waitEnded.get();
}

TEST(InterruptedWait, ReceiveEndsAtOnceAndNothingIsSentAfterIt) {
    test::BoardPeer peer([](const std::string&) { return test::PeerAnswer{"", true}; });
    TcpTransport transport;
    const std::unique_ptr<Connection> connection = openTo(transport, peer.port());
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(connection->send(bytesOf("quiet"), 2000).outcome, Sent::Outcome::sent);
    ASSERT_TRUE(peer.waitForReceived(1));
    std::future<bool> waitEnded = std::async(std::launch::async, [&] {
        std::uint8_t into[16];
        return connection->receive(into, kLongWaitMs).outcome == Received::Outcome::failed;
    });
    EXPECT_TRUE(endsWhenInterrupted(*connection, waitEnded)) << "the wait was not cut short";
    EXPECT_EQ(connection->send(bytesOf("after"), 2000).outcome, Sent::Outcome::failed);
    std::uint8_t into[16];
    EXPECT_EQ(connection->receive(into, kLongWaitMs).outcome, Received::Outcome::failed);
    EXPECT_TRUE(connection->isOpen()) << "closing is the owner's business";
    EXPECT_EQ(peer.received(), std::vector<std::string>{"quiet"});
}

// A reopen towards a board whose accept queue is full would wait its whole wait.
TEST(InterruptedWait, ReopenEndsAtOnceAndTriesNoMore) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    TcpTransport transport;
    const std::unique_ptr<Connection> connection =
        openTo(transport, net::localPort(listener.get()));
    ASSERT_NE(connection, nullptr);
    std::vector<net::FileDescriptor> queued;
    ASSERT_TRUE(test::fillAcceptQueue(listener.get(), queued));
    connection->close();
    std::future<bool> waitEnded =
        std::async(std::launch::async, [&] { return !connection->reopen(kLongWaitMs); });
    EXPECT_TRUE(endsWhenInterrupted(*connection, waitEnded)) << "the wait was not cut short";
    EXPECT_FALSE(connection->reopen(kLongWaitMs));
    EXPECT_FALSE(connection->isOpen());
}

}  // namespace
}  // namespace torvek
