#pragma once
// For tests that must reach the board's built-in address: moves the calling thread (and the
// threads and processes it starts afterwards) into a private network namespace in which
// 192.168.1.90 sits on the namespace's own loopback. Nothing can then leave the machine.

namespace torvek::test {

inline constexpr const char* kBoardAddress = "192.168.1.90";

// True once the address is local to a private namespace; false when no namespace can be made,
// in which case the caller must skip rather than touch the real network.
bool enterPrivateBoardNetwork();

}  // namespace torvek::test
