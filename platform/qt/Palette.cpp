#include "platform/qt/Palette.h"

#include <QApplication>
#include <QPalette>

namespace torvek::qt {

namespace {
constexpr int kDarkBelow = 128;  // lightness of the window colour
}

void keepLightPalette() {
    const QPalette current = QApplication::palette();
    if (current.color(QPalette::Window).lightness() >= kDarkBelow) return;
    // Built from a light button colour, Qt derives dark texts and a white base.
    QApplication::setPalette(QPalette(QColor(0xEF, 0xEF, 0xEF)));
}

}  // namespace torvek::qt
