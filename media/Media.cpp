// Placeholder: being written.
#include "media/Media.h"
namespace torvek {
void loadMedia(MonitorState&, Platform&) {}
void drawBoardPicture(MonitorState&, Windowing&) {}
void playClickSound(MonitorState&, SoundOutput&) {}
void releaseSound(MonitorState&, SoundOutput&) {}
void releasePicture(MonitorState&, Windowing&) {}
}  // namespace torvek
