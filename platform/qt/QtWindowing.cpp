#include "platform/qt/QtWindowing.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <utility>

#include "platform/qt/Bitmap.h"
#include "platform/qt/ControlFactory.h"
#include "platform/qt/Cp1252.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/MessageLogWindow.h"
#include "platform/qt/Palette.h"
#include "platform/qt/TopLevelWindow.h"
#include "platform/qt/X11Workspace.h"

namespace torvek::qt {

QtWindowing::QtWindowing(std::span<const std::uint8_t> iconBitmap, MessagePresenter presenter)
    : icon_(decodeIcon(iconBitmap)), presenter_(std::move(presenter)) {
    if (!presenter_) presenter_ = [](QMessageBox& box) { box.exec(); };
    QApplication::setQuitOnLastWindowClosed(false);  // only the core ends the program
    QApplication::setWindowIcon(icon_);              // message boxes carry it too
    keepLightPalette();
}

QtWindowing::~QtWindowing() {
    closeAllWindows();
}

bool QtWindowing::openWindow(const WindowSpec& layout) {
    if (windows_.contains(layout.id)) return false;
    std::unique_ptr<QWidget> window = createWindow(layout, icon_);
    // The connecting window refuses to close without telling anyone.
    events_.watchWindow(*window, layout.id != WindowId::Connecting);
    window->show();
    keepFixedSize(*window);
    window->raise();
    window->activateWindow();
    QWidget& opened = *window;
    windows_.emplace(layout.id, std::move(window));
    titles_[layout.id] = layout.title;
    if (windowOpened_) windowOpened_(layout.id, opened);
    return true;
}

bool QtWindowing::addControl(WindowId window, const ControlSpec& layout) {
    const auto owner = windows_.find(window);
    if (owner == windows_.end() || controls_.contains(layout.number)) return false;
    QWidget* widget = createControl(*owner->second, layout);
    if (!widget) return false;
    events_.watchControl(*widget, layout.number);
    controls_.emplace(layout.number, Control{window, layout.kind, widget, layout.text, std::nullopt,
                                             !layout.text.empty()});
    return true;
}

void QtWindowing::closeWindow(WindowId window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    std::erase_if(controls_, [window](const auto& entry) { return entry.second.window == window; });
    pictureLabels_.erase(window);
    events_.forgetWindow(*it->second);
    windows_.erase(it);  // deletes the window with its controls
}

void QtWindowing::closeAllWindows() {
    delete messageLog_.data();
    while (!windows_.empty())
        closeWindow(windows_.begin()->first);
}

// An unchanged title is left alone: a poll sets it every time, and neither the conversion nor
// the window manager's redraw is wanted then.
void QtWindowing::setWindowTitle(WindowId window, std::string_view title) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    std::string& shown = titles_[window];
    if (shown == title) return;
    shown.assign(title);
    it->second->setWindowTitle(fromCp1252(title));
}

Event QtWindowing::waitForEvent(int timeoutMs) {
    return events_.wait(timeoutMs);
}

void QtWindowing::wakeFromAnyThread() {
    QMetaObject::invokeMethod(
        &events_, [this] { events_.wake(); }, Qt::QueuedConnection);
}

// The work waited for is the worker's, whose end wakes this thread (wakeFromAnyThread); the
// bound only keeps a wake that went astray from holding the windows for long.
constexpr int kLongestUnwokenMs = 500;

// Operator input stays queued for the next wait; only painting and the like go on.
void QtWindowing::keepPaintedUntil(const std::function<bool()>& ready) {
    while (!ready())
        events_.paintUntilWoken(kLongestUnwokenMs);
}

bool QtWindowing::outOfSight() {
    if (const auto main = windows_.find(WindowId::Main);
        main != windows_.end() && main->second->isMinimized()) {
        return true;
    }
    return QApplication::activeWindow() == nullptr;
}

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Minimised, or on another workspace than the one the operator is looking at.
bool awayFromOperator(QWidget& window) {
    if (window.isMinimized()) return true;
    const Workspaces workspaces = workspacesOf(window);
    return workspaces.current && workspaces.window && *workspaces.window != kEveryWorkspace &&
           *workspaces.window != *workspaces.current;
}

