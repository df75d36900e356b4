// Windows, message boxes and the picture.

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "tests/platform/QtWindowingFixture.h"

namespace torvek::qt::test {
namespace {

// One row per frame: closeBox stands for both the close button and the system menu hint, which
// appear together, and minimiseBox for the minimise button.
struct FrameCase {
    Frame frame;
    bool closeBox;
    bool minimiseBox;
};

// Every row opens and then closes Main, so the next row opens it from scratch rather than being
// refused as already open.
TEST_F(QtWindowingTest, WindowsHaveTheirFrameFixedClientSizeIconAndCentre) {
    const FrameCase table[] = {
        {Frame::SystemMenu, true, false},
        {Frame::SystemMenuMinimize, true, true},
        {Frame::TitleOnly, false, false},
    };
    for (const FrameCase& c : table) {
        // The literal is split after the escapes because the following 'e' is a hex digit and
        // would otherwise become part of the last escape.
        ASSERT_TRUE(ui.openWindow({WindowId::Main,
                                   "AVR-NET-IO: Gr\xF6\xDF"
                                   "e",
                                   420, 560, c.frame}));
        const QWidget* window = findWidget(QStringLiteral("mainWindow"));
        ASSERT_NE(window, nullptr);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimiseBox);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("AVR-NET-IO: Größe"));
        EXPECT_EQ(window->size(), QSize(420, 560));
        // Minimum and maximum equal to the size make the window's size fixed, which together with
        // the missing maximise hint keeps it at exactly 420×560.
        EXPECT_EQ(window->minimumSize(), QSize(420, 560));
        EXPECT_EQ(window->maximumSize(), QSize(420, 560));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->testAttribute(Qt::WA_AlwaysShowToolTips));
        EXPECT_FALSE(window->windowIcon().isNull());
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // A one-pixel Manhattan tolerance allows for the rounding when a centre is computed from
        // an odd width or height.
        EXPECT_LE((window->geometry().center() - screenCentre).manhattanLength(), 1);
        ui.closeWindow(WindowId::Main);
        // Closing destroys the widget rather than hiding it, since findWidget no longer finds it
        // among the top-level widgets or their children.
        EXPECT_EQ(findWidget(QStringLiteral("mainWindow")), nullptr);
    }
}

// The title changes while the window is open, in Windows-1252 too; a closed window takes none.
TEST_F(QtWindowingTest, TitleFollowsEverySetting) {
    ASSERT_TRUE(ui.openWindow({WindowId::Main, "Torvek", 420, 560, Frame::SystemMenuMinimize}));
    const QWidget* window = findWidget(QStringLiteral("mainWindow"));
    ASSERT_NE(window, nullptr);
    ui.setWindowTitle(WindowId::Main, "Torvek - keine Verbindung zum Board");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Torvek - keine Verbindung zum Board"));
    ui.setWindowTitle(WindowId::Main,
                      "Gr\xF6\xDF"
                      "e");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Größe"));
    ui.setWindowTitle(WindowId::Main, "Torvek");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Torvek"));
    ui.closeWindow(WindowId::Main);
    // Setting the title of a closed window must neither fail nor bring the window back.
    ui.setWindowTitle(WindowId::Main, "nobody");
    EXPECT_EQ(findWidget(QStringLiteral("mainWindow")), nullptr);
}

TEST(QtWindowingIcon, AnUnreadableIconLeavesTheWindowWithoutOne) {
    // Two inputs are tried: an empty span, and a bitmap signature followed by too few bytes to be
    // a header.
    const std::uint8_t garbage[] = {'B', 'M', 1, 2, 3};
    for (const std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(), std::span<const std::uint8_t>(garbage)}) {
        // Built without a message hook, since the test shows no message.
        QtWindowing ui(bytes);
        ASSERT_TRUE(ui.openWindow({WindowId::Login, "Login", 250, 70, Frame::SystemMenu}));
        EXPECT_TRUE(findWidget(QStringLiteral("loginWindow"))->windowIcon().isNull());
    }
}

TEST_F(QtWindowingTest, AWindowOpensOnceAtATime) {
    openWindow(WindowId::Login);
    // A second open of an id that is already open is refused until that window has been closed.
    EXPECT_FALSE(ui.openWindow({WindowId::Login, "again", 250, 70, Frame::SystemMenu}));
    ui.closeWindow(WindowId::Login);
    EXPECT_TRUE(ui.openWindow({WindowId::Login, "again", 250, 70, Frame::SystemMenu}));
}

TEST_F(QtWindowingTest, ACloseRequestBecomesAnEventAndTheWindowStaysOpen) {
    openWindow(WindowId::Login);
    // Draining first keeps the events caused by opening the window from being taken for the close
    // request's event.
    drainEvents(ui);
    QWidget* window = findWidget(QStringLiteral("loginWindow"));
    // close() returns false because the close is refused, and the request is reported through
    // waitForEvent instead.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    const Event event = ui.waitForEvent(1000);
    EXPECT_EQ(event.kind, EventKind::CloseRequest);
    EXPECT_TRUE(findWidget(QStringLiteral("loginWindow"))->isVisible());
}

TEST_F(QtWindowingTest, TheConnectingWindowIgnoresACloseRequest) {
    openWindow(WindowId::Connecting, Frame::TitleOnly, 250, 90);
    QWidget* window = findWidget(QStringLiteral("connectingWindow"));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Draining until quiet shows that no CloseRequest was reported, not merely that none had
    // arrived yet.
    EXPECT_EQ(countOf(drainEvents(ui), EventKind::CloseRequest), 0);
}

