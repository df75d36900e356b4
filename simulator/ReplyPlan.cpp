/*
 * Turns a fault and a board reply into timed chunks. shapedBytes picks the bytes: none, the
 * fault's own, the reply fitted to a length, or the reply unchanged. piecesOf cuts them into one
 * or two timed pieces. endAfter decides whether the connection stays open, closes or resets, and
 * planReply puts that ending on the last chunk, adding an empty chunk when no bytes go out so the
 * ending is still carried.
 */
#include "simulator/ReplyPlan.h"

namespace torvek::sim {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Exactly `length` bytes: a longer reply is cut; a shorter one is padded with '#' before its
// line end, so the reply's value still leads and the line end still closes it.
std::string fitToLength(std::string reply, std::size_t length) {
    // A reply at least `length` long is simply cut, so its line end can be lost.
    if (reply.size() >= length) {
        reply.resize(length);
        return reply;
    }
    const std::size_t padding = length - reply.size();
    // Padding goes before a closing CRLF: "ACK\r\n" fitted to 8 becomes "ACK###\r\n".
    const std::size_t at =
        reply.ends_with(kLineEnd) ? reply.size() - kLineEnd.size() : reply.size();
    reply.insert(at, padding, '#');
    return reply;
}

std::string shapedBytes(const Fault& fault, const Reply& reply) {
    switch (fault.kind) {
        case FaultKind::silent:
            return {};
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
    if (bytes.empty()) return {};
    if (fault.kind == FaultKind::delay) return {{ms, std::move(bytes)}};
    if (fault.kind == FaultKind::split && bytes.size() >= 2) {
        // An odd size puts the extra byte in the second piece, so 5 bytes go out as 2 then 3, and
        // only the second piece waits.
        const std::size_t half = bytes.size() / 2;
        return {{{}, bytes.substr(0, half)}, {ms, bytes.substr(half)}};
    }
    return {{{}, std::move(bytes)}};
}

AfterSend endAfter(const Fault& fault, const Reply& reply, std::uint32_t commandNumber) {
    // With a count of 3, commands 1 and 2 keep the connection and command 3 or any later one ends
    // it.
    const bool countReached = commandNumber >= fault.number;
    if (fault.kind == FaultKind::resetAfter && countReached) return AfterSend::reset;
    if (fault.kind == FaultKind::closeAfter && countReached) return AfterSend::close;
    return reply.closeAfter ? AfterSend::close : AfterSend::keepOpen;
}

}  // namespace

std::vector<PlannedChunk> planReply(const Fault& fault, const Reply& reply,
                                    std::uint32_t commandNumber) {
    auto chunks = piecesOf(fault, shapedBytes(fault, reply));
    const AfterSend end = endAfter(fault, reply, commandNumber);
    if (end == AfterSend::keepOpen) return chunks;
    if (chunks.empty()) chunks.push_back({});
    chunks.back().after = end;
    return chunks;
}

AfterSend endBeforeAnyCommand(const Fault& fault) {
    // With command number 0 and an empty Reply, only a close-after or reset-after whose count is
    // already reached ends the connection; every other fault keeps it open.
    return endAfter(fault, Reply{}, 0);
}

}  // namespace torvek::sim
