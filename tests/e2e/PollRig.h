#pragma once
// The poll of the real program and its change detection on a board at 127.0.0.1, with the fake
// windows recording labels and notifications: start-up's preparation, main window, initial
// poll and references, then one call per scheduled poll as the event loop makes it.

#include <stdexcept>

#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "monitor/ChangeDetection.h"
#include "platform/system/TcpTransport.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::e2e {

class PollRig {
public:
    explicit PollRig(int port) {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        state.link = openBoardLink(transport, "127.0.0.1", port, LinkKind::stream);
        if (!state.link) throw std::runtime_error("no connection to the board");
        buildMainWindow(state, fakes.platform);
        pollAndRefresh(state, fakes.ui);
        takeReferenceSnapshot(state);
    }
    ~PollRig() {
        if (state.link) closeBoardLink(*state.link);
    }
    PollRig(const PollRig&) = delete;
    PollRig& operator=(const PollRig&) = delete;

    void scheduledPoll() {
        pollAndRefresh(state, fakes.ui);
        detectBoardLinkChanges(state, fakes.platform);
        detectDigitalChanges(state, fakes.platform);
        detectAnalogChanges(state, fakes.platform);
    }

    fake::FakePlatform fakes;
    TcpTransport transport;
    MonitorState state;
};

}  // namespace torvek::e2e
