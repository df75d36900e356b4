#pragma once
// Polls as the board's replies leave the state, decoded by the program's own decoders, and
// recorded into the history at a time of the test's choosing.

#include <cstdint>
#include <optional>
#include <string>

#include "board/ReplyDecoding.h"
#include "history/PollRecording.h"
#include "state/MonitorState.h"

namespace torvek::test {

// Each reply as the board sent it; none where the exchange failed and the value was kept.
struct BoardReplies {
    std::optional<std::string> status;  // "Getstatus"
    std::optional<std::string> adc1;
    std::optional<std::string> adc2;
    std::optional<std::string> port1;
    std::optional<std::string> port2;
};

inline LatestReply decodeIf(const std::optional<std::string>& reply, auto decode) {
    if (!reply) return LatestReply::missed;
    decode(*reply);
    return LatestReply::received;
}

inline void applyReplies(MonitorState& state, const BoardReplies& replies) {
    const LatestReply relays =
        decodeIf(replies.status, [&](const std::string& r) { decodeRelayOutputs(r, state); });
    for (int i = 0; i < 4; ++i)
        state.outputs[i].latestReply = relays;
    state.analogs[0].latestReply =
        decodeIf(replies.adc1, [&](const std::string& r) { decodeAnalog(r, state.analogs[0]); });
    state.analogs[1].latestReply =
        decodeIf(replies.adc2, [&](const std::string& r) { decodeAnalog(r, state.analogs[1]); });
    state.digitals[0].latestReply =
        decodeIf(replies.port1, [&](const std::string& r) { decodeDigital(r, state.digitals[0]); });
    state.digitals[1].latestReply =
        decodeIf(replies.port2, [&](const std::string& r) { decodeDigital(r, state.digitals[1]); });
}

inline MonitorState stateWithHistory(std::size_t capacity = 16) {
    MonitorState state;
    applyDefaults(state);
    state.history.allocate(capacity);
    return state;
}

// 2012-03-05 14:07:09 in Central European Time.
inline constexpr std::int64_t kFirstPollMs = 1'330'952'829'000;
inline constexpr std::int32_t kCetOffset = 3600;

inline void recordReplies(MonitorState& state, const BoardReplies& replies, std::int64_t epochMs,
                          std::int32_t utcOffsetSeconds = kCetOffset) {
    applyReplies(state, replies);
    state.history.record(pollRecordOf(state, {epochMs, utcOffsetSeconds}));
}

inline const BoardReplies kAllReplied{"S00001001\r\n", "512\r\n", "1023\r\n", "1\r\n", "0\r\n"};
inline const BoardReplies kNoneReplied{};

}  // namespace torvek::test
