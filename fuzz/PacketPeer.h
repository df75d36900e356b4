#pragma once
// A board on the other end of a local socket pair, without any network. Sequenced packets keep
// each reply one receive, as the board's replies are on a quiet link, and each command one packet.

#include <string>
#include <string_view>
#include <vector>

#include "board/BoardLink.h"

namespace torvek::fuzz {

class PacketPeer {
public:
    PacketPeer();
    ~PacketPeer();
    PacketPeer(const PacketPeer&) = delete;
    PacketPeer& operator=(const PacketPeer&) = delete;

    // The client's end, to put into the state.
    BoardLink link() const { return {LinkKind::stream, clientSocket_, 0, 0}; }
    // Queued before the client asks, so its wait for a reply ends at once.
    void queueReply(std::string_view bytes);
    // Every packet the client has sent since the last call.
    std::vector<std::string> takeCommands();
    // Replies the client did not take, so the next run starts clean.
    void dropUnreadReplies();

private:
    int clientSocket_ = -1;
    int boardSocket_ = -1;
};

}  // namespace torvek::fuzz
