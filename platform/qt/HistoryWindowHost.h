#pragma once
// The history window on Qt: opened from the main window's context menu and its shortcut, one at
// a time, and brought up to date after each poll while it is open.

#include <QPointer>

#include "platform/HistoryDisplay.h"
#include "platform/qt/HistoryWindow.h"

class QWidget;

namespace torvek::qt {

class HistoryWindowHost : public HistoryDisplay {
public:
    explicit HistoryWindowHost(HistorySource& source) : source_(source) {}
    ~HistoryWindowHost() override;
    HistoryWindowHost(const HistoryWindowHost&) = delete;
    HistoryWindowHost& operator=(const HistoryWindowHost&) = delete;

    // Gives the main window the menu entry and the shortcut. Ctrl+H: Qt's line edit on X11 and
    // Wayland binds nothing to it (Backspace's Ctrl+H is the Mac's), so the command field keeps
    // every key it has.
    void attachTo(QWidget& mainWindow);
    // Opens the window, or raises the one that is open.
    void open(QWidget& mainWindow);
    HistoryWindow* window() const { return window_; }

    void pollRecorded() override;

private:
    HistorySource& source_;
    QPointer<HistoryWindow> window_;  // a child of the main window, which deletes it
};

}  // namespace torvek::qt
