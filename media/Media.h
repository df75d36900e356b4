#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void loadMedia(MonitorState& state, Platform& platform);
void drawBoardPicture(MonitorState& state, Windowing& ui);
void playClickSound(MonitorState& state, SoundOutput& sound);
// Called by shutdown: the sound and its output first, the picture later.
void releaseSound(MonitorState& state, SoundOutput& sound);
void releasePicture(MonitorState& state, Windowing& ui);

}  // namespace torvek