// Under X11, an owner out of the operator's sight: its message windows get no parent.
bool awayUnderX11(QWidget* owner) {
    return owner && onX11() && awayFromOperator(*owner);
}

}  // namespace

QWidget* QtWindowing::messageOwner() const {
    for (WindowId id : {WindowId::Main, WindowId::Login, WindowId::Connecting}) {
        if (const auto it = windows_.find(id); it != windows_.end()) return it->second.get();
    }
    return nullptr;
}

// The box has the main window (else the login window) as its parent, so that a compositor
// that ignores where a parentless window asks to be still puts it over the program. Under X11
// a box whose owner is out of the operator's sight has none: openbox, xfwm4 and metacity map a
// transient window on its parent's workspace, where nobody looks, and leave a parentless one
// (Qt makes it transient for the program's hidden group leader) on the current workspace. A
// _NET_WM_DESKTOP asked for the box instead is ignored for transients by xfwm4 and makes
// metacity take the main window along.
void QtWindowing::showMessage(std::string_view caption, std::string_view text) {
    QWidget* owner = messageOwner();
    const bool away = awayUnderX11(owner);
    QMessageBox box(away ? nullptr : owner);
    prepareMessageBox(box, caption, text);
    keepFixedSize(box);
    // Asked before the box is shown: while a box over it has the focus, Qt counts the owner as
    // active and asks nothing. Outside X11 only the compositor knows where the operator looks,
    // and Qt leaves an owner that is active alone.
    if (owner && (away || !onX11())) QApplication::alert(owner);
    presenter_(box);
}

// The message window that leaves the loop running is placed like the box: over its owner, so
// that it goes with it, or without a parent where the owner is out of sight under X11, so that
// it maps on the workspace the operator looks at. Closing it deletes it.
void QtWindowing::showMessageLog(std::string_view title, std::string_view text) {
    if (!messageLog_) {
        QWidget* owner = messageOwner();
        messageLog_ = new MessageLogWindow(awayUnderX11(owner) ? nullptr : owner);
    }
    messageLog_->showLog(title, text);
    askForAttention();
}

bool QtWindowing::messageLogOpen() {
    return !messageLog_.isNull();
}

// The taskbar marks the program until the operator turns to it; the keyboard focus stays where
// it is. Whatever else a message does to be seen, such as opening on the workspace the operator
// looks at, belongs here too, for the modal box and the message window alike.
void QtWindowing::askForAttention() {
    if (const auto main = windows_.find(WindowId::Main); main != windows_.end()) {
        QApplication::alert(main->second.get());
    }
}

bool QtWindowing::loadPicture(std::span<const std::uint8_t> bitmapFile) {
    picture_ = QPixmap::fromImage(decodeBitmap(bitmapFile));
    return !picture_.isNull();
}

// The picture lives in a label of its own, so the window keeps it painted; drawing it again at
// the same place costs nothing and repaints nothing.
void QtWindowing::drawPicture(WindowId window, int x, int y) {
    const auto owner = windows_.find(window);
    if (owner == windows_.end() || picture_.isNull()) return;
    QPointer<QLabel>& label = pictureLabels_[window];
    if (!label) {
        label = new QLabel(owner->second.get());
        label->setObjectName(QStringLiteral("boardPicture"));
        label->setPixmap(picture_);
        label->show();
    }
    const QRect place(QPoint(x, y), picture_.deviceIndependentSize().toSize());
    if (label->geometry() != place) label->setGeometry(place);
}

void QtWindowing::releasePicture() {
    for (auto& [window, label] : pictureLabels_)
        delete label.data();
    pictureLabels_.clear();
    picture_ = QPixmap();
}

}  // namespace torvek::qt