TEST_F(QtWindowingTest, ControlNumbersAreUniqueAndLeaveWithTheirWindow) {
    openWindow(WindowId::Login);
    add(WindowId::Login, {2, ControlKind::PushButton, 50, 40, 60, 20, "Anmelden"});
    // Numbers are unique: a second control with number 2 is refused, and so is any control for a
    // window that is not open.
    EXPECT_FALSE(ui.addControl(WindowId::Login, {2, ControlKind::Label, 0, 0, 9, 9, "twice"}));
    EXPECT_FALSE(ui.addControl(WindowId::Main, {5, ControlKind::Label, 0, 0, 9, 9, "no window"}));
    ui.closeWindow(WindowId::Login);
    ui.setText(2, "gone");  // harmless once its window is closed
    // After its window closes, the number refers to no control, so setText has no effect and text
    // returns empty.
    EXPECT_EQ(ui.text(2), "");
    openWindow(WindowId::Connecting, Frame::TitleOnly, 250, 90);
    // The freed number may be used again in a different window.
    add(WindowId::Connecting, {2, ControlKind::Label, 10, 10, 230, 70, "Verbindungsaufbau"});
    EXPECT_EQ(ui.text(2), "Verbindungsaufbau");
}

TEST_F(QtWindowingTest, CloseAllWindowsClosesEveryWindow) {
    openWindow(WindowId::Login);
    openWindow(WindowId::Main, Frame::SystemMenuMinimize, 420, 560);
    ui.closeAllWindows();
    EXPECT_EQ(findWidget(QStringLiteral("loginWindow")), nullptr);
    EXPECT_EQ(findWidget(QStringLiteral("mainWindow")), nullptr);
}

TEST_F(QtWindowingTest, AMessageIsPlainTextWithOneOkAndNoIcon) {
    ui.showMessage("AVR-NET-IO: Problem",
                   "Es wurde ein falsches Passwort eingegeben!   \r\r Ein Neustart!\r\n<b>&</b>");
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, QStringLiteral("AVR-NET-IO: Problem"));
    // Each "\r\n" and each lone "\r" becomes "\n", and the markup is kept as it is, since the
    // format is plain text.
    EXPECT_EQ(shown[0].text,
              QStringLiteral(
                  "Es wurde ein falsches Passwort eingegeben!   \n\n Ein Neustart!\n<b>&</b>"));
    EXPECT_EQ(shown[0].format, Qt::PlainText);
    EXPECT_EQ(shown[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(QtWindowingTest, AMessageIsWideEnoughForItsLongestLine) {
    const std::string longLine = "Schaltkontakt von 'Device 1' = Status: GESCHLOSSEN und weiter";
    ui.showMessage("TestFenster", "Betreff\r\r" + longLine + "\r\nkurz");
    ASSERT_EQ(shown.size(), 1U);
    // The width is measured with a new QMessageBox's font metrics, on the assumption that the
    // recorded box uses the same font.
    const int needed =
        QMessageBox().fontMetrics().horizontalAdvance(QString::fromStdString(longLine));
    EXPECT_GE(shown[0].labelMinimumWidth, needed);
    // A line wider than the screen is not forced on it.
    ui.showMessage("TestFenster", std::string(2000, 'W'));
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // A line of 2000 W's is far wider than the screen, so its minimum width must be capped below
    // the available screen width.
    EXPECT_LT(shown[1].labelMinimumWidth, screenWidth);
}

TEST_F(QtWindowingTest, ThePictureIsShownUnscaledAtItsPlace) {
    openWindow(WindowId::Main, Frame::SystemMenuMinimize, 420, 560);
    EXPECT_TRUE(ui.loadPicture(bitmapFile(120, 160, Qt::white)));
    ui.drawPicture(WindowId::Main, 20, 390);
    // Drawing twice at the same place must not leave two labels.
    ui.drawPicture(WindowId::Main, 20, 390);
    const QWidget* window = findWidget(QStringLiteral("mainWindow"));
    const auto pictures = window->findChildren<QLabel*>(QStringLiteral("boardPicture"));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]->geometry(), QRect(20, 390, 120, 160));
    // The pixmap keeps the bitmap's 120×160 size, and its geometry at (20, 390) matches that size,
    // so the picture is not scaled.
    EXPECT_EQ(pictures[0]->pixmap().size(), QSize(120, 160));
    EXPECT_EQ(pictures[0]->pixmap().toImage().pixelColor(60, 80), QColor(Qt::white));
    ui.releasePicture();
    EXPECT_EQ(findWidget(QStringLiteral("boardPicture")), nullptr);
    // After releasePicture there is nothing to draw, so drawing must not create the label again.
    ui.drawPicture(WindowId::Main, 20, 390);  // nothing left to draw
    EXPECT_EQ(findWidget(QStringLiteral("boardPicture")), nullptr);
}

TEST_F(QtWindowingTest, AnUndecodablePictureDrawsNothing) {
    openWindow(WindowId::Main, Frame::SystemMenuMinimize, 420, 560);
    // A bitmap signature followed by four bytes, too short to decode. An empty span is refused as
    // well, so no picture is loaded.
    const std::uint8_t truncated[] = {'B', 'M', 0x36, 0xE1, 0, 0};
    EXPECT_FALSE(ui.loadPicture(truncated));
    EXPECT_FALSE(ui.loadPicture({}));
    ui.drawPicture(WindowId::Main, 20, 390);
    EXPECT_EQ(findWidget(QStringLiteral("boardPicture")), nullptr);
}

}  // namespace
}  // namespace torvek::qt::test
