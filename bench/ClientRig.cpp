/*
 * Builds the client in start-up's order: the simulator starts first so its port exists for the
 * link, then buffers, defaults, media, the socket layer, the stream link, the main window, one
 * poll and a display refresh. The destructor undoes the link, the windows and the simulator.
 */
#include "bench/ClientRig.h"

#include <QCoreApplication>
#include <stdexcept>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "board/LinkOperations.h"
#include "media/Assets.h"
#include "media/Media.h"

namespace torvek::bench {

ClientRig::ClientRig() : ui(programIconFile()) {
    simulator.start();
    allocateExchangeBuffers(state);
    applyDefaults(state);
    loadMedia(state, platform);
    state.socketLayerStarted = startSocketLayer();
    state.link = openBoardLink(transport, "127.0.0.1", simulator.port(), LinkKind::stream);
    // Every timed step needs the stream link, so a rig without one is never constructed.
    if (!state.link) throw std::runtime_error("no link to the simulator");
    buildMainWindow(state, platform);
    // Slider position 10 and 10'000 ms agree, since the interval is the position times 1000.
    ui.setSliderPosition(control::intervalSlider, 10);
    state.settings.pollIntervalMs = 10'000;
    pollBoard(state);
    refreshDisplay(state, ui);
    processPendingEvents();
}

ClientRig::~ClientRig() {
    if (state.link) closeBoardLink(*state.link);
    state.link.reset();
    ui.closeAllWindows();
    simulator.stop();
}

void ClientRig::processPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

namespace {

int& afterChoosingPlatform(int& argc) {
    // This runs before QApplication is constructed, so the choice takes effect, and a platform set
    // outside is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

}  // namespace

BenchApplication::BenchApplication(char** argv)
    : application_(afterChoosingPlatform(argc_), argv) {}

}  // namespace torvek::bench
