#pragma once

namespace torvek {

// The window's console controls, named by the window that owns their numbers.
struct ConsoleControls {
    int commandField;
    int sendButton;
    int log;
};

}  // namespace torvek
