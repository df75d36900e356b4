#pragma once
// A stream link through the real TCP transport to a scripted peer on 127.0.0.1, closed when
// the test ends.

#include <gtest/gtest.h>

#include <optional>

#include "board/LinkOperations.h"
#include "platform/system/TcpTransport.h"
#include "tests/support/BoardPeer.h"

namespace torvek::test {

class LinkToPeer : public ::testing::Test {
protected:
    void connect() {
        link = openBoardLink(transport, "127.0.0.1", peer.port(), LinkKind::stream);
        ASSERT_TRUE(link.has_value());
    }
    void TearDown() override {
        if (link) closeBoardLink(*link);
    }
    // The program's exchange: stale bytes out, the command, its one reply into buffer.
    int exchange(std::string_view command, ExchangeBuffer& buffer, int maxBytes,
                 int waitMs = kReplyWaitMs) {
        return exchangeWithBoard(*link, command, buffer, maxBytes, {.replyWaitMs = waitMs});
    }

    BoardPeer peer;
    TcpTransport transport;
    std::optional<BoardLink> link;
};

}  // namespace torvek::test
