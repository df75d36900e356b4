#pragma once
// Workspaces (virtual desktops) of an X11 window manager, as EWMH describes them. Qt has no
// word for them, so they are read on Qt's own X connection. Outside X11, or under a window
// manager that keeps no workspaces, there are none.

#include <cstdint>
#include <optional>

class QWidget;

namespace torvek::qt {

// The workspace number of a window that the window manager shows on every workspace.
inline constexpr std::uint32_t kEveryWorkspace = 0xFFFFFFFF;

struct Workspaces {
    std::optional<std::uint32_t> current;  // the one the operator is looking at
    std::optional<std::uint32_t> window;   // the one the window asked about is on
};

// Creates the window's native window if need be. The X server answers at once, whoever else
// waits: the requests all go out before the first answer is awaited, two exchanges in all.
Workspaces workspacesOf(QWidget& window);

}  // namespace torvek::qt
