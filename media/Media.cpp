#include "media/Media.h"

#include "media/Assets.h"
#include "media/BitmapFile.h"
#include "media/WaveFile.h"

namespace torvek {
namespace {

constexpr int kPictureX = 20;
constexpr int kPictureY = 390;
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 160;

// The decoder only ever sees a bitmap whose header and rows we have checked, and only one of
// the size the main window leaves room for.
bool loadBoardPicture(Windowing& ui) {
    const auto picture = boardPictureFile();
    const auto size = media::readBitmapHeader(picture);
    if (!size || size->width != kPictureWidth || size->height != kPictureHeight) return false;
    return ui.loadPicture(picture);
}

void loadClickSound(SoundOutput& sound) {
    if (const auto click = media::readWaveFile(clickSoundFile())) {
        sound.load(click->format, click->samples);
    }
}

}  // namespace

// Every failure here is silent: no picture, or no click, and the program runs on the same.
void loadMedia(MonitorState& state, Platform& platform) {
    state.pictureLoaded = loadBoardPicture(platform.ui);
    if (!platform.sound.open()) return;
    if (state.settings.soundEnabled != 1) return;
    state.settings.soundLoaded = 1;  // stays set even if the click cannot be prepared
    loadClickSound(platform.sound);
}

void drawBoardPicture(MonitorState& state, Windowing& ui) {
    if (state.pictureLoaded) ui.drawPicture(WindowId::Main, kPictureX, kPictureY);
}

void playClickSound(MonitorState& state, SoundOutput& sound) {
    if (state.settings.soundLoaded != 1 || state.settings.soundEnabled != 1) return;
    sound.play();
}

void releaseSound(MonitorState&, SoundOutput& sound) {
    sound.close();
}

void releasePicture(MonitorState& state, Windowing& ui) {
    ui.releasePicture();
    state.pictureLoaded = false;
}

}  // namespace torvek
