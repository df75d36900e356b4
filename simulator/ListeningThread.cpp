/*
 * Runs a board listener on a thread of its own. start opens the listening socket and calls
 * serveOnce in a loop until stop, which raises the flag, wakes the pipe, joins the thread and only
 * then closes the listener.
 */
#include "simulator/ListeningThread.h"

#include <utility>

namespace torvek::sim {

void ListeningThread::start(std::string_view host, std::uint16_t port, bool allowNonLoopback,
                            std::function<void()> serveOnce) {
    if (running()) return;
    listener_ = net::listenTcp(host, port, allowNonLoopback);
    // With port 0 the system picks the port; port_ holds the one it picked.
    port_ = net::localPort(listener_.get());
    stopping_ = false;
    thread_ = std::thread([this, serve = std::move(serveOnce)] {
        while (!stopping_)
            serve();
    });
}

void ListeningThread::stop() {
    stopping_ = true;
    wake_.wake();
    if (thread_.joinable()) thread_.join();
    listener_.reset();
}

}  // namespace torvek::sim
