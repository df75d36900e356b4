/*
 * Serves the control port from the ListeningThread's loop: each pass polls the wake pipe, the
 * listener and every client, gathers each client's bytes into lines at LF, and sends back the
 * handler's answer to each line. Client entries live only on the serving thread.
 */
#include "simulator/servers/ControlServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "simulator/Text.h"

namespace torvek::sim {

namespace {

constexpr std::chrono::milliseconds kAnswerSendLimit{2000};
constexpr std::string_view kLineTooLong = "error: line too long\n";

}  // namespace

ControlServer::ControlServer(std::uint16_t port, Handler handler)
    : requestedPort_(port), handler_(std::move(handler)) {}

ControlServer::~ControlServer() {
    stop();
}

void ControlServer::start() {
    // false keeps the listener on loopback.
    server_.start("127.0.0.1", requestedPort_, false, [this] { serveOnce(); });
}

void ControlServer::stop() {
    server_.stop();
    // server_.stop() joins the thread first, so the clients are cleared only once nothing serves
    // them.
    clients_.clear();
}

void ControlServer::serveOnce() {
    std::vector<pollfd> fds{{server_.wakeFd(), POLLIN, 0}, {server_.listenFd(), POLLIN, 0}};
    // At the client limit the listener is not polled, so new requests wait in the backlog instead
    // of being accepted.
    if (clients_.size() >= kMaxControlClients) fds[1].events = 0;
    for (const auto& client : clients_)
        fds.push_back({client.fd.get(), POLLIN, 0});
    // An infinite wait; stop() ends it through the wake pipe at fds[0].
    if (::poll(fds.data(), fds.size(), -1) <= 0) return;
    if (fds[0].revents != 0) server_.drainWake();
    // Clients first: accepting would move them while their entries are still in use.
    for (std::size_t i = clients_.size(); i-- > 0;) {
        if (fds[i + 2].revents != 0 && !serveClient(clients_[i])) {
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if ((fds[1].revents & POLLIN) != 0) acceptConnection();
}

void ControlServer::acceptConnection() {
    net::FileDescriptor fd = net::acceptClient(server_.listenFd());
    if (fd.valid()) clients_.push_back({std::move(fd), {}});
}

bool ControlServer::serveClient(Client& client) {
    char buffer[4096];
    const ssize_t received = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
    // Transient receive errors keep the client for the next pass.
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Zero means the peer closed the connection.
    if (received <= 0) return false;
    client.pending.append(buffer, static_cast<std::size_t>(received));
    std::size_t end = 0;
    while ((end = client.pending.find('\n')) != std::string::npos) {
        const std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        // With CRLF, an empty line arrives as "\r"; any other line keeps its trailing CR when
        // passed to the handler.
        if (trimBlanks(line).empty() || line == "\r") continue;  // an idle Enter in a terminal
        if (!net::sendAll(client.fd.get(), handler_(line), kAnswerSendLimit)) return false;
    }
    // Only leftover bytes without an LF are measured; the answer is sent on a best-effort basis,
    // since the client is dropped either way.
    if (client.pending.size() <= kMaxControlLine) return true;
    net::sendAll(client.fd.get(), kLineTooLong, kAnswerSendLimit);
    return false;
}

}  // namespace torvek::sim
