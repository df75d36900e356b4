/*
 * Owns the listening socket and the loop thread. start records the host, port and loopback flag so
 * that reopenListener can listen again at the same address, then runs serveOnce repeatedly until
 * stopping_ is set. The filter methods make a listener that stays open but answers no one.
 */
#include "simulator/servers/ListeningThread.h"

#include <linux/filter.h>
#include <sys/socket.h>

#include <stdexcept>
#include <utility>

namespace torvek::sim {

void ListeningThread::start(std::string_view host, std::uint16_t port, bool allowNonLoopback,
                            std::function<void()> serveOnce) {
    // A second start while running changes nothing.
    if (running()) return;
    listener_ = net::listenTcp(host, port, allowNonLoopback);
    host_ = host;
    allowNonLoopback_ = allowNonLoopback;
    // The port is read back from the socket, so a request for port 0 records the port the system
    // chose, and reopening uses that port.
    port_ = net::localPort(listener_.get());
    stopping_ = false;
    thread_ = std::thread([this, serve = std::move(serveOnce)] {
        while (!stopping_)
            serve();
    });
}

void ListeningThread::stop() {
    // The flag is set before the wake-up, so the loop sees it as soon as serveOnce returns.
    stopping_ = true;
    wake_.wake();
    if (thread_.joinable()) thread_.join();
    // The listener is closed only after the join, so the thread never polls a closed descriptor.
    listener_.reset();
}

bool ListeningThread::reopenListener() {
    if (listener_.valid()) return true;
    try {
        listener_ = net::listenTcp(host_, port_, allowNonLoopback_);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

bool ListeningThread::dropConnectionRequests(bool drop) {
    if (!drop) {
        const int unused = 0;
        return ::setsockopt(listener_.get(), SOL_SOCKET, SO_DETACH_FILTER, &unused,
                            sizeof unused) == 0;
    }
    // The one-instruction program returns 0, so the filter accepts zero bytes of every packet.
    sock_filter takeNothing[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
    const sock_fprog program{1, takeNothing};
    return ::setsockopt(listener_.get(), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) ==
           0;
}

}  // namespace torvek::sim
