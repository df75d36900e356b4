// SdlSound on SDL's device-free drivers: "dummy" plays into nothing, "disk" records to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/Assets.h"
#include "media/WaveFile.h"
#include "platform/sdl/SdlSound.h"

namespace torvek {
namespace {

constexpr std::uint32_t kClickBytes = 1'360;

using Samples = std::vector<std::int16_t>;

Samples clickSamples();

struct AroundTheClick {
    Samples before;
    Samples after;
};

// Waits for something the sound's own thread does; generous, since only the outcome matters.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1'000 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class SdlSoundTest : public ::testing::Test {
protected:
    SdlSoundTest() = default;
    explicit SdlSoundTest(std::chrono::steady_clock::duration linger) : sound(linger) {}

    void SetUp() override {
        // The disk driver announces itself on every open; nothing of that concerns the tests.
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        useDriver("dummy");
    }
    void TearDown() override {
        sound.close();
        if (!recording.empty()) std::remove(recording.c_str());
    }

    static void useDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

    // The disk driver writes what it plays to a file.
    void recordToFile() {
        useDriver("disk");
        recording = ::testing::TempDir() + "click-" + std::to_string(getpid()) + ".raw";
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    }

    void openAndLoadClick() {
        ASSERT_TRUE(sound.open());
        const auto click = media::readWaveFile(clickSoundFile());
        ASSERT_TRUE(click);
        ASSERT_TRUE(sound.load(click->format, click->samples));
    }

    // Once the device has closed: what it played before and after the last whole click.
    std::optional<AroundTheClick> recordingAroundTheClick() {
        if (!eventually([&] { return sound.device() == 0; })) return std::nullopt;
        std::ifstream in(recording, std::ios::binary);
        const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        Samples recorded(bytes.size() / 2);
        std::memcpy(recorded.data(), bytes.data(), recorded.size() * 2);
        const Samples click = clickSamples();
        const auto at = std::find_end(recorded.begin(), recorded.end(), click.begin(), click.end());
        if (at == recorded.end()) return std::nullopt;
        return AroundTheClick{{recorded.begin(), at},
                              {at + static_cast<std::ptrdiff_t>(click.size()), recorded.end()}};
    }

