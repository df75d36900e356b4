#include "board/BoardLink.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace torvek {

namespace {

sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    return peer;
}

// A connect interrupted by a signal goes on in the background; wait for its outcome.
bool connectBlocking(int socket, const sockaddr_in& peer) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    if (errno != EINTR) return false;
    pollfd writable{socket, POLLOUT, 0};
    while (::poll(&writable, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool makeNonBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::optional<BoardLink> openStream(int socket, std::uint32_t address, std::uint16_t port) {
    if (!connectBlocking(socket, socketAddress(address, port))) return std::nullopt;
    return BoardLink{LinkKind::stream, socket, 0, 0};
}

// The probe sends nothing and connects nothing: it only shows that the host names an address.
std::optional<BoardLink> openDatagram(int socket, std::uint32_t address, std::uint16_t port) {
    if (!makeNonBlocking(socket)) return std::nullopt;
    return BoardLink{LinkKind::datagram, socket, address, port};
}

}  // namespace

// POSIX sockets need no start-up step.
bool startSocketLayer() {
    return true;
}

void stopSocketLayer() {}

std::optional<BoardLink> openBoardLink(std::string_view host, int port, LinkKind kind) {
    // A port outside 16 bits would be cut to another port.
    if (port < 0 || port > 0xFFFF) return std::nullopt;
    const int type = kind == LinkKind::stream ? SOCK_STREAM : SOCK_DGRAM;
    const int socket = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (socket < 0) return std::nullopt;
    std::optional<BoardLink> link;
    if (const auto address = resolveBoardHost(host)) {
        const auto port16 = static_cast<std::uint16_t>(port);
        link = kind == LinkKind::stream ? openStream(socket, *address, port16)
                                        : openDatagram(socket, *address, port16);
    }
    if (!link) ::close(socket);
    return link;
}

void closeBoardLink(BoardLink& link) {
    if (link.socketHandle >= 0) ::close(link.socketHandle);
    link.socketHandle = -1;
}

}  // namespace torvek
