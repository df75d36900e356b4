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

// Waits until a short wait times out; returns every event seen before that.
std::vector<Event> drainEvents(Windowing& ui, int waitMs = 20);

int countOf(const std::vector<Event>& events, EventKind kind);

}  // namespace torvek::qt::test
