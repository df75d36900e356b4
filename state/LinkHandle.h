#pragma once
// The link as the state holds it: which kind it is and its socket. board/ opens, uses and
// closes it; this type stays the one place that says what a link is.

#include <cstdint>

namespace torvek {

enum class LinkKind { stream, datagram };

struct BoardLink {
    LinkKind kind = LinkKind::stream;
    int socketHandle = -1;
    std::uint32_t remoteAddress = 0;  // datagram links: network byte order
    std::uint16_t remotePort = 0;     // datagram links
};

}  // namespace torvek
