/*
 * An application-wide event filter sees every object's events, but only acts on Close and activity
 * types of widgets whose top-level window is watched. Signals from watched controls push Control
 * events tagged with their window, a refused close of a watched window may push a CloseRequest,
 * and any other activity only marks its window active. The wait methods run one reused QEventLoop
 * that push, noteActivity, wake or the repeating tick quits. take then returns the head of the
 * queue, else folds activity and wakes into a single Other event, else Timeout.
 */
#include "platform/qt/EventQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <iterator>

namespace torvek::qt {

namespace {

// The event types that count as activity of a window and end a wait; Close is handled apart from
// these.
bool isActivity(QEvent::Type type) {
    switch (type) {
        case QEvent::Paint:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Move:
            return true;
        default:
            return false;
    }
}

bool isEnterKey(const QEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

EventQueue::EventQueue() {
    QCoreApplication::instance()->installEventFilter(this);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (waiting_) loop_.quit();
    });
}

EventQueue::~EventQueue() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void EventQueue::watchWindow(QWidget& window, bool reportClose) {
    windows_.insert(&window, reportClose);
}

void EventQueue::forgetWindow(QWidget& window) {
    windows_.remove(&window);
    for (auto it = fields_.begin(); it != fields_.end();) {
        // Fields are keyed by the widget itself, so those that belong to this window are found
        // through their window() and erased.
        it = it.key()->window() == &window ? fields_.erase(it) : std::next(it);
    }
    // A close request or click of this window, queued in the same batch as the event that
    // closes it, must not reach the core once the window is gone.
    std::erase_if(queue_, [&window](const Queued& queued) { return queued.window == &window; });
    // Activity of the window is dropped too, so take does not report Other for a window that is
    // gone.
    activeWindows_.remove(&window);
}

void EventQueue::watchControl(QWidget& control, int number) {
    const QWidget* window = control.window();
    // The window is captured now, so the control's later events stay tagged with this window even
    // if it moves.
    const auto report = [this, window, number] { push(window, {EventKind::Control, number}); };
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        connect(button, &QAbstractButton::clicked, this, report);
    } else if (auto* slider = qobject_cast<QSlider*>(&control)) {
        connect(slider, &QSlider::valueChanged, this, report);
    } else if (auto* field = qobject_cast<QLineEdit*>(&control)) {
        // Each text edit is a control event; only fields are recorded in fields_, because their
        // focus changes are reported too.
        connect(field, &QLineEdit::textChanged, this, report);
        fields_.insert(field, number);
    }
}

Event EventQueue::wait(int timeoutMs) {
    // Anything already pending returns at once without running the loop.
    if (!hasPending()) runLoop(timeoutMs, QEventLoop::AllEvents);
    return take();
}

void EventQueue::paintUntilWoken(int timeoutMs) {
    // User input stays in Qt's queue, but paint and other activity of a watched window still quits
    // the loop through noteActivity. The wake is cleared either way; window activity is kept for
    // the next take.
    if (!woken_) runLoop(timeoutMs, QEventLoop::ExcludeUserInputEvents);
    woken_ = false;
}

// A wait of no time still does what is already queued, as a loop run would.
void EventQueue::runLoop(int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
    if (timeoutMs <= 0) {
        loop_.processEvents(flags);
        return;
    }
    // Restarting the timer only when its interval changes keeps its phase, so a wait may end at
    // the next tick sooner than asked.
    if (!tick_.isActive() || tick_.interval() != timeoutMs) tick_.start(timeoutMs);
    // The quit calls happen only while this flag is set, that is while exec runs; anything
    // arriving outside a run is seen through hasPending instead.
    waiting_ = true;
    loop_.exec(flags);
    waiting_ = false;
}

void EventQueue::wake() {
    woken_ = true;
    if (waiting_) loop_.quit();
}

Event EventQueue::take() {
    // With a Control event queued and a window active, the Control event is returned and the
    // activity is dropped, because the pass that this event starts covers it.
    const bool other = !activeWindows_.isEmpty() || woken_;
    woken_ = false;
    activeWindows_.clear();  // the pass this event starts covers what happened before it
    // With the queue empty, the result is Other if there was activity or a wake, otherwise
    // Timeout.
    if (queue_.empty()) return {other ? EventKind::Other : EventKind::Timeout, 0};
    const Event event = queue_.front().event;
    queue_.pop_front();
    return event;
}

void EventQueue::push(const QWidget* window, Event event) {
    queue_.push_back({window, event});
    if (waiting_) loop_.quit();
}

void EventQueue::noteActivity(const QWidget* window) {
    activeWindows_.insert(window);
    if (waiting_) loop_.quit();
}

bool EventQueue::isOurWidget(const QObject* object) const {
    // Child widgets count through their top-level window, so a watched window covers every widget
    // inside it.
    if (!object->isWidgetType()) return false;
    return windows_.contains(static_cast<const QWidget*>(object)->window());
}

bool EventQueue::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The cheap type test runs before the hash lookup, since this filter sees every event in the
    // program.
    if (type != QEvent::Close && !isActivity(type)) return false;
    if (!isOurWidget(watched)) return false;
    return handleWindowEvent(*static_cast<QWidget*>(watched), *event);
}

bool EventQueue::handleWindowEvent(QWidget& widget, QEvent& event) {
    if (event.type() == QEvent::Close) {
        // A Close sent to a widget that is not a window passes through untouched.
        if (!widget.isWindow()) return false;
        event.ignore();  // only the core closes windows
        if (windows_.value(&widget)) push(&widget, {EventKind::CloseRequest, 0});
        return true;
    }
    const bool focusChange = event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut;
    // A focus change of a watched field is reported as that field's control event rather than as
    // activity, and is still passed on to Qt.
    if (focusChange && fields_.contains(&widget)) {
        push(widget.window(), {EventKind::Control, fields_.value(&widget)});
        return false;
    }
    noteActivity(widget.window());
    // Every other activity is noted, and only the Return and Enter keys are kept from the window.
    return isEnterKey(event);  // Enter has no function in these windows
}

}  // namespace torvek::qt
