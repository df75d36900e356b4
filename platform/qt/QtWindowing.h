#pragma once
// The windowing interface on Qt 6 Widgets.

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/Windowing.h"
#include "platform/qt/EventQueue.h"

class QLabel;
class QMessageBox;
class QWidget;

namespace torvek::qt {

class MessageLogWindow;

class QtWindowing : public Windowing {
public:
    // Shows a prepared message box and returns once it is closed; tests close it themselves.
    using MessagePresenter = std::function<void(QMessageBox&)>;

    // What the platform adds to a window of its own accord, such as the history's menu entry.
    using WindowOpened = std::function<void(WindowId, QWidget&)>;

    // Needs a QApplication. The icon is a Windows bitmap file; any other bytes give no icon.
    explicit QtWindowing(std::span<const std::uint8_t> iconBitmap = {},
                         MessagePresenter presenter = {});
    ~QtWindowing() override;
    QtWindowing(const QtWindowing&) = delete;
    QtWindowing& operator=(const QtWindowing&) = delete;

    bool openWindow(const WindowSpec& layout) override;
    bool addControl(WindowId window, const ControlSpec& layout) override;
    void closeWindow(WindowId window) override;
    void closeAllWindows() override;
    void setWindowTitle(WindowId window, std::string_view title) override;

    Event waitForEvent(int timeoutMs) override;
    void keepPaintedUntil(const std::function<bool()>& ready) override;
    // Safe from any thread: the event wait under way, or the next one, returns at once. The
    // worker calls it when the board's exchange has ended.
    void wakeFromAnyThread();
    // Runs for each window that opens from now on, once it is shown.
    void whenWindowOpens(WindowOpened hook) { windowOpened_ = std::move(hook); }

    void setText(int control, std::string_view text) override;
    std::string text(int control) override;
    void setTextColour(int control, Colour colour) override;
    int sliderPosition(int control) override;
    void setSliderPosition(int control, int position) override;
    void setEnabled(int control, bool enabled) override;
    void setFocus(int control) override;
    void clearLines(int control) override;
    void appendLine(int control, std::string_view line) override;
    void removeTooltips() override;

    bool outOfSight() override;
    void showMessage(std::string_view caption, std::string_view text) override;
    void showMessageLog(std::string_view title, std::string_view text) override;
    bool messageLogOpen() override;

    bool loadPicture(std::span<const std::uint8_t> bitmapFile) override;
    void drawPicture(WindowId window, int x, int y) override;
    void releasePicture() override;

private:
    struct Control {
        WindowId window;
        ControlKind kind;
        QPointer<QWidget> widget;
        std::string text;  // as last set, so an unchanged text causes no repaint
        std::optional<Colour> colour;
        bool logHasLines = false;  // an empty document may still hold one empty line
    };

    Control* find(int number);
    // The window a message box belongs to: the main window, else the login window.
    QWidget* messageOwner() const;
    template <typename Widget>
    Widget* widgetOf(int number);
    void setWidgetText(Control& control, std::string_view text);
    void askForAttention();

    QIcon icon_;
    MessagePresenter presenter_;
    WindowOpened windowOpened_;
    EventQueue events_;
    std::map<WindowId, std::unique_ptr<QWidget>> windows_;
    std::map<WindowId, std::string> titles_;  // as last set
    std::map<int, Control> controls_;
    std::map<WindowId, QPointer<QLabel>> pictureLabels_;
    QPixmap picture_;
    QPointer<MessageLogWindow> messageLog_;  // null once the operator has closed it
};

}  // namespace torvek::qt
