// Every wait of the TCP connection is bounded and can be cut short: a send the board never
// makes room for gives up after its wait and counts as a connection gone; an interrupt from
// another thread ends a receive, a send or a reopen under way at once, and from then on the
// connection sends nothing and asks for no connection.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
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

// More than both sides' buffers hold; made at its first use, as filling 64 MiB costs every
// test of the program a fifth of a second at its start.
const std::string& hugeBlock() {
    static const std::string block(64 * 1024 * 1024, 'x');
    return block;
}

// A board that takes the connection and never reads: its receive window closes and stays so.
class UnreadBoard : public testing::Test {
protected:
    void SetUp() override {
        connection = openTo(transport, net::localPort(listener.get()));
        ASSERT_NE(connection, nullptr);
        board = net::acceptClient(listener.get());
        ASSERT_TRUE(board.valid());
    }

    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    TcpTransport transport;
    std::unique_ptr<Connection> connection;
    net::FileDescriptor board;
};

TEST_F(UnreadBoard, SendItNeverMakesRoomForCountsAsGoneAfterItsWait) {
    EXPECT_EQ(connection->send(bytesOf(hugeBlock()), 200).outcome, Sent::Outcome::connectionGone);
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
    // Whatever was sent arrives before the end of the connection.
    connection->close();
    ASSERT_TRUE(peer.waitForClientGone());
    EXPECT_EQ(peer.received(), std::vector<std::string>{"quiet"});
}

// Bounded by the test's own limit, asked every few milliseconds.
bool becomesTrue(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool hasRoomToSend(int fd) {
    pollfd wanted{fd, POLLOUT, 0};
    return ::poll(&wanted, 1, 0) > 0;
}

// Everything the board's side receives until the connection ends.
std::string readToEnd(int fd) {
    std::string all;
    char chunk[64 * 1024];
    while (net::waitForReadable(fd, std::chrono::seconds(30)) == net::Readiness::ready) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        all.append(chunk, static_cast<std::size_t>(n));
    }
    return all;
}

// The send waits for room that never comes until the interrupt ends it; what was queued before
// it still arrives, nothing after it does.
TEST_F(UnreadBoard, BlockedSendEndsAtOnceWhenInterruptedAndNothingMoreLeaves) {
    const int client = static_cast<TcpConnection&>(*connection).descriptor();
    std::future<bool> waitEnded = std::async(std::launch::async, [&] {
        return connection->send(bytesOf(hugeBlock()), kLongWaitMs).outcome == Sent::Outcome::failed;
    });
    ASSERT_TRUE(becomesTrue([&] { return !hasRoomToSend(client); })) << "the send never filled";
    EXPECT_TRUE(endsWhenInterrupted(*connection, waitEnded)) << "the wait was not cut short";
    EXPECT_EQ(connection->send(bytesOf("after"), 2000).outcome, Sent::Outcome::failed);

    connection->close();
    const std::string arrived = readToEnd(board.get());
    EXPECT_GT(arrived.size(), 0u);
    EXPECT_LT(arrived.size(), hugeBlock().size());
    EXPECT_EQ(arrived.find_first_not_of('x'), std::string::npos) << "a later send got out";
}

std::uint16_t peerPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Interrupted before it begins, a reopen puts no connection request on the wire: the next
// connection the board takes is a later one of the test's.
TEST(InterruptedWait, ReopenAfterTheInterruptAsksForNoConnection) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    const std::uint16_t port = net::localPort(listener.get());
    TcpTransport transport;
    const std::unique_ptr<Connection> connection = openTo(transport, port);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(net::acceptClient(listener.get()).valid());
    connection->close();
    connection->interrupt();
    EXPECT_FALSE(connection->reopen(kLongWaitMs));

    const net::FileDescriptor later = net::connectLoopback(port);
    ASSERT_TRUE(later.valid());
    ASSERT_TRUE(net::waitReadable(listener.get(), std::chrono::seconds(30)));
    const net::FileDescriptor taken = net::acceptClient(listener.get());
    ASSERT_TRUE(taken.valid());
    EXPECT_EQ(peerPort(taken.get()), net::localPort(later.get())) << "the reopen connected";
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