    SdlSound sound;
    std::string recording;
};

// The device stays open from a click until close(), so that a test can look at it in between
// however late it gets to run.
class SdlSoundHeldOpenTest : public SdlSoundTest {
protected:
    SdlSoundHeldOpenTest() : SdlSoundTest(std::chrono::hours(1)) {}
};

Samples clickSamples() {
    const auto data = clickSoundFile().subspan(44);
    std::vector<std::int16_t> samples(data.size() / 2);
    std::memcpy(samples.data(), data.data(), data.size());
    return samples;
}

bool silent(const Samples& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

Samples withoutSilentEnds(const Samples& samples) {
    const auto sounding = [](std::int16_t s) { return s != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), sounding);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
    return first < last ? Samples(first, last) : Samples{};
}

TEST_F(SdlSoundTest, WithoutADeviceEverythingIsQuietlyRefused) {
    useDriver("no-such-driver");
    EXPECT_FALSE(sound.open());
    const auto click = media::readWaveFile(clickSoundFile());
    EXPECT_FALSE(sound.load(click->format, click->samples));
    sound.play();
    EXPECT_EQ(sound.device(), 0u);
    sound.close();
}

// The disk driver starts but cannot open its device where no file can be written. SDL's audio
// ends on a thread of its own after such a trial; the next open starts it afresh.
TEST_F(SdlSoundTest, AnOpenAfterAFailedTrialStartsAfresh) {
    useDriver("disk");
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/click.raw", 1);
    EXPECT_FALSE(sound.open());
    sound.play();
    EXPECT_EQ(sound.deviceOpens(), 0u);
    useDriver("dummy");
    openAndLoadClick();
    sound.play();
    EXPECT_EQ(sound.deviceOpens(), 1u);
}

TEST_F(SdlSoundTest, RefusesSamplesItCannotPlay) {
    ASSERT_TRUE(sound.open());
    const std::vector<std::uint8_t> bytes(12);
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_FALSE(sound.load({1, 22'050, 24}, all));
    EXPECT_FALSE(sound.load({0, 22'050, 16}, all));
    EXPECT_FALSE(sound.load({1, 0, 16}, all));
    EXPECT_FALSE(sound.load({1, 22'050, 16}, all.first(0)));
    EXPECT_FALSE(sound.load({1, 22'050, 16}, all.first(11)));  // half a sample
    EXPECT_TRUE(sound.load({2, 8'000, 8}, all));
}

TEST_F(SdlSoundTest, PlayWithoutASoundDoesNothing) {
    ASSERT_TRUE(sound.open());
    sound.play();
    EXPECT_EQ(sound.deviceOpens(), 0u);
}

TEST_F(SdlSoundTest, OpensTheDeviceForAClickAndClosesItAfterwards) {
    openAndLoadClick();
    EXPECT_EQ(sound.device(), 0u);  // nothing runs at rest
    sound.play();
    EXPECT_EQ(sound.deviceOpens(), 1u);
    EXPECT_TRUE(eventually([&] { return sound.device() == 0; }));
    sound.play();  // and again for the next click
    EXPECT_EQ(sound.deviceOpens(), 2u);
}

TEST_F(SdlSoundHeldOpenTest, AClickSoonAfterPlaysOnTheDeviceStillOpen) {
    openAndLoadClick();
    sound.play();
    const auto device = sound.device();
    EXPECT_NE(device, 0u);
    sound.play();
    EXPECT_EQ(sound.device(), device);
    EXPECT_EQ(sound.deviceOpens(), 1u);
}

TEST_F(SdlSoundTest, PlaysInARowNeverQueueMoreThanOneClick) {
    openAndLoadClick();
    for (int i = 0; i < 3; ++i) {
        sound.play();
        EXPECT_LE(sound.queuedBytes(), kClickBytes);
    }
}

// What the device holds may be asked from any thread, while clicks play and the closer thread
// closes the device after them (ThreadSanitizer watches the overlap). The watcher keeps looking
// throughout; the test waits for a look it knows was taken after the plays, and for one taken
// after the closer closed the device, and holds each to what it must see.
TEST_F(SdlSoundTest, AnotherThreadMayWatchTheDeviceWhileClicksPlay) {
    openAndLoadClick();
    std::atomic<std::uint32_t> mostQueued = 0;
    std::atomic<SDL_AudioDeviceID> lastDevice = 0;
    std::atomic<std::uint32_t> lastQueued = 0;
    std::atomic<int> looks = 0;
    std::jthread watcher([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const std::uint32_t queued = sound.queuedBytes();
            mostQueued = std::max(mostQueued.load(), queued);
            lastQueued = queued;
            lastDevice = sound.device();
            ++looks;
        }
    });
    // The next whole look the watcher takes from now on.
    const auto aLookFromNow = [&] {
        const int seen = looks;
        return eventually([&] { return looks > seen + 1; });
    };
    ASSERT_TRUE(aLookFromNow()) << "the watcher never looked";
    for (int i = 0; i < 3; ++i)
        sound.play();
    ASSERT_TRUE(aLookFromNow());
    EXPECT_LE(mostQueued.load(), kClickBytes) << "more than one click queued at a look";
    ASSERT_TRUE(eventually([&] { return sound.device() == 0; })) << "the device never closed";
    ASSERT_TRUE(aLookFromNow());
    EXPECT_EQ(lastDevice.load(), 0u) << "the watcher did not see the closer's close";
    EXPECT_EQ(lastQueued.load(), 0u);
    watcher.request_stop();
}

// With the device locked, SDL feeds it nothing from the queue, so what the plays leave queued
// does not depend on how the threads are scheduled. Two plays under the lock: had the first
// click been played through before the lock, an appending play would still leave two.
// Holding SDL's lock across a play takes the two locks in the reverse of the sound's own order;
// tests/tsan.supp names this function for that.
std::uint32_t queuedAfterTwoPlaysUnderSdlsLock(SdlSound& sound, SDL_AudioDeviceID device) {
    SDL_LockAudioDevice(device);
    sound.play();
    sound.play();
    const auto queued = sound.queuedBytes();
    SDL_UnlockAudioDevice(device);
    return queued;
}

TEST_F(SdlSoundHeldOpenTest, ARestartReplacesTheClickThatIsWaiting) {
    openAndLoadClick();
    sound.play();  // opens the device
    const auto device = sound.device();
    ASSERT_NE(device, 0u);
    EXPECT_EQ(queuedAfterTwoPlaysUnderSdlsLock(sound, device), kClickBytes);
}

TEST_F(SdlSoundTest, PlaysTheClickSampleForSample) {
    recordToFile();
    openAndLoadClick();
    sound.play();
    const auto recorded = recordingAroundTheClick();
    ASSERT_TRUE(recorded) << "the click is not in the recording";
    EXPECT_TRUE(silent(recorded->before));
    EXPECT_TRUE(silent(recorded->after));
}

// Two plays in a row: whatever of the first was already played is cut off (all of it, when the
// second play came late), the second follows whole, and nowhere do the two sound on top of each
// other.
TEST_F(SdlSoundTest, ASecondPlayRestartsTheClickInsteadOfOverlapping) {
    recordToFile();
    openAndLoadClick();
    sound.play();
    sound.play();
    const auto recorded = recordingAroundTheClick();
    ASSERT_TRUE(recorded) << "the restarted click is not in the recording whole";
    EXPECT_TRUE(silent(recorded->after));
    // Before it: at most a beginning of the first click, with silence around it.
    const auto cut = withoutSilentEnds(recorded->before);
    const auto click = withoutSilentEnds(clickSamples());
    ASSERT_LE(cut.size(), click.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), click.begin()));
}

TEST_F(SdlSoundTest, CloseWhileAClickSoundsEndsEverything) {
    openAndLoadClick();
    sound.play();
    sound.close();
    EXPECT_EQ(sound.device(), 0u);
    sound.play();
    EXPECT_EQ(sound.device(), 0u);
    sound.close();
}

}  // namespace
}  // namespace torvek
