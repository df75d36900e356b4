#include "platform/system/HostResolution.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace torvek {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// inet_pton rather than inet_aton: the latter also takes "1.2.3.4 anything" as an address.
std::optional<std::uint32_t> dottedQuad(const std::string& host) {
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

// A zero byte would cut the name short and resolve another host; an empty name would ask
// the resolver for the root domain. Neither names a board.
template <typename Ask>
std::optional<std::uint32_t> resolveThrough(std::string_view host, const Ask& ask) {
    if (host.empty() || host.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string name(host);
    if (const auto address = dottedQuad(name); address && *address != kAllOnes) return address;
    const auto answer = ask(name);
    if (!answer || *answer == kAllOnes) return std::nullopt;
    return answer;
}

using Answer = std::optional<std::uint32_t>;

Answer lookUpOnWorker(const std::string& name, const HostLookup& lookup,
                      std::chrono::steady_clock::time_point deadline) {
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> result = answer->get_future();
    try {
        std::thread([answer, lookup, name] {
            try {
                answer->set_value(lookup(name));
            } catch (...) {
                answer->set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;  // no thread to be had: no address either
    }
    if (result.wait_until(deadline) != std::future_status::ready) return std::nullopt;
    try {
        return result.get();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::uint32_t> resolveHostWith(std::string_view host, const HostLookup& lookup) {
    return resolveThrough(host, lookup);
}

std::optional<std::uint32_t> resolveHostBefore(std::string_view host, const HostLookup& lookup,
                                               std::chrono::steady_clock::time_point deadline) {
    return resolveThrough(
        host, [&](const std::string& name) { return lookUpOnWorker(name, lookup, deadline); });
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

}  // namespace torvek
