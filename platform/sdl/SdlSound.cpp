#include "platform/sdl/SdlSound.h"

#include "platform/sdl/QuietAlsa.h"

namespace torvek {
namespace {

// About 12 ms of buffer at 22,050 Hz: a click starts promptly and a restart cuts in quickly.
constexpr Uint16 kBufferFrames = 256;

SDL_AudioSpec specFor(const PcmFormat& format) {
    SDL_AudioSpec audio{};
    audio.freq = format.samplesPerSecond;
    audio.format = format.bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
    audio.channels = static_cast<Uint8>(format.channels);
    audio.samples = kBufferFrames;
    return audio;  // no callback: the samples are queued
}

std::size_t frameBytes(const PcmFormat& format) {
    return static_cast<std::size_t>(format.channels * (format.bitsPerSample / 8));
}

bool playable(const PcmFormat& format, std::size_t bytes) {
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.channels < 1 || format.channels > 8 || format.samplesPerSecond <= 0) return false;
    return bytes > 0 && bytes % frameBytes(format) == 0 && bytes <= SDL_MAX_UINT32;
}

}  // namespace

SdlSound::~SdlSound() {
    close();
}

bool SdlSound::open() {
    if (started()) return true;
    finishTrial();  // an earlier open that failed may still be ending SDL's audio
    silenceAlsaDiagnostics();
    // SDL would otherwise take SIGINT and SIGTERM for an event queue nobody reads, and the
    // program would no longer end on a logout, a shutdown or a plain kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // One trial open, so that a missing device shows now and not at the first click.
    SDL_AudioSpec trial = specFor({1, 22050, 16});
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &trial, nullptr, 0);
    // Closing the trial device waits for its last buffers, and ending SDL's audio waits for
    // the ALSA driver's device watch, which wakes only every 100 ms: together up to a tenth
    // of a second that start-up need not wait for. The next call into SDL waits instead.
    trial_ = std::jthread([id] {
        if (id != 0) {
            SDL_CloseAudioDevice(id);
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    });
    if (id == 0) return false;
    closer_ = std::jthread([this](const std::stop_token& stop) { closeDeviceWhenQuiet(stop); });
    return true;
}

bool SdlSound::load(const PcmFormat& format, std::span<const std::uint8_t> samples) {
    {
        std::lock_guard lock(mutex_);
        closeDevice();  // it may be open for the previous sound's format
    }
    samples_.clear();
    if (!started() || !playable(format, samples.size())) return false;
    samples_.assign(samples.begin(), samples.end());
    spec_ = specFor(format);
    const auto frames = samples.size() / frameBytes(format);
    clickLength_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / format.samplesPerSecond));
    return true;
}

void SdlSound::play() {
    finishTrial();
    if (samples_.empty()) return;
    std::lock_guard lock(mutex_);
    if (!openDevice()) return;
    // Whatever is left of a click still sounding is dropped, so plays never overlap or queue.
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size())) != 0) return;
    SDL_PauseAudioDevice(device_, 0);
    closeAt_ = Clock::now() + clickLength_ + linger_;
    wake_.notify_one();
}

void SdlSound::close() {
    finishTrial();
    if (!started()) return;
    closer_.request_stop();
    closer_.join();
    {
        std::lock_guard lock(mutex_);
        closeDevice();
    }
    samples_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID SdlSound::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

std::uint32_t SdlSound::queuedBytes() const {
    std::lock_guard lock(mutex_);
    return device_ == 0 ? 0 : SDL_GetQueuedAudioSize(device_);
}

std::uint64_t SdlSound::deviceOpens() const {
    std::lock_guard lock(mutex_);
    return deviceOpens_;
}

void SdlSound::finishTrial() {
    if (trial_.joinable()) trial_.join();
}

bool SdlSound::openDevice() {
    if (device_ != 0) return true;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
    if (device_ == 0) return false;
    ++deviceOpens_;
    return true;
}

void SdlSound::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

// Sleeps while no device is open, then until the click and its linger are over; a play moves
// that moment on. A stop request wakes every wait.
void SdlSound::closeDeviceWhenQuiet(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const Clock::time_point closeAt = closeAt_;  // the wait reads its end unlocked
        if (device_ == 0) {
            wake_.wait(lock, stop, [&] { return device_ != 0; });
        } else if (Clock::now() < closeAt) {
            wake_.wait_until(lock, stop, closeAt, [&] { return device_ == 0; });
        } else if (SDL_GetQueuedAudioSize(device_) > 0) {
            closeAt_ = Clock::now() + linger_;  // a slow device has not played it all yet
        } else {
            closeDevice();
        }
    }
}

}  // namespace torvek
