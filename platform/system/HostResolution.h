#pragma once
// Host resolution with the name lookup as a seam, so that tests can see whether a lookup
// happened and what an answer of all ones does.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvek {

// The first IPv4 address of the resolver's answer, in network byte order.
using HostLookup = std::function<std::optional<std::uint32_t>(const std::string& name)>;

// A dotted quad is used as it is; anything else, and the all-ones address, goes to lookup.
// No answer, or an answer of all ones, gives nothing.
std::optional<std::uint32_t> resolveHostWith(std::string_view host, const HostLookup& lookup);

// As resolveHostWith, with the lookup on a thread of its own that is given up at the deadline.
// A lookup that never returns is left behind on that thread: it holds its own copies of the
// name and the lookup, and hands its answer to nobody once given up.
std::optional<std::uint32_t> resolveHostBefore(std::string_view host, const HostLookup& lookup,
                                               std::chrono::steady_clock::time_point deadline);

// The system resolver (getaddrinfo), IPv4 only.
std::optional<std::uint32_t> lookUpFirstIPv4(const std::string& name);

}  // namespace torvek
