#pragma once
// The click through SDL2's audio. An open SDL output runs a thread that feeds it silence, so the
// device is opened for each click and closed again shortly after the click has played; the
// program costs nothing at rest. The driver is SDL's choice, or SDL_AUDIODRIVER's.
//
// open, load, play and close belong to one thread: the one that starts SDL's audio, which SDL
// wants on the main thread. device(), queuedBytes() and deviceOpens() may be asked from any
// thread. SDL lets a device be queued to, locked and closed from any thread but opens and closes
// devices in one table without a lock of its own, so ours orders them: the closer thread closes
// the device after its linger under mutex_, and the trial thread of open() is joined before the
// next call into SDL.

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/SoundOutput.h"

namespace torvek {

class SdlSound : public SoundOutput {
public:
    // How long the device stays open after a click should have ended, so that its last buffer is
    // heard and a click that follows soon needs no new open.
    static constexpr std::chrono::milliseconds kLinger{250};

    explicit SdlSound(std::chrono::steady_clock::duration linger = kLinger) : linger_(linger) {}
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound() override;

    // Starts SDL's audio and checks that a device can be opened; false, silently, otherwise.
    bool open() override;
    bool load(const PcmFormat& format, std::span<const std::uint8_t> samples) override;
    void play() override;
    void close() override;

    // What the device holds right now, for tests and measurements: its SDL id (0 while closed)
    // and the bytes still queued for it. The device may close on its own at any moment after a
    // click; how often a click had to open it is counted, and that count only grows.
    SDL_AudioDeviceID device() const;
    std::uint32_t queuedBytes() const;
    std::uint64_t deviceOpens() const;

private:
    using Clock = std::chrono::steady_clock;

    bool started() const { return closer_.joinable(); }
    void closeDeviceWhenQuiet(const std::stop_token& stop);  // the closer thread
    // Waits for the trial of open() to be cleaned up; every later call into SDL comes after it.
    // load() needs no wait: it touches SDL only for a device that a play has opened.
    void finishTrial();
    void closeDevice();  // with mutex_ held
    bool openDevice();   // with mutex_ held

    const Clock::duration linger_;

    // The owning thread's own.
    std::vector<std::uint8_t> samples_;
    SDL_AudioSpec spec_{};
    Clock::duration clickLength_{};

    // Shared with the closer thread and with whoever asks what the device holds.
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    SDL_AudioDeviceID device_ = 0;
    std::uint64_t deviceOpens_ = 0;
    Clock::time_point closeAt_{};

    // Last, so that both threads end before anything they use goes away. SDL's audio is up
    // exactly while the closer runs.
    std::jthread trial_;  // closes the trial device, or ends SDL's audio when none opened
    std::jthread closer_;
};

}  // namespace torvek
