/*
 * Stands in for the board with a local sequenced-packet socket pair: the board end queues replies
 * and collects commands, and the client end is what the link uses. Draining never blocks, so each
 * call returns at once with whatever packets are already waiting.
 */
#include "fuzz/PacketPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "fuzz/FuzzCheck.h"

namespace torvek::fuzz {

namespace {

std::vector<std::string> drain(int socket) {
    static std::vector<char> packet(64 * 1024);  // more than any packet of ours
    std::vector<std::string> packets;
    while (true) {
        // Each receive takes exactly one whole packet; a negative result, such as nothing left
        // queued, ends the drain.
        const ssize_t n = ::recv(socket, packet.data(), packet.size(), MSG_DONTWAIT);
        if (n < 0) return packets;
        packets.emplace_back(packet.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

PacketPeer::PacketPeer() {
    int sockets[2];
    FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets) == 0);
    clientSocket_ = sockets[0];
    boardSocket_ = sockets[1];
}

PacketPeer::~PacketPeer() {
    ::close(clientSocket_);
    ::close(boardSocket_);
}

void PacketPeer::queueReply(std::string_view bytes) {
    // The reply must go out as one complete packet, or the run aborts.
    FUZZ_CHECK(::send(boardSocket_, bytes.data(), bytes.size(), MSG_DONTWAIT) ==
               static_cast<ssize_t>(bytes.size()));
}

std::vector<std::string> PacketPeer::takeCommands() {
    return drain(boardSocket_);
}

void PacketPeer::dropUnreadReplies() {
    drain(clientSocket_);
}

}  // namespace torvek::fuzz
