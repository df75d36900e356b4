// The connection set-up: the connecting window, the probe, the stream link and their failures.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/Controls.h"
#include "app/EventLoop.h"
#include "app/PaintedWork.h"
#include "app/Startup.h"
#include "board/BoardLink.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PrivateNetwork.h"

namespace torvek {
namespace {

constexpr const char* kBoardNotFound = "Das AVR-NET-IO-Board kann nicht gefunden werden!";

// A port on 127.0.0.1 that is bound but does not listen, so a connection to it is refused.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class ConnectToBoard : public testing::Test {
protected:
    void SetUp() override {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        ASSERT_TRUE(startSocketLayer());
        state.socketLayerStarted = true;
        fp.ui.onMessage = [this](const fake::Message&) {
            connectingOpenAtMessage = fp.ui.isOpen(WindowId::Connecting);
            probeAtMessage = state.probeLink.has_value();
            linkAtMessage = state.link.has_value();
        };
    }
    void TearDown() override {
        if (state.socketLayerStarted) test::exitStatusOf([&] { shutdown(state, fp.platform); });
    }

    std::optional<int> connect(const std::string& host, int port) {
        state.settings.boardHost = host;
        state.settings.boardPort = port;
        return test::exitStatusOf([&] { connectToBoard(state, fp.platform); });
    }

    const ControlSpec& connectingLabel() const { return fp.ui.controlsEverAdded.at(0).layout; }

    void expectBoardNotFound(bool probeMade) {
        ASSERT_EQ(fp.ui.messages.size(), 1u);
        EXPECT_EQ(fp.ui.messages[0].caption, "AVR-NET-IO: Problem");
        EXPECT_EQ(fp.ui.messages[0].text, kBoardNotFound);
        EXPECT_FALSE(connectingOpenAtMessage);  // closed before the message
        EXPECT_EQ(probeAtMessage, probeMade);
        EXPECT_FALSE(linkAtMessage);
        EXPECT_TRUE(fp.ui.openWindows.empty());
        EXPECT_FALSE(state.socketLayerStarted);  // shutdown stopped it, the probe with it
        EXPECT_FALSE(state.probeLink.has_value());
    }

    fake::FakePlatform fp;
    MonitorState state;
    bool connectingOpenAtMessage = true;
    bool probeAtMessage = false;
    bool linkAtMessage = true;
};

TEST_F(ConnectToBoard, OpensTheProbeAndTheLinkBehindThePaintedConnectingWindow) {
    test::BoardPeer peer;
    EXPECT_FALSE(connect("127.0.0.1", peer.port()).has_value());

    ASSERT_EQ(fp.ui.windowsEverOpened.size(), 1u);
    test::expectWindow(fp.ui.windowsEverOpened[0],
                       {WindowId::Connecting, "AVR-NET-IO: Meldung", 250, 90, Frame::TitleOnly});
    ASSERT_EQ(fp.ui.controlsEverAdded.size(), 1u);
    const ControlSpec& label = connectingLabel();
    EXPECT_EQ(std::tie(label.number, label.kind, label.align, label.bordered),
              std::make_tuple(control::connectingLabel, ControlKind::Label, Align::Left, false));
    EXPECT_EQ(std::tie(label.x, label.y, label.width, label.height),
              std::make_tuple(10, 10, 230, 70));
    EXPECT_EQ(label.text,
              "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: 127.0.0.1\r\rPort: " +
                  std::to_string(peer.port()));

    EXPECT_EQ(fp.ui.keepPaintedCalls, 1);
    EXPECT_FALSE(fp.ui.isOpen(WindowId::Connecting));
    EXPECT_TRUE(fp.ui.messages.empty());
    ASSERT_TRUE(state.probeLink.has_value());
    EXPECT_EQ(state.probeLink->kind, LinkKind::datagram);
    ASSERT_TRUE(state.link.has_value());
    EXPECT_EQ(state.link->kind, LinkKind::stream);
}

TEST_F(ConnectToBoard, RefusedConnectionClosesTheWindowThenReports) {
    RefusingPort refusing;
    EXPECT_EQ(connect("127.0.0.1", refusing.port()), 0);
    expectBoardNotFound(true);
}

TEST_F(ConnectToBoard, AllOnesAddressIsUnusableWithoutAConnectionAttempt) {
    EXPECT_EQ(connect("255.255.255.255", 50290), 0);
    expectBoardNotFound(false);
}

// A name must go to the resolver; that lookup stays inside a private network.
TEST_F(ConnectToBoard, UnresolvableNameIsUnusable) {
    if (!test::enterPrivateBoardNetwork()) GTEST_SKIP() << "no private network namespace";
    EXPECT_EQ(connect("no.such.host.invalid", 50290), 0);
    expectBoardNotFound(false);
}

TEST_F(ConnectToBoard, WindowThatCannotOpenEndsWithoutAMessageOrAConnection) {
    fp.ui.failOpenWindow = true;
    EXPECT_EQ(connect("127.0.0.1", 1), 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_EQ(fp.ui.keepPaintedCalls, 0);
    EXPECT_FALSE(state.link.has_value());
    EXPECT_FALSE(state.socketLayerStarted);
}

// What the worker made, or what it threw, comes back to the caller while the windows are painted.
TEST(RunKeptPainted, HandsBackTheWorkersResultOrItsFailure) {
    fake::FakePlatform fp;
    const std::thread::id worker = runKeptPainted(fp.ui, [] { return std::this_thread::get_id(); });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_THROW(runKeptPainted(fp.ui, []() -> int { throw std::runtime_error("socket"); }),
                 std::runtime_error);
    EXPECT_EQ(fp.ui.keepPaintedCalls, 2);
}

}  // namespace
}  // namespace torvek
