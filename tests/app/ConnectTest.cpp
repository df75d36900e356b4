// The connection set-up: the connecting window, the probe, the stream link and their failures.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "app/Controls.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "tests/app/AppTestSupport.h"

namespace torvek {
namespace {

constexpr const char* kBoardNotFound = "Das AVR-NET-IO-Board kann nicht gefunden werden!";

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
        return connectThrough(fp.platform, host, port);
    }
    std::optional<int> connectThrough(Platform& platform, const std::string& host, int port) {
        state.settings.boardHost = host;
        state.settings.boardPort = port;
        return test::exitStatusOf([&] { connectToBoard(state, platform); });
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
        EXPECT_EQ(fp.transport.openConnections, 0);
        // The stream is tried only after the probe found the address usable.
        ASSERT_EQ(fp.transport.opens.size(), probeMade ? 2u : 1u);
        EXPECT_EQ(fp.transport.opens[0].kind, LinkKind::datagram);
    }

    fake::FakePlatform fp;
    MonitorState state;
    bool connectingOpenAtMessage = true;
    bool probeAtMessage = false;
    bool linkAtMessage = true;
};

TEST_F(ConnectToBoard, OpensTheProbeAndTheLinkBehindThePaintedConnectingWindow) {
    EXPECT_FALSE(connect("127.0.0.1", 50290).has_value());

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
              "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: 127.0.0.1\r\rPort: 50290");

    EXPECT_EQ(fp.worker.started, 1);       // a job on the board's worker ...
    EXPECT_EQ(fp.ui.keepPaintedCalls, 1);  // ... with the window painted meanwhile
    EXPECT_FALSE(fp.ui.isOpen(WindowId::Connecting));
    EXPECT_TRUE(fp.ui.messages.empty());
    ASSERT_TRUE(state.probeLink.has_value());
    EXPECT_EQ(state.probeLink->kind, LinkKind::datagram);
    ASSERT_TRUE(state.link.has_value());
    EXPECT_EQ(state.link->kind, LinkKind::stream);
    ASSERT_EQ(fp.transport.opens.size(), 2u);
    EXPECT_EQ(fp.transport.opens[0].kind, LinkKind::datagram);
    EXPECT_EQ(fp.transport.opens[1].kind, LinkKind::stream);
    for (const fake::OpenAttempt& open : fp.transport.opens) {
        EXPECT_EQ(std::tie(open.host, open.port), std::make_tuple("127.0.0.1", 50290));
    }
    EXPECT_TRUE(fp.transport.sent.empty()) << "the probe sends nothing";
}

TEST_F(ConnectToBoard, RefusedConnectionClosesTheWindowThenReports) {
    fp.transport.refused = {LinkKind::stream};
    EXPECT_EQ(connect("127.0.0.1", 50290), 0);
    expectBoardNotFound(true);
}

// A connect worker that fails (here: the transport throws) leaves the board not found; the
// program neither ends through std::terminate nor goes on without a link.
TEST_F(ConnectToBoard, FailingConnectWorkerEndsAsBoardNotFound) {
    struct ThrowingTransport : fake::FakeTransport {
        std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port,
                                         int waitMs) override {
            fake::FakeTransport::open(kind, host, port, waitMs);  // as an attempt
            throw std::runtime_error("no resources left");
        }
    } throwing;
    Platform failing{fp.ui,    fp.clock,  fp.sound,   fp.process,
                     throwing, fp.worker, fp.desktop, fp.journal};
    EXPECT_EQ(connectThrough(failing, "127.0.0.1", 50290), 0);
    ASSERT_EQ(fp.ui.messages.size(), 1u);
    EXPECT_EQ(fp.ui.messages[0].text, kBoardNotFound);
    EXPECT_FALSE(connectingOpenAtMessage);
    EXPECT_FALSE(linkAtMessage);
    EXPECT_EQ(throwing.opens.size(), 1u);  // the probe's attempt, then nothing more
    EXPECT_FALSE(state.socketLayerStarted);
}

// An address that is unusable (all ones, a name without an answer: the transport's tests show
// which) fails the probe, and no connection is attempted.
TEST_F(ConnectToBoard, UnusableAddressEndsWithoutAConnectionAttempt) {
    fp.transport.refused = {LinkKind::datagram, LinkKind::stream};
    EXPECT_EQ(connect("255.255.255.255", 50290), 0);
    expectBoardNotFound(false);
}

TEST_F(ConnectToBoard, WindowThatCannotOpenEndsWithoutAMessageOrAConnection) {
    fp.ui.failOpenWindow = true;
    EXPECT_EQ(connect("127.0.0.1", 1), 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_EQ(fp.ui.keepPaintedCalls, 0);
    EXPECT_FALSE(state.link.has_value());
    EXPECT_FALSE(state.socketLayerStarted);
    EXPECT_TRUE(fp.transport.opens.empty());
}

// Not the default wait, so that the transport shows where its wait came from.
TEST_F(ConnectToBoard, TheStreamWaitsAsLongAsTheSettingSays) {
    state.settings.connectWaitMs = 4321;
    EXPECT_FALSE(connect("127.0.0.1", 50290).has_value());
    ASSERT_EQ(fp.transport.opens.size(), 2u);
    ASSERT_EQ(fp.transport.connectWaits.size(), 2u);
    EXPECT_EQ(fp.transport.opens[1].kind, LinkKind::stream);
    EXPECT_EQ(fp.transport.connectWaits[1], 4321);
}

// No worker for the connect: nothing is attempted, and the board counts as not found.
TEST_F(ConnectToBoard, AWorkerThatCannotStartLeavesTheBoardNotFound) {
    fp.worker.failStart = true;
    EXPECT_EQ(connect("127.0.0.1", 50290), 0);
    ASSERT_EQ(fp.ui.messages.size(), 1u);
    EXPECT_EQ(fp.ui.messages[0].text, kBoardNotFound);
    EXPECT_FALSE(connectingOpenAtMessage);
    EXPECT_EQ(fp.ui.keepPaintedCalls, 0);
    EXPECT_TRUE(fp.transport.opens.empty());
    EXPECT_FALSE(state.socketLayerStarted);
}

}  // namespace
}  // namespace torvek
