// loadMedia, drawBoardPicture, playClickSound and the release, through the fakes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "media/Assets.h"
#include "media/Media.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

// Where one drawPicture call put the picture; PictureWindowing records one per call, in call
// order.
struct Placement {
    WindowId window;
    int x;
    int y;
};

// The windowing fake, also remembering where the picture went and able to fail decoding it.
class PictureWindowing : public fake::FakeWindowing {
public:
    // Set to false to make loadPicture fail, as a picture that does not decode would.
    bool decodes = true;
    std::vector<Placement> draws;

    // The base is called first whatever decodes says, so the base fake still records the load even
    // when the result is then forced to false.
    bool loadPicture(std::span<const std::uint8_t> file) override {
        return FakeWindowing::loadPicture(file) && decodes;
    }
    void drawPicture(WindowId window, int x, int y) override {
        FakeWindowing::drawPicture(window, x, y);
        draws.push_back({window, x, y});
    }
};

// The sound fake, able to refuse the click as an output might.
class RefusingSound : public fake::FakeSound {
public:
    bool accepts = true;
    // The base fake records the format and samples first, which is why sound.format is set even
    // when the click is refused; the fake's loaded flag and the result then both follow accepts.
    bool load(const PcmFormat& format, std::span<const std::uint8_t> samples) override {
        FakeSound::load(format, samples);
        return loaded = accepts;
    }
};

class MediaTest : public ::testing::Test {
protected:
    // Buffers are allocated before the defaults are applied. Tests that never set soundEnabled,
    // such as LoadsThePictureAndTheClick, rely on these defaults letting the click load.
    MediaTest() {
        allocateExchangeBuffers(state);
        applyDefaults(state);
    }

    // Two plays, so a row's expected count tells whether each play went through (2) or none did
    // (0).
    void playTwice() {
        playClickSound(state, sound);
        playClickSound(state, sound);
    }

    MonitorState state;
    PictureWindowing ui;
    fake::FakeClock clock;
    RefusingSound sound;
    fake::FakeProcess process;
    fake::FakeTransport transport;
    fake::InlineWorker worker;
    fake::FakeDesktopNotifier desktop;
    fake::FakeJournal journal;
    // Declared after the fakes it refers to, because members are built in declaration order.
    Platform platform{ui, clock, sound, process, transport, worker, desktop, journal};
};

TEST_F(MediaTest, LoadsThePictureAndTheClick) {
    loadMedia(state, platform);
    EXPECT_TRUE(state.pictureLoaded);
    EXPECT_TRUE(ui.pictureLoaded);
    EXPECT_TRUE(sound.isOpen);
    EXPECT_EQ(state.settings.soundLoaded, 1);
    ASSERT_TRUE(sound.format);
    EXPECT_EQ(sound.format->channels, 1);
    EXPECT_EQ(sound.format->samplesPerSecond, 22'050);
    EXPECT_EQ(sound.format->bitsPerSample, 16);
    const auto click = clickSoundFile();
    // The first 44 bytes are the click file's header; the output is handed only the samples after
    // it.
    EXPECT_EQ(sound.samples, std::vector<std::uint8_t>(click.begin() + 44, click.end()));
    EXPECT_EQ(sound.plays, 0);  // loading does not click
}

TEST_F(MediaTest, DrawsThePictureUnscaledAt20By390OfTheMainWindowEachTime) {
    loadMedia(state, platform);
    drawBoardPicture(state, ui);
    drawBoardPicture(state, ui);
    ASSERT_EQ(ui.draws.size(), 2u);
    for (const Placement& p : ui.draws) {
        EXPECT_EQ(p.window, WindowId::Main);
        EXPECT_EQ(p.x, 20);
        EXPECT_EQ(p.y, 390);
    }
}

TEST_F(MediaTest, APictureThatDoesNotDecodeIsNeverDrawn) {
    ui.decodes = false;
    loadMedia(state, platform);
    EXPECT_FALSE(state.pictureLoaded);
    drawBoardPicture(state, ui);
    EXPECT_TRUE(ui.draws.empty());
    EXPECT_EQ(state.settings.soundLoaded, 1);  // the sound does not depend on it
}

struct SoundCase {
    std::string name;
    std::int32_t soundEnabled;
    bool outputOpens;
    bool clickLoads;
    std::int32_t soundLoaded;  // expected
    bool loadTried;            // expected
    int plays;                 // expected after two plays
};

void PrintTo(const SoundCase& row, std::ostream* out) {
    *out << row.name;
}

// Each SoundCase row runs the whole MediaTest fixture with its own flags.
class MediaSound : public MediaTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MediaSound, ClicksOnlyWhenLoadedAndEnabled) {
    const SoundCase& c = GetParam();
    state.settings.soundEnabled = c.soundEnabled;
    sound.openSucceeds = c.outputOpens;
    sound.accepts = c.clickLoads;
    loadMedia(state, platform);
    EXPECT_EQ(state.settings.soundLoaded, c.soundLoaded);
    // format is set only when load was called, so this tells whether the click was offered to the
    // output at all.
    EXPECT_EQ(sound.format.has_value(), c.loadTried);
    playTwice();
    EXPECT_EQ(sound.plays, c.plays);
    // Whatever became of the sound, the run goes on silently: nothing shown, picture in place.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(state.pictureLoaded);
}

// The rows show that only soundEnabled equal to 1 enables sound (2 does not), that an output that
// fails to open gets no load and no plays, and that soundLoaded stays 1 when the output refuses
// the click.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaSound,
    ::testing::Values(SoundCase{"Normal", 1, true, true, 1, true, 2},
                      SoundCase{"SoundDisabled", 0, true, true, 0, false, 0},
                      SoundCase{"FlagCountsOnlyAsOne", 2, true, true, 0, false, 0},
                      SoundCase{"NoSoundOutput", 1, false, true, 0, false, 0},
                      SoundCase{"NoOutputAndDisabled", 0, false, true, 0, false, 0},
                      // The output decides that an unloaded click stays silent.
                      SoundCase{"ClickNotLoadedStillCountsAsLoaded", 1, true, false, 1, true, 2}),
    [](const auto& info) { return info.param.name; });

// Each flag is turned off on its own after a good load, and neither play may sound, so both flags
// must be checked on every call and not only at load time.
TEST_F(MediaTest, PlayChecksTheFlagsEachTime) {
    loadMedia(state, platform);
    state.settings.soundEnabled = 0;
    playClickSound(state, sound);
    state.settings.soundEnabled = 1;
    state.settings.soundLoaded = 0;
    playClickSound(state, sound);
    EXPECT_EQ(sound.plays, 0);
}

// With only the constructor's state, playing and drawing before loadMedia must both do nothing.
TEST_F(MediaTest, NothingPlaysOrDrawsBeforeLoading) {
    playTwice();
    drawBoardPicture(state, ui);
    EXPECT_EQ(sound.plays, 0);
    EXPECT_TRUE(ui.draws.empty());
}

TEST_F(MediaTest, ReleaseClosesTheSoundAndDropsThePicture) {
    loadMedia(state, platform);
    releaseSound(state, sound);
    EXPECT_EQ(sound.closes, 1);
    EXPECT_FALSE(sound.isOpen);
    releasePicture(state, ui);
    EXPECT_FALSE(ui.pictureLoaded);
    EXPECT_FALSE(state.pictureLoaded);
    // After releasePicture has cleared state.pictureLoaded, drawBoardPicture must draw nothing.
    drawBoardPicture(state, ui);
    EXPECT_TRUE(ui.draws.empty());
}

}  // namespace
}  // namespace torvek
