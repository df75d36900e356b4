// The transport's name lookup through its seam, with no name server: the lookup runs on a
// thread of its own and shares the start-up's one wait with the connect.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/Socket.h"
#include "platform/system/TcpTransport.h"
#include "tests/support/FullListener.h"

namespace torvek {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Only catches a hang: far beyond any wait used here, even on a loaded machine.
constexpr milliseconds kLookupHangBound(20'000);

std::uint32_t loopback() {
    return htonl(INADDR_LOOPBACK);
}

// What a lookup saw and when it may answer. Shared with the lookup's thread, which may outlive
// the open that started it.
struct LookupLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> asked;
    bool released = false;

    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::vector<std::string> names() {
        const std::lock_guard lock(mutex);
        return asked;
    }
};

// A lookup that records the name, then answers once `mayAnswer` holds.
HostLookup lookup(
    const std::shared_ptr<LookupLog>& log, std::optional<std::uint32_t> answer,
    std::function<bool(LookupLog&)> mayAnswer = [](LookupLog&) { return true; }) {
    return [log, answer, mayAnswer](const std::string& name) {
        std::unique_lock lock(log->mutex);
        log->asked.push_back(name);
        log->changed.notify_all();
        log->changed.wait(lock, [&] { return mayAnswer(*log); });
        return answer;
    };
}

// Runs the open on a thread of the test's, so that a hang fails the test instead of holding it.
std::unique_ptr<Connection> openWithin(TcpTransport& transport, LinkKind kind,
                                       const std::string& host, int port, int waitMs) {
    auto opening =
        std::async(std::launch::async, [&] { return transport.open(kind, host, port, waitMs); });
    if (opening.wait_for(kLookupHangBound) != std::future_status::ready) {
        ADD_FAILURE() << "the open did not come back";
        std::terminate();  // the open still uses this frame
    }
    return opening.get();
}

TEST(TransportLookup, TheLookupsAnswerIsWhereTheStreamAndTheProbeGo) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    ASSERT_TRUE(listener.valid());
    const std::uint16_t port = net::localPort(listener.get());
    for (LinkKind kind : {LinkKind::stream, LinkKind::datagram}) {
        const auto log = std::make_shared<LookupLog>();
        TcpTransport transport(lookup(log, loopback()));
        const auto connection = openWithin(transport, kind, "board.example", port, 5000);
        ASSERT_TRUE(connection);
        const auto& tcp = dynamic_cast<const TcpConnection&>(*connection);
        EXPECT_EQ(tcp.remoteAddress(), loopback());
        EXPECT_EQ(tcp.remotePort(), port);
        EXPECT_EQ(log->names(), std::vector<std::string>{"board.example"});
    }
}

TEST(TransportLookup, DottedQuadsAndUnusableNamesAskNoLookup) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    const std::uint16_t port = net::localPort(listener.get());
    const auto log = std::make_shared<LookupLog>();
    TcpTransport transport(lookup(log, std::nullopt));
    EXPECT_TRUE(openWithin(transport, LinkKind::stream, "127.0.0.1", port, 5000));
    EXPECT_FALSE(openWithin(transport, LinkKind::stream, "", port, 5000));
    EXPECT_TRUE(log->names().empty());
}

TEST(TransportLookup, NoUsableAnswerGivesNothing) {
    struct Case {
        const char* what;
        HostLookup answer;
    };
    const auto log = std::make_shared<LookupLog>();
    const Case cases[] = {
        {"no answer", lookup(log, std::nullopt)},
        {"all ones", lookup(log, 0xFFFFFFFFu)},
        {"a failing lookup",
         [](const std::string&) -> std::optional<std::uint32_t> {
             throw std::runtime_error("resolver gone");
         }},
    };
    for (const Case& c : cases) {
        for (LinkKind kind : {LinkKind::stream, LinkKind::datagram}) {
            TcpTransport transport(c.answer);
            EXPECT_FALSE(openWithin(transport, kind, "board.example", 50290, 5000)) << c.what;
        }
    }
}

// The lookup never answers while the open runs: the open gives up at the end of its wait and
// leaves the lookup behind; it is released only afterwards so that its thread can end.
TEST(TransportLookup, AHangingLookupEndsWithTheWait) {
    for (LinkKind kind : {LinkKind::stream, LinkKind::datagram}) {
        const auto log = std::make_shared<LookupLog>();
        TcpTransport transport(lookup(log, loopback(), [](LookupLog& l) { return l.released; }));
        EXPECT_FALSE(openWithin(transport, kind, "hangs.example", 50290, 300));
        EXPECT_EQ(log->names(), std::vector<std::string>{"hangs.example"});
        log->release();
    }
}

// The lookup answers after most of the wait; the connect to a board that never takes the
// connection gets only what is left. A connect given its own whole wait would take at least
// the lookup's time and the wait together.
TEST(TransportLookup, LookupAndConnectShareOneWait) {
    const net::FileDescriptor listener = net::listenTcp("127.0.0.1", 0, false);
    std::vector<net::FileDescriptor> waiting;
    ASSERT_TRUE(test::fillAcceptQueue(listener.get(), waiting))
        << "the accept queue could not be filled";
    constexpr milliseconds kWait(2000);
    constexpr milliseconds kLookup(1500);
    const auto log = std::make_shared<LookupLog>();
    const Clock::time_point start = Clock::now();
    const Clock::time_point answerAt = start + kLookup;
    TcpTransport transport([log, answerAt](const std::string& name) {
        std::unique_lock lock(log->mutex);
        log->asked.push_back(name);
        log->changed.wait_until(lock, answerAt, [] { return false; });
        return std::optional<std::uint32_t>(loopback());
    });
    EXPECT_FALSE(openWithin(transport, LinkKind::stream, "slow.example",
                            net::localPort(listener.get()), static_cast<int>(kWait.count())));
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_GE(took, kWait);
    EXPECT_LT(took, kLookup + kWait);
    EXPECT_EQ(log->names(), std::vector<std::string>{"slow.example"});
}

}  // namespace
}  // namespace torvek
