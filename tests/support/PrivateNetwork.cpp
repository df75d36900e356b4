/*
 * Moves the process into a new network namespace, through a user namespace when a plain unshare is
 * refused. Inside it, the ip tool brings up lo and adds the board address to it. The result counts
 * only if a bind to that address then succeeds. Success is remembered in a static, so later calls
 * do nothing.
 */
#include "tests/support/PrivateNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace torvek::test {

namespace {

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Without root, a user namespace grants the rights to make the network namespace.
bool unshareNetwork() {
    // This works only with the right to create network namespaces; otherwise the user namespace
    // below grants it.
    if (::unshare(CLONE_NEWNET) == 0) return true;
    // The outer ids are read before the unshare because the maps written below need them.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    // The setgroups file must say "deny" before an unprivileged process may write gid_map.
    writeFile("/proc/self/setgroups", "deny");
    // For example, uid 1000 gives "0 1000 1": the outer user 1000 becomes root inside, with the
    // rights to configure the new namespace's network.
    return writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// The proof that the address is ours: it can be bound, which only a local address can.
bool boardAddressIsLocal() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    ::inet_pton(AF_INET, kBoardAddress, &addr.sin_addr);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool enterPrivateBoardNetwork() {
    static bool entered = false;
    // Only success is cached, so a failed attempt is tried again on the next call.
    if (entered) return true;
    if (!unshareNetwork()) return false;
    const std::string setup =
        std::string("ip link set lo up && ip addr add ") + kBoardAddress + "/32 dev lo 2>/dev/null";
    // The shell command fails when the ip tool is missing or any of its steps fails.
    if (std::system(setup.c_str()) != 0) return false;
    entered = boardAddressIsLocal();
    return entered;
}

}  // namespace torvek::test
