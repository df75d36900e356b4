/*
 * Turns the monitor state after a poll's decoding into one PollRecord and appends it to the
 * history. A switch's value comes from comparing its status text with its two configured words. An
 * analog value copies the display text and parses volts from it. Whether an analog value counts as
 * kept depends on the newest stored record, so records have to be added in poll order, as
 * recordPoll does.
 */
#include "history/PollRecording.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "state/NumberText.h"

namespace torvek {

namespace {

// A status that is neither of its two words has never been set by a reply.
SwitchSample switchSample(const Text& status, const Text& oneText, const Text& zeroText,
                          LatestReply latestReply) {
    // For example, a relay status equal to relayClosedText stores 1, current if the latest reply
    // arrived and kept otherwise.
    if (status != oneText && status != zeroText) return {};
    return {static_cast<std::uint8_t>(status == oneText ? 1 : 0),
            latestReply == LatestReply::received ? Reading::current : Reading::kept};
}

// A kept analog value is one only when an earlier poll read it: until the first reply the
// display holds its start text.
Reading analogReading(LatestReply latestReply, Reading before) {
    if (latestReply == LatestReply::received) return Reading::current;
    // With no reply, a value once read stays kept poll after poll, and an unread one stays none
    // until a reply comes.
    return before == Reading::none ? Reading::none : Reading::kept;
}

AnalogSample analogSample(const AnalogChannel& input, Reading before) {
    AnalogSample sample;
    sample.reading = analogReading(input.latestReply, before);
    if (sample.reading == Reading::none) return sample;
    sample.raw = textToInteger(input.raw);
    // The display text is cut to the sample's fixed buffer, and displayLength records how much of
    // it is used.
    const std::size_t length = std::min(input.display.size(), sample.display.size());
    std::copy_n(input.display.begin(), length, sample.display.begin());
    sample.displayLength = static_cast<std::uint8_t>(length);
    // The volts are parsed from a copy with a decimal point, so display keeps the window's comma
    // for the readout.
    std::array<char, sizeof(sample.display)> pointed = sample.display;
    std::replace(pointed.begin(), pointed.end(), ',', '.');  // the window's decimal comma
    sample.volts = textToNumber(std::string_view(pointed.data(), length));
    return sample;
}

}  // namespace

PollRecord pollRecordOf(const MonitorState& state, const WallTime& end) {
    PollRecord poll;
    poll.epochMs = end.epochMs;
    poll.utcOffsetSeconds = end.utcOffsetSeconds;
    const MonitorSettings& settings = state.settings;
    for (std::size_t i = 0; i < poll.relays.size(); ++i) {
        const OutputChannel& relay = state.outputs[i];
        poll.relays[i] = switchSample(relay.status, settings.relayClosedText,
                                      settings.relayOpenText, relay.latestReply);
    }
    const PollHistory& history = state.history;
    for (std::size_t i = 0; i < poll.analogs.size(); ++i) {
        // The previous reading comes from the newest stored record, so this call must come before
        // the new record is stored.
        const Reading before =
            history.empty() ? Reading::none : history.newest().analogs[i].reading;
        poll.analogs[i] = analogSample(state.analogs[i], before);
    }
    for (std::size_t i = 0; i < poll.digitals.size(); ++i) {
        const DigitalChannel& input = state.digitals[i];
        poll.digitals[i] =
            switchSample(input.status, input.openText, input.closedText, input.latestReply);
    }
    return poll;
}

void recordPoll(MonitorState& state, Platform& platform) {
    // The record is stored before the history window is told, so the window finds the new poll
    // when it reads.
    state.history.record(pollRecordOf(state, platform.clock.wallTime()));
    platform.history.pollRecorded();
}

}  // namespace torvek
