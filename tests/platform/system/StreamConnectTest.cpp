// The stream's connects through the real transport, on 127.0.0.1 only: how long one may wait for
// a board that does not answer, and where a reopen goes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/LinkOperations.h"
#include "platform/system/Socket.h"
#include "platform/system/TcpTransport.h"
#include "tests/support/FullListener.h"
#include "tests/support/LoopbackSockets.h"

namespace torvek {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Only catches a hang: far beyond any wait used here, even on a loaded machine.
constexpr milliseconds kConnectHangBound(10'000);

std::uint32_t loopbackAddress() {
    return htonl(INADDR_LOOPBACK);
}

sockaddr_in addressOf(int fd, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    query(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return address;
}

net::FileDescriptor acceptWithin(int listenFd, milliseconds timeout) {
    if (!net::waitReadable(listenFd, timeout)) return {};
    return net::acceptClient(listenFd);
}

// Runs the connect attempt and checks that it failed only once its wait was over.
void expectGivesUpAfter(milliseconds wait, const std::function<bool()>& connects) {
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(connects());
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_GE(took, wait);
    EXPECT_LT(took, kConnectHangBound);
}

// A board whose address takes no connection: the listener's accept queue is full and nobody
// accepts, so a connect is neither answered nor refused. Every way the program connects must
// give up after its own wait, not after the system's minutes of retries.
struct FullQueue {
    net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    std::uint16_t port = net::localPort(listener.get());
    std::vector<net::FileDescriptor> waiting;
    TcpTransport transport;
    std::unique_ptr<Connection> connection;
    std::optional<BoardLink> link;

    bool fill() { return test::fillAcceptQueue(listener.get(), waiting); }
};

struct FullQueueCase {
    const char* name;
    int waitMs;
    // Brings the board to a full queue; the attempt then made gives true when it connected.
    bool (*prepare)(FullQueue& board);
    bool (*attempt)(FullQueue& board, int waitMs);
};

void PrintTo(const FullQueueCase& c, std::ostream* os) {
    *os << c.name;
}

const FullQueueCase kFullQueueCases[] = {
    {"TransportOpen", 1000, [](FullQueue& board) { return board.fill(); },
     [](FullQueue& board, int waitMs) {
         board.connection = board.transport.open(LinkKind::stream, "127.0.0.1", board.port, waitMs);
         return board.connection != nullptr;
     }},
    // As start-up opens the stream, with the connect wait of its settings.
    {"StartUpsOpen", 1000, [](FullQueue& board) { return board.fill(); },
     [](FullQueue& board, int waitMs) {
         board.link =
             openBoardLink(board.transport, "127.0.0.1", board.port, LinkKind::stream, waitMs);
         return board.link.has_value();
     }},
    // The board dropped the link, and its address takes no connection since.
    {"ReopenAfterADrop", 500,
     [](FullQueue& board) {
         board.connection = board.transport.open(LinkKind::stream, "127.0.0.1", board.port, 1000);
         if (!board.connection) return false;
         net::FileDescriptor accepted = acceptWithin(board.listener.get(), kConnectHangBound);
         if (!accepted.valid()) return false;
         net::resetConnection(accepted);
         board.connection->close();
         return board.fill();
     },
     [](FullQueue& board, int waitMs) {
         return board.connection->reopen(waitMs) || board.connection->isOpen();
     }},
};

class StreamConnectWait : public ::testing::TestWithParam<FullQueueCase> {};

TEST_P(StreamConnectWait, ToAFullAcceptQueueGivesNothingAfterTheWait) {
    const FullQueueCase& c = GetParam();
    FullQueue board;
    ASSERT_TRUE(c.prepare(board)) << "the accept queue could not be filled";
    expectGivesUpAfter(milliseconds(c.waitMs), [&] { return c.attempt(board, c.waitMs); });
}

INSTANTIATE_TEST_SUITE_P(Connects, StreamConnectWait, ::testing::ValuesIn(kFullQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamReopen, GoesToTheAddressAndPortOfTheFirstConnect) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    const std::uint16_t port = net::localPort(listener.get());
    TcpTransport transport;
    const std::unique_ptr<Connection> connection =
        transport.open(LinkKind::stream, "localhost", port, 1000);
    ASSERT_TRUE(connection);
    const net::FileDescriptor first = acceptWithin(listener.get(), kConnectHangBound);
    ASSERT_TRUE(first.valid());
    connection->close();

    ASSERT_TRUE(connection->reopen(1000));
    const net::FileDescriptor second = acceptWithin(listener.get(), kConnectHangBound);
    ASSERT_TRUE(second.valid()) << "the reopened connection did not reach the listener";
    const auto& stream = dynamic_cast<const TcpConnection&>(*connection);
    const sockaddr_in client = addressOf(stream.descriptor(), ::getsockname);
    const sockaddr_in seenByListener = addressOf(second.get(), ::getpeername);
    EXPECT_EQ(seenByListener.sin_addr.s_addr, client.sin_addr.s_addr);
    EXPECT_EQ(seenByListener.sin_port, client.sin_port);
    const sockaddr_in peer = addressOf(stream.descriptor(), ::getpeername);
    EXPECT_EQ(peer.sin_addr.s_addr, loopbackAddress());
    EXPECT_EQ(ntohs(peer.sin_port), port);
    EXPECT_EQ(stream.remoteAddress(), loopbackAddress());
    EXPECT_EQ(stream.remotePort(), port);
    // The first connection was closed, not left behind.
    char byte = 0;
    EXPECT_TRUE(net::waitReadable(first.get(), kConnectHangBound));
    EXPECT_EQ(::recv(first.get(), &byte, 1, MSG_DONTWAIT), 0);
}

// A refusal is an answer: nothing is left to wait for.
TEST(StreamReopen, RefusedPortGivesFalseWithoutWaitingItsWait) {
    const net::FileDescriptor notListening = test::bindLoopback(SOCK_STREAM);
    ASSERT_TRUE(notListening.valid());
    TcpConnection dropped(LinkKind::stream, net::FileDescriptor{}, loopbackAddress(),
                          net::localPort(notListening.get()));
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(dropped.reopen(static_cast<int>(kConnectHangBound.count())));
    EXPECT_LT(Clock::now() - start, kConnectHangBound);
    EXPECT_FALSE(dropped.isOpen());
}

}  // namespace
}  // namespace torvek
