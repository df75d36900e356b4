#include "app/Shutdown.h"

#include <optional>

#include "board/LinkOperations.h"
#include "media/Media.h"

namespace torvek {

namespace {

// The probe, and the link when the end sequence has not closed it already.
void closeOpenLinks(MonitorState& state) {
    for (std::optional<BoardLink>* link : {&state.probeLink, &state.link}) {
        if (*link) closeBoardLink(**link);
        link->reset();
    }
}

}  // namespace

void shutdown(MonitorState& state, Platform& platform) {
    releaseSound(state, platform.sound);
    if (state.socketLayerStarted) {
        closeOpenLinks(state);
        stopSocketLayer();
        state.socketLayerStarted = false;
    }
    platform.ui.removeTooltips();
    platform.ui.closeAllWindows();
    releasePicture(state, platform.ui);
    platform.process.endProcess(0);
}

}  // namespace torvek
