/*
 * Implements the test client over one loopback TCP connection. Every receive goes through
 * receiveOnce, which waits for readability and then makes a single non-blocking recv. receiveUntil
 * repeats that against one deadline until a stop condition holds, and receiveBytes, receiveLines
 * and ask build on it. receiveUntilEnd instead keeps reading until the peer closes or resets, or
 * time runs out.
 */
#include "tests/simulator/SimTestClient.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "simulator/servers/CommandFramer.h"

namespace torvek::sim::test {

namespace {

// Counts non-overlapping CR LF pairs. For example, "512\r\nzz\r\n" counts 2, and a lone "\r" or
// "\n" counts nothing.
std::size_t countLines(const std::string& bytes) {
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++lines;
    return lines;
}

}  // namespace

// A failed connect leaves fd_ invalid, and connected() reports that.
SimTestClient::SimTestClient(std::uint16_t port) : fd_(net::connectLoopback(port)) {
    const int on = 1;
    // Each send of a test leaves as its own segment, so split commands really arrive split.
    if (fd_.valid()) ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void SimTestClient::send(std::string_view bytes) {
    net::sendAll(fd_.get(), bytes, kGenerousWait);
}

void SimTestClient::finishSending() {
    ::shutdown(fd_.get(), SHUT_WR);
}

void SimTestClient::abort() {
    net::resetConnection(fd_);
}

Received SimTestClient::receiveOnce(std::chrono::milliseconds wait) {
    // On timeout, the result is Kind::nothing with no bytes.
    if (!net::waitReadable(fd_.get(), wait)) return {};
    char buffer[8192];
    // MSG_DONTWAIT means the call cannot block even if the readable data has gone by now.
    const ssize_t count = ::recv(fd_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count > 0)
        return {Received::Kind::data, std::string(buffer, static_cast<std::size_t>(count))};
    if (count == 0) return {Received::Kind::closed, {}};
    // ECONNRESET counts as reset; any other error is reported as nothing.
    return {errno == ECONNRESET ? Received::Kind::reset : Received::Kind::nothing, {}};
}

std::string SimTestClient::receiveUntil(const std::function<bool(const std::string&)>& done,
                                        std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string bytes;
    // Stops when the condition holds, time is up, or something other than data arrives. A partial
    // reply is still returned, so the caller's comparison shows what did come.
    while (!done(bytes) && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // At least 1 ms, so a tiny remainder still makes one real wait for data.
        const Received piece = receiveOnce(std::max(left, 1ms));
        if (piece.kind != Received::Kind::data) break;
        bytes += piece.bytes;
    }
    return bytes;
}

std::string SimTestClient::receiveBytes(std::size_t count, std::chrono::milliseconds wait) {
    return receiveUntil([count](const std::string& bytes) { return bytes.size() >= count; }, wait);
}

std::string SimTestClient::receiveLines(int lines, std::chrono::milliseconds wait) {
    const auto wanted = static_cast<std::size_t>(lines);
    return receiveUntil([wanted](const std::string& bytes) { return countLines(bytes) >= wanted; },
                        wait);
}

std::string SimTestClient::ask(std::string_view command, int lines) {
    // The command ends with the framer's suffix, just as a real client would send it.
    send(std::string(command) + std::string(kCommandSuffix));
    return receiveLines(lines);
}

Received SimTestClient::receiveUntilEnd(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string bytes;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // When time is up, an empty Received of kind nothing ends the loop and returns the bytes
        // collected.
        const Received piece = left > 0ms ? receiveOnce(left) : Received{};
        if (piece.kind != Received::Kind::data) return {piece.kind, bytes};
        bytes += piece.bytes;
    }
}

}  // namespace torvek::sim::test
