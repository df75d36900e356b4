#include "platform/qt/TopLevelWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/qt/Bitmap.h"
#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

Qt::WindowFlags flagsFor(Frame frame) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (frame) {
        case Frame::SystemMenuMinimize:
            flags |= Qt::WindowMinimizeButtonHint;
            [[fallthrough]];
        case Frame::SystemMenu:
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            break;
        case Frame::TitleOnly:
            break;
    }
    return flags;
}

void centreOnScreen(QWidget& window, int width, int height) {
    QRect client(0, 0, width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        client.moveCenter(screen->availableGeometry().center());
    }
    window.setGeometry(client);
}

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// On Wayland the compositor answers a maximise request with a configure of the screen's size
// and ends the client whose next frame has another size. So from the request on, the native
// window may take that size; once the compositor reports the state, the window asks for its
// normal state again, and when that is reported, it is held to its fixed size again.
class FixedSizeKeeper : public QObject {
public:
    FixedSizeKeeper(QWidget& widget, QWindow& window)
        : QObject(&window), widget_(widget), window_(window) {
        connect(&window, &QWindow::windowStateChanged, this, &FixedSizeKeeper::stateAsked);
        window.installEventFilter(this);
    }

protected:
    // Only the platform sends this event: the state the window system reports.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange) return false;
        const Qt::WindowStates states = window_.windowStates();
        if (states & kLargeStates) {
            // Only after the frame of the reported state: a compositor that has not seen it
            // yet takes the window as normal already and would not answer.
            QMetaObject::invokeMethod(
                this, [this] { window_.setWindowStates(window_.windowStates() & ~kLargeStates); },
                Qt::QueuedConnection);
        } else if (window_.maximumSize() != widget_.maximumSize()) {
            window_.setMaximumSize(widget_.maximumSize());
        }
        return false;
    }

private:
    // Emitted at once when anything, the title bar's button too, asks for a state.
    void stateAsked(Qt::WindowState state) {
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        if (wayland && (state == Qt::WindowMaximized || state == Qt::WindowFullScreen)) {
            window_.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
    }

    QWidget& widget_;
    QWindow& window_;
};

}  // namespace

QString windowObjectName(WindowId id) {
    switch (id) {
        case WindowId::Login:
            return QStringLiteral("loginWindow");
        case WindowId::Connecting:
            return QStringLiteral("connectingWindow");
        case WindowId::Main:
            break;
    }
    return QStringLiteral("mainWindow");
}

QIcon decodeIcon(std::span<const std::uint8_t> bitmapFile) {
    const QImage image = decodeBitmap(bitmapFile);
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(image));
}

std::unique_ptr<QWidget> createWindow(const WindowSpec& layout, const QIcon& icon) {
    auto window = std::make_unique<QWidget>(nullptr, flagsFor(layout.frame));
    window->setObjectName(windowObjectName(layout.id));
    window->setWindowTitle(fromCp1252(layout.title));
    window->setWindowIcon(icon);
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    window->setMouseTracking(true);  // a mouse move over the window wakes the core
    window->setFixedSize(layout.clientWidth, layout.clientHeight);
    centreOnScreen(*window, layout.clientWidth, layout.clientHeight);
    return window;
}

void keepFixedSize(QWidget& window) {
    window.winId();  // the native window, whose state requests are watched
    if (QWindow* native = window.windowHandle()) new FixedSizeKeeper(window, *native);
}

}  // namespace torvek::qt
