// The event wait: control events with their numbers, other activity, time-outs, and no wake-up
// that the program causes itself by setting what is already shown.

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <thread>

#include "tests/platform/QtWindowingFixture.h"

namespace torvek::qt::test {
namespace {

class QtEventsTest : public QtWindowingTest {
protected:
    void SetUp() override {
        openWindow(WindowId::Main, Frame::SystemMenuMinimize, 420, 560);
        add(WindowId::Main,
            {35, ControlKind::Label, 10, 215, 192, 20, "Nächste", "", Align::Centre});
        add(WindowId::Main, {57, ControlKind::PushButton, 170, 530, 70, 20, "QUIT"});
        add(WindowId::Main, {58, ControlKind::DefaultPushButton, 220, 270, 90, 20, "Senden"});
        add(WindowId::Main, {61, ControlKind::TextField, 10, 270, 200, 20, ""});
        add(WindowId::Main,
            {64, ControlKind::Slider, 220, 213, 175, 20, "", "", Align::Left, false, 1, 60});
        window = findWidget(QStringLiteral("mainWindow"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A text field with the focus would blink its cursor: a timer, and a repaint at any time.
        ASSERT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        drainEvents(ui);  // the window is quiet: nothing is pending and nothing can come
    }

    // Delivers what is pending, a repaint asked for included, without waiting for anything.
    static void deliverPending() {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }

    // Every event until the window is quiet again, control and close events only.
    std::vector<Event> significantEvents() {
        std::vector<Event> events = drainEvents(ui);
        std::erase_if(events, [](const Event& e) { return e.kind == EventKind::Other; });
        return events;
    }

    QWidget* window = nullptr;
};

// The fixture left the window quiet with no timer running, so however long a wait lasts
// nothing comes. A wait with time left runs the loop: work queued before it, which is no
// activity of the window, is done by the time it ends, and does not end it.
TEST_F(QtEventsTest, NothingHappeningTimesOut) {
    for (const int timeoutMs : {0, 1}) {
        SCOPED_TRACE(timeoutMs);
        bool queuedWorkDone = false;
        QTimer::singleShot(0, [&] { queuedWorkDone = true; });
        EXPECT_EQ(ui.waitForEvent(timeoutMs).kind, EventKind::Timeout);
        EXPECT_TRUE(queuedWorkDone);
    }
}

TEST_F(QtEventsTest, AClickedButtonIsAControlEventWithItsNumber) {
    QTest::mouseClick(control(57), Qt::LeftButton);
    EXPECT_EQ(ui.waitForEvent(1000), (Event{EventKind::Control, 57}));
}

TEST_F(QtEventsTest, ControlEventsQueueInOrder) {
    QTest::mouseClick(control(58), Qt::LeftButton);
    QTest::mouseClick(control(57), Qt::LeftButton);
    EXPECT_EQ(ui.waitForEvent(1000), (Event{EventKind::Control, 58}));
    EXPECT_EQ(ui.waitForEvent(1000), (Event{EventKind::Control, 57}));
}

TEST_F(QtEventsTest, MovingTheSliderIsAnEventOfTheSlider) {
    ui.setFocus(64);
    QTest::keyClick(control(64), Qt::Key_Right);
    EXPECT_EQ(ui.sliderPosition(64), 2);
    EXPECT_EQ(significantEvents(), (std::vector<Event>{{EventKind::Control, 64}}));
    QTest::keyClick(control(64), Qt::Key_Left);
    EXPECT_EQ(ui.sliderPosition(64), 1);
}

TEST_F(QtEventsTest, TypingAndFocusChangesAreEventsOfTheField) {
    ui.setFocus(61);
    QTest::keyClicks(control(61), QStringLiteral("ab"));
    ui.setFocus(57);
    const std::vector<Event> expected(4, Event{EventKind::Control, 61});  // in, a, b, out
    EXPECT_EQ(significantEvents(), expected);
    EXPECT_EQ(ui.text(61), "ab");
}

TEST_F(QtEventsTest, WhatTheProgramSetsIsNoEvent) {
    ui.setSliderPosition(64, 10);
    ui.setText(61, "GETSTATUS");
    EXPECT_TRUE(significantEvents().empty());
}

TEST_F(QtEventsTest, EnterPressesNothing) {
    ui.setFocus(58);
    QTest::keyClick(control(58), Qt::Key_Return);
    QTest::keyClick(control(58), Qt::Key_Enter);
    ui.setFocus(61);
    QTest::keyClick(control(61), Qt::Key_Return);
    std::vector<Event> events = significantEvents();
    std::erase(events, Event{EventKind::Control, 61});  // its focus changes
    EXPECT_TRUE(events.empty());
}

TEST_F(QtEventsTest, OtherActivityWakesTheWait) {
    QTest::mouseMove(window, QPoint(300, 450));
    EXPECT_EQ(ui.waitForEvent(1000).kind, EventKind::Other);
}

// The board's worker wakes the window thread from its own thread when a job has ended. A wait
// that was not woken would run to its end and time out.
TEST_F(QtEventsTest, AWakeFromAnotherThreadEndsAWaitUnderWay) {
    constexpr int kLongWaitMs = 60'000;
    std::thread waker;
    QTimer::singleShot(0, [&] { waker = std::thread([this] { ui.wakeFromAnyThread(); }); });
    EXPECT_EQ(ui.waitForEvent(kLongWaitMs).kind, EventKind::Other);
    waker.join();
}

TEST_F(QtEventsTest, AWakeBeforeTheWaitMakesItReturnAtOnce) {
    constexpr int kLongWaitMs = 60'000;
    std::thread([this] { ui.wakeFromAnyThread(); }).join();
    EXPECT_EQ(ui.waitForEvent(kLongWaitMs).kind, EventKind::Other);
    EXPECT_EQ(ui.waitForEvent(0).kind, EventKind::Timeout) << "one wake, one return";
}

TEST_F(QtEventsTest, SettingWhatIsShownDoesNotWakeTheNextWait) {
    ASSERT_TRUE(ui.loadPicture(bitmapFile(120, 160, Qt::white)));
    ui.drawPicture(WindowId::Main, 20, 390);
    ui.setText(35, "Nächste Datenabfrage in 9 Sekunden");
    ui.setTextColour(35, 0x00FF0000);
    ui.setSliderPosition(64, 10);
    drainEvents(ui);  // their repaints are done, and nothing else is pending
    for (int pass = 0; pass < 5; ++pass) {
        SCOPED_TRACE(pass);
        const DeliveredEvents delivered(*window);
        ui.setText(35, "Nächste Datenabfrage in 9 Sekunden");
        ui.setTextColour(35, 0x00FF0000);
        ui.setSliderPosition(64, 10);
        ui.drawPicture(WindowId::Main, 20, 390);
        deliverPending();  // a repaint they had asked for would be painted here
        EXPECT_EQ(delivered.count(QEvent::UpdateRequest), 0);
        EXPECT_EQ(delivered.count(QEvent::Paint), 0);
        EXPECT_EQ(ui.waitForEvent(0).kind, EventKind::Timeout);
    }
    // A text that does change repaints, and that wakes the wait.
    const DeliveredEvents delivered(*window);
    ui.setText(35, "Nächste Datenabfrage in 8 Sekunden");
    deliverPending();
    EXPECT_GT(delivered.count(QEvent::Paint), 0);
    EXPECT_EQ(ui.waitForEvent(1000).kind, EventKind::Other);
}

TEST_F(QtEventsTest, EventsDuringBusyWorkArriveAtTheNextWait) {
    QTest::mouseClick(control(57), Qt::LeftButton);  // while the core does something else
    ui.setText(35, "busy");
    EXPECT_EQ(ui.waitForEvent(0), (Event{EventKind::Control, 57}));
}

// What a window still had queued goes with it; the events of the windows that stay open come
// as before, in their order.
TEST_F(QtEventsTest, ClosingAWindowDropsItsQueuedEvents) {
    openWindow(WindowId::Login);
    add(WindowId::Login, {2, ControlKind::DefaultPushButton, 50, 40, 60, 20, "Anmelden"});
    add(WindowId::Login, {1, ControlKind::PasswordField, 10, 10, 230, 20, ""});
    QWidget* login = findWidget(QStringLiteral("loginWindow"));
    drainEvents(ui);
    QTest::mouseClick(control(58), Qt::LeftButton);
    QTest::mouseClick(control(2), Qt::LeftButton);
    EXPECT_FALSE(login->close());  // a close request of the login window
    QTest::mouseClick(control(57), Qt::LeftButton);
    ui.setFocus(1);  // the field's focus change is its event too
    ui.closeWindow(WindowId::Login);
    EXPECT_EQ(ui.waitForEvent(0), (Event{EventKind::Control, 58}));
    EXPECT_EQ(ui.waitForEvent(0), (Event{EventKind::Control, 57}));
    EXPECT_EQ(significantEvents(), std::vector<Event>{});
    // A window opened again under the same name starts with nothing queued.
    openWindow(WindowId::Login);
    EXPECT_EQ(significantEvents(), std::vector<Event>{});
}

// The queue by itself, on windows that are never shown and so do nothing on their own: the
// activity of a forgotten window wakes no wait either.
TEST(QtEventsQueue, AForgottenWindowLeavesNothingBehind) {
    EventQueue events;
    QWidget login;
    QWidget main;
    events.watchWindow(login, true);
    events.watchWindow(main, true);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&login, &enter);
    EXPECT_FALSE(login.close());
    EXPECT_FALSE(main.close());
    events.forgetWindow(login);
    EXPECT_EQ(events.wait(0), (Event{EventKind::CloseRequest, 0}));  // the main window's
    EXPECT_EQ(events.wait(0).kind, EventKind::Timeout);
    QCoreApplication::sendEvent(&main, &enter);
    events.forgetWindow(login);
    EXPECT_EQ(events.wait(0).kind, EventKind::Other);
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Ready only once the window has been painted while waiting: the wait must run the painting,
// and ask again and again, always on this thread.
TEST_F(QtEventsTest, KeepPaintedUntilPaintsAndAsksOnThisThreadUntilReady) {
    const std::thread::id gui = std::this_thread::get_id();
    PaintCounter label(*control(35));
    control(35)->update();  // asked for before the wait, painted only by it
    int asked = 0;
    bool askedElsewhere = false;
    ui.keepPaintedUntil([&] {
        ++asked;
        askedElsewhere = askedElsewhere || std::this_thread::get_id() != gui;
        return label.paints > 0;
    });
    EXPECT_GT(asked, 1);
    EXPECT_FALSE(askedElsewhere);
    EXPECT_GT(label.paints, 0);
}

}  // namespace
}  // namespace torvek::qt::test
