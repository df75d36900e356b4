// Fixed red and blue texts stay legible: a dark desktop palette gives way to a light one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/qt/Palette.h"
#include "tests/platform/QtTestSupport.h"

namespace torvek::qt::test {
namespace {

struct PaletteCase {
    const char* name;
    QColor desktopWindow;
    bool replaced;
};

// The desktop palette in use before the test is kept and restored at the end, so later tests in
// the same application see it unchanged.
TEST(Palette, DarkDesktopPaletteGivesWayToALightOneAndALightOneStays) {
    const QPalette original = QApplication::palette();
    const PaletteCase table[] = {
        {"dark", QColor(0x2A, 0x2E, 0x32), true},
        {"light", QColor(0xF0, 0xF0, 0xF0), false},
    };
    // Each row installs its desktop palette, then lets keepLightPalette decide; 128 is the middle
    // of the 0 to 255 lightness scale, so window and base must be light and window text dark
    // either way.
    for (const PaletteCase& c : table) {
        QApplication::setPalette(QPalette(c.desktopWindow));
        keepLightPalette();
        const QPalette now = QApplication::palette();
        EXPECT_GE(now.color(QPalette::Window).lightness(), 128) << c.name;
        EXPECT_LT(now.color(QPalette::WindowText).lightness(), 128) << c.name;
        EXPECT_GE(now.color(QPalette::Base).lightness(), 128) << c.name;
        // Only the dark row may end with a different window colour; the light one must come
        // through as set.
        EXPECT_EQ(now.color(QPalette::Window) != c.desktopWindow, c.replaced) << c.name;
    }
    QApplication::setPalette(original);
}

}  // namespace
}  // namespace torvek::qt::test
