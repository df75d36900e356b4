#pragma once
// What the Qt tests share: one QApplication for the test program, widget look-up by object
// name, bitmap files made on the fly, and draining the events a window produces on its own.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/Windowing.h"

namespace torvek {

inline bool operator==(const Event& a, const Event& b) {
    return a.kind == b.kind && a.control == b.control;
}

inline void PrintTo(const Event& e, std::ostream* out) {
    *out << "{kind " << static_cast<int>(e.kind) << ", control " << e.control << "}";
}

}  // namespace torvek

namespace torvek::qt::test {

QWidget* findWidget(const QString& objectName);

template <typename Widget>
Widget* find(const QString& objectName) {
    return qobject_cast<Widget*>(findWidget(objectName));
}

// A Windows bitmap file of one colour.
std::vector<std::uint8_t> bitmapFile(int width, int height, Qt::GlobalColor colour);

// Delivers everything Qt has pending (window system events, posted events such as repaint
// requests, due timers) round after round until a round delivers nothing at all, and returns
// every event the wait reported meanwhile. Nothing is timed: with no input and no running timer
// (a focused text field's blinking cursor would be one), nothing can arrive afterwards.
std::vector<Event> drainEvents(Windowing& ui);

// Counts the events Qt delivers to the given window and its children while it lives; filter
// by type, e.g. QEvent::UpdateRequest and QEvent::Paint for "was anything repainted".
class DeliveredEvents : public QObject {
public:
    explicit DeliveredEvents(const QWidget& window);
    ~DeliveredEvents() override;
    int count(QEvent::Type type) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget& window_;
    std::vector<QEvent::Type> seen_;
};

int countOf(const std::vector<Event>& events, EventKind kind);

}  // namespace torvek::qt::test
