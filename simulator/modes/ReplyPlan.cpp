/*
 * Builds the timed pieces of one reply in three steps. shapedBytes picks the bytes the fault lets
 * out, piecesOf spreads them over time, and endAfter decides whether the connection ends;
 * planReply hangs that ending on the last piece. reshapeOnce then reworks the finished pieces for
 * a single one-shot, so a caller applies the fault first and each one-shot on top of it.
 * Everything here works on values, with no sockets or clocks.
 */
#include "simulator/modes/ReplyPlan.h"

#include <algorithm>

namespace torvek::sim {

namespace {

// Only a reply that ends in these two bytes gets its padding placed before them.
constexpr std::string_view kLineEnd = "\r\n";

// Exactly `length` bytes: a longer reply is cut; a shorter one is padded with '#' before its
// line end, so the reply's value still leads and the line end still closes it.
std::string fitToLength(std::string reply, std::size_t length) {
    // Example: "OK\r\n" fitted to 8 gets 4 '#' inserted at position 2, giving "OK####\r\n". Fitted
    // to 2 it is cut to "OK", and the line end is lost.
    if (reply.size() >= length) {
        reply.resize(length);
        return reply;
    }
    const std::size_t padding = length - reply.size();
    const std::size_t at =
        reply.ends_with(kLineEnd) ? reply.size() - kLineEnd.size() : reply.size();
    reply.insert(at, padding, '#');
    return reply;
}

// A command is muted when any listed command matches it; an empty list mutes nothing.
bool muted(const Fault& fault, std::string_view command) {
    return std::any_of(fault.commands.begin(), fault.commands.end(),
                       [&](const std::string& wanted) { return commandMatches(wanted, command); });
}

std::string shapedBytes(const Fault& fault, std::string_view command, const Reply& reply) {
    // delay and split fall through to the default here, because their effect is timing and that is
    // handled in piecesOf.
    switch (fault.kind) {
        case FaultKind::silent:
        case FaultKind::off:
            return {};
        case FaultKind::mute:
            return muted(fault, command) ? std::string() : reply.bytes;
        case FaultKind::reply:
            return fault.bytes;
        case FaultKind::longReply:
            return fitToLength(reply.bytes, fault.number);
        default:
            return reply.bytes;
    }
}

std::vector<PlannedChunk> piecesOf(const Fault& fault, std::string bytes) {
    const std::chrono::milliseconds ms{fault.number};
    // No bytes means no pieces at all. Any ending is added afterwards by endAfterLastChunk as an
    // empty piece.
    if (bytes.empty()) return {};
    if (fault.kind == FaultKind::delay) return {{ms, std::move(bytes)}};
    // Example: "ABCDE" gives "AB" at once and "CDE" `number` ms later. A single byte is never
    // split.
    if (fault.kind == FaultKind::split && bytes.size() >= 2) {
        const std::size_t half = bytes.size() / 2;
        return {{{}, bytes.substr(0, half)}, {ms, bytes.substr(half)}};
    }
    return {{{}, std::move(bytes)}};
}

AfterSend endAfter(const Fault& fault, const Reply& reply, std::uint32_t commandNumber) {
    // A switched-off board resets after every reply, whatever the counts.
    if (fault.kind == FaultKind::off) return AfterSend::reset;
    // commandNumber starts at 1, so "close-after 3" closes after the third command. From
    // endBeforeAnyCommand it is 0, so the count is reached only for N = 0.
    const bool countReached = commandNumber >= fault.number;
    if (fault.kind == FaultKind::resetAfter && countReached) return AfterSend::reset;
    if (fault.kind == FaultKind::closeAfter && countReached) return AfterSend::close;
    return reply.closeAfter ? AfterSend::close : AfterSend::keepOpen;
}

std::vector<PlannedChunk> splitInTwo(std::vector<PlannedChunk> chunks,
                                     std::chrono::milliseconds pause) {
    std::string bytes;
    for (const auto& chunk : chunks)
        bytes += chunk.bytes;
    if (bytes.size() < 2) return chunks;
    const std::size_t half = bytes.size() / 2;
    const auto start = chunks.front().delay;
    return {{start, bytes.substr(0, half)},
            {start + pause, bytes.substr(half), chunks.back().after}};
}

std::vector<PlannedChunk> followedBy(std::vector<PlannedChunk> chunks, std::string bytes) {
    if (chunks.empty()) return {{{}, std::move(bytes)}};
    // The ending moves onto the extra piece so the extra bytes still go out before the connection
    // ends.
    PlannedChunk extra{chunks.back().delay, std::move(bytes), chunks.back().after};
    chunks.back().after = AfterSend::keepOpen;
    chunks.push_back(std::move(extra));
    return chunks;
}

}  // namespace

std::vector<PlannedChunk> planReply(const Fault& fault, std::string_view command,
                                    const Reply& reply, std::uint32_t commandNumber) {
    auto chunks = piecesOf(fault, shapedBytes(fault, command, reply));
    const AfterSend end = endAfter(fault, reply, commandNumber);
    // An ending is attached only when there is one, so a silent reply that keeps the connection
    // open stays an empty plan.
    if (end != AfterSend::keepOpen) endAfterLastChunk(chunks, end);
    return chunks;
}

std::vector<PlannedChunk> reshapeOnce(std::vector<PlannedChunk> chunks, const OneShot& once) {
    // late only shifts delays, so every ending stays on the piece that had it.
    const std::chrono::milliseconds ms{once.number};
    switch (once.kind) {
        case OneShotKind::late:
            for (auto& chunk : chunks)
                chunk.delay += ms;
            return chunks;
        case OneShotKind::split:
            return splitInTwo(std::move(chunks), ms);
        case OneShotKind::extra:
            return followedBy(std::move(chunks), once.bytes);
        default:
            return chunks;
    }
}

void endAfterLastChunk(std::vector<PlannedChunk>& chunks, AfterSend end) {
    // A plan with no pieces gets an empty one to carry the ending.
    if (chunks.empty()) chunks.push_back({});
    // Relies on the enum's order keepOpen < close < reset, so an ending already there is never
    // weakened.
    chunks.back().after = std::max(chunks.back().after, end);
}

AfterSend endBeforeAnyCommand(const Fault& fault) {
    // With command number 0, "off" gives reset and "close-after 0" or "reset-after 0" give their
    // own ending.
    return endAfter(fault, Reply{}, 0);
}

}  // namespace torvek::sim
