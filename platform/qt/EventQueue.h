#pragma once
// Turns what happens in the program's windows into the events the core waits for: control
// events and close requests queued in order, everything else folded into one "other activity".

#include <QEventLoop>
#include <QHash>
#include <QObject>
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
    void forgetWindow(QWidget& window);
    void watchControl(QWidget& control, int number);

    // The first queued event, else other activity, else whatever comes within timeoutMs.
    Event wait(int timeoutMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOurWidget(const QObject* object) const;
    bool handleWindowEvent(QWidget& widget, QEvent& event);
    void push(Event event);
    void noteActivity();
    bool hasPending() const { return !queue_.empty() || otherActivity_; }
    Event take();

    QHash<const QWidget*, bool> windows_;  // window -> reports close requests
    QHash<const QWidget*, int> fields_;    // text fields: focus changes are control events
    std::deque<Event> queue_;
    bool otherActivity_ = false;
    QEventLoop* waiting_ = nullptr;
};

}  // namespace torvek::qt
