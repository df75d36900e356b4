#include "platform/system/HostResolution.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace torvek {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// inet_pton rather than inet_aton: the latter also takes "1.2.3.4 anything" as an address.
std::optional<std::uint32_t> dottedQuad(const std::string& host) {
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

}  // namespace

std::optional<std::uint32_t> resolveHostWith(std::string_view host, const HostLookup& lookup) {
    // A zero byte would cut the name short and resolve another host; an empty name would ask
    // the resolver for the root domain. Neither names a board.
    if (host.empty() || host.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string name(host);
    if (const auto address = dottedQuad(name); address && *address != kAllOnes) return address;
    const auto answer = lookup(name);
    if (!answer || *answer == kAllOnes) return std::nullopt;
    return answer;
}

std::optional<std::uint32_t> lookUpFirstIPv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
    addrinfo* answer = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> first;
    if (answer->ai_family == AF_INET && answer->ai_addr != nullptr) {
        first = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr;
    }
    ::freeaddrinfo(answer);
    return first;
}

std::optional<std::uint32_t> resolveBoardHost(std::string_view host) {
    return resolveHostWith(host, lookUpFirstIPv4);
}

}  // namespace torvek
