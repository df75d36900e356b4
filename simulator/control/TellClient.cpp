/*
 * Sends one control line to a simulator's control port on loopback and reads the answer back until
 * a last line ("ok" or "error: ...") arrives, the peer closes, or kTellTimeout runs out.
 * tellSimulator connects, sends the line with an LF added, then lets readAnswer collect bytes. The
 * answer goes to `out` only when a last line was seen. A failed connection, a failed send or a
 * missing answer each write one message to `err` and give 1.
 */
#include "simulator/control/TellClient.h"

#include <sys/socket.h>

#include <ostream>
#include <string>

#include "platform/system/Socket.h"
#include "simulator/control/ControlChannel.h"

namespace torvek::sim {

namespace {

// Matches exactly "ok" with nothing after it, or any line that begins "error: ".
bool isLastLine(std::string_view line) {
    return line == kControlOk || line.starts_with(kControlErrorPrefix);
}

struct Answer {
    std::string text;  // up to and including the last line; empty when none came in time
    bool ok = false;
};

// One deadline covers the whole answer, and each wait gets only the time left. lineStart marks
// where the unscanned text begins, so a line split across recv calls is checked once its LF
// arrives. Bytes after the last line are dropped. A closed or failed socket, or a wait that ends
// first, gives an empty Answer.
Answer readAnswer(int fd) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + kTellTimeout;
    std::size_t lineStart = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!net::waitReadable(fd, left)) break;
        char buffer[4096];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        received.append(buffer, static_cast<std::size_t>(count));
        // For example, "adc 1..4: 0 0 0 0\nok\n": the first line is not a last line, "ok" is, so
        // the text is both lines and ok is true.
        for (std::size_t end; (end = received.find('\n', lineStart)) != std::string::npos;) {
            const std::string_view line(received.data() + lineStart, end - lineStart);
            lineStart = end + 1;
            if (isLastLine(line)) return {received.substr(0, lineStart), line == kControlOk};
        }
    }
    return {};
}

}  // namespace

int tellSimulator(std::uint16_t port, std::string_view line, std::ostream& out, std::ostream& err) {
    const net::FileDescriptor fd = net::connectLoopback(port);
    if (!fd.valid()) {
        err << "torvek-boardsim: no simulator control port at 127.0.0.1:" << port << "\n";
        return 1;
    }
    if (!net::sendAll(fd.get(), std::string(line) + "\n", kTellTimeout)) {
        err << "torvek-boardsim: could not send the control line\n";
        return 1;
    }
    const Answer answer = readAnswer(fd.get());
    // Text is empty only when no last line came, because a found answer always holds at least that
    // line and its LF.
    if (answer.text.empty()) {
        err << "torvek-boardsim: no answer from the control port\n";
        return 1;
    }
    out << answer.text;
    return answer.ok ? 0 : 1;
}

}  // namespace torvek::sim
