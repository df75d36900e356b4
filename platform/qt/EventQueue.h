#pragma once
// Turns what happens in the program's windows into the events the core waits for: control
// events and close requests queued in order, everything else folded into one "other activity".
// Each queued event remembers its window, so closing a window drops what it still had queued.

#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <deque>

#include "platform/Windowing.h"

class QWidget;

namespace torvek::qt {

class EventQueue : public QObject {
public:
    EventQueue();
    ~EventQueue() override;

    // Close requests of a watched window are refused; reportClose makes them events.
    void watchWindow(QWidget& window, bool reportClose);
    // Before the window closes: its queued events and activity are dropped, none comes later.
    void forgetWindow(QWidget& window);
    // The control must already be inside its window; its events belong to that window.
    void watchControl(QWidget& control, int number);

    // The first queued event, else other activity, else whatever comes within timeoutMs. The
    // wait allocates nothing: its loop and its timer are made once and kept.
    Event wait(int timeoutMs);
    // Ends the wait under way, or the next one, as other activity.
    void wake();
    // Lets Qt paint and do its own work, operator input left queued, until a wake, activity of
    // a window, or at most timeoutMs; a wake it ends with is used up.
    void paintUntilWoken(int timeoutMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Queued {
        const QWidget* window;
        Event event;
    };

    bool isOurWidget(const QObject* object) const;
    bool handleWindowEvent(QWidget& widget, QEvent& event);
    void push(const QWidget* window, Event event);
    void noteActivity(const QWidget* window);
    bool hasPending() const { return !queue_.empty() || !activeWindows_.isEmpty() || woken_; }
    Event take();
    // Runs the loop until something quits it or the timer's next tick, at most timeoutMs away.
    void runLoop(int timeoutMs, QEventLoop::ProcessEventsFlags flags);

    QHash<const QWidget*, bool> windows_;  // window -> reports close requests
    QHash<const QWidget*, int> fields_;    // text fields: focus changes are control events
    std::deque<Queued> queue_;
    QSet<const QWidget*> activeWindows_;  // windows with other activity since the last event
    QEventLoop loop_;
    // Repeats at the interval last asked for, so that a wait need not start a timer (which
    // allocates in Qt's dispatcher); a wait may therefore end sooner than asked, never later.
    QTimer tick_;
    bool waiting_ = false;
    bool woken_ = false;
};

}  // namespace torvek::qt
