#pragma once
// The window toolkit as the core sees it: windows and controls addressed by number,
// texts as Windows-1252 bytes. platform/qt implements it; tests use a fake.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "state/Values.h"

namespace torvek {

enum class WindowId { Login, Connecting, Main };

enum class Frame {
    SystemMenu,          // title bar, system menu and close box
    SystemMenuMinimize,  // the same with a minimise box
    TitleOnly,           // title bar without system menu, so no close box
};

struct WindowSpec {
    WindowId id;
    std::string title;
    int clientWidth;
    int clientHeight;
    Frame frame;
};

enum class ControlKind {
    Label,          // static text in the default control font
    Heading,        // centred static text in the heavier system font
    PasswordField,  // single line, masked
    TextField,      // single line
    PushButton,
    DefaultPushButton,  // only the look of a default button: Enter does not press it
    LogArea,            // read-only multi-line text with both scroll bars
    Slider,             // horizontal, whole-number positions
};

enum class Align { Left, Centre, Right };

struct ControlSpec {
    int number;
    ControlKind kind;
    int x;
    int y;
    int width;
    int height;
    std::string text;
    std::string tooltip = {};
    Align align = Align::Left;
    bool bordered = false;
    int sliderMin = 0;
    int sliderMax = 0;
};

struct Event {
    EventKind kind = EventKind::Timeout;
    int control = 0;  // the control's number for EventKind::Control
};

class Windowing {
public:
    virtual ~Windowing() = default;

    // Opens a fixed-size window centred on the screen; false when it cannot be created.
    virtual bool openWindow(const WindowSpec& layout) = 0;
    virtual bool addControl(WindowId window, const ControlSpec& layout) = 0;
    virtual void closeWindow(WindowId window) = 0;
    virtual void closeAllWindows() = 0;
    // The title bar's text, which a taskbar shows even while the window is minimised.
    virtual void setWindowTitle(WindowId window, std::string_view title) = 0;

    // Next event of the program's windows, waiting at most timeoutMs.
    virtual Event waitForEvent(int timeoutMs) = 0;
    // Returns once ready() holds, asking it on this thread after each wake-up of the program
    // (the worker's end wakes it), each burst of window activity and at least every half
    // second; the open windows stay painted meanwhile and operator input waits for the next
    // event wait.
    virtual void keepPaintedUntil(const std::function<bool()>& ready) = 0;

    // Controls are addressed by number; numbers are unique among the windows open at a time.
    virtual void setText(int control, std::string_view text) = 0;
    virtual std::string text(int control) = 0;
    virtual void setTextColour(int control, Colour colour) = 0;
    virtual int sliderPosition(int control) = 0;
    virtual void setSliderPosition(int control, int position) = 0;
    virtual void setEnabled(int control, bool enabled) = 0;
    virtual void setFocus(int control) = 0;
    // Log areas: one colour for all of their text.
    virtual void clearLines(int control) = 0;
    virtual void appendLine(int control, std::string_view line) = 0;
    virtual void removeTooltips() = 0;

    // True when no window of the program is the active window, or the main window is
    // minimised: the operator may not see a window that opens now.
    virtual bool outOfSight() = 0;

    // Modal box with caption, plain text, a single OK button and no icon; returns once closed.
    virtual void showMessage(std::string_view caption, std::string_view text) = 0;
    // The message window that leaves the loop running: opens it, or gives the open one this
    // title and plain text, and asks for the operator's attention without taking the keyboard
    // focus from where the operator types. Returns at once; its close box only closes it.
    virtual void showMessageLog(std::string_view title, std::string_view text) = 0;
    // False once the operator has closed it, and before it was first shown.
    virtual bool messageLogOpen() = 0;

    // The board picture: decoded once, copied unscaled into a window.
    virtual bool loadPicture(std::span<const std::uint8_t> bitmapFile) = 0;
    virtual void drawPicture(WindowId window, int x, int y) = 0;
    virtual void releasePicture() = 0;
};

}  // namespace torvek
