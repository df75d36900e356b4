#pragma once
// Shared by the tests of the application shell: running an operation to the end of the
// process, and a script for the fake transport's board that answers every command of a poll.

#include <functional>
#include <optional>
#include <string>

#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::test {

// Runs an operation that ends the process; its exit status, or nothing when it returned.
std::optional<int> exitStatusOf(const std::function<void()>& operation);

// What the scripted board reads; each text is sent with CR LF after it.
struct BoardReadings {
    std::string status = "S00000101";
    std::string adc1 = "512";
    std::string adc2 = "100";
    std::string port1 = "0";
    std::string port2 = "1";
};

// Answers the nine commands of a poll from the readings, anything else with "ERROR".
fake::Script boardAnswering(BoardReadings readings = {});

// The state and the window as start-up leaves them for the loop: defaults, buffers, media and
// the main window with the slider at 10 seconds.
void prepareForTheLoop(MonitorState& state, fake::FakePlatform& fp);

// Checks every field of a window's description.
void expectWindow(const WindowSpec& got, const WindowSpec& want);

// The names of the calls in the order they were made, from the first call named `first` on.
std::vector<std::string> callsFrom(const fake::FakeWindowing& ui, const std::string& first);

}  // namespace torvek::test
