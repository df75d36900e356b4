#include "platform/qt/TopLevelWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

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

}  // namespace torvek::qt
