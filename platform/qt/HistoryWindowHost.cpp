/*
 * Keeps at most one history window through a QPointer, which becomes null once the window deletes
 * itself on closing, so the next open() builds a new one. attachTo adds a single action to the
 * main window, reached by its shortcut and by a context menu that is rebuilt for each request.
 * pollRecorded refreshes the chart only while the window is shown.
 */
#include "platform/qt/HistoryWindowHost.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "platform/qt/HistoryChartView.h"
#include "platform/qt/HistoryWindow.h"

namespace torvek::qt {

HistoryWindowHost::~HistoryWindowHost() {
    // If the window has already been deleted, data() is null and the delete does nothing.
    delete window_.data();
}

void HistoryWindowHost::attachTo(QWidget& mainWindow) {
    auto* action = new QAction(QStringLiteral("Verlauf anzeigen…"), &mainWindow);
    action->setObjectName(QStringLiteral("showHistory"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    mainWindow.addAction(action);
    QObject::connect(action, &QAction::triggered, &mainWindow,
                     [this, &mainWindow] { open(mainWindow); });
    // The labels and the picture leave the request to the window; the command field and the
    // console log answer it with their own menus. popup(), not exec(): no loop of its own.
    mainWindow.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&mainWindow, &QWidget::customContextMenuRequested, &mainWindow,
                     [&mainWindow, action](const QPoint& at) {
                         // Each request builds a new menu that deletes itself once closed; the
                         // shared action belongs to the main window.
                         auto* menu = new QMenu(&mainWindow);
                         menu->setObjectName(QStringLiteral("mainWindowMenu"));
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->addAction(action);
                         menu->popup(mainWindow.mapToGlobal(at));
                     });
}

void HistoryWindowHost::open(QWidget& mainWindow) {
    if (!window_) {
        // Its parent is the main window, so it goes when the main window goes.
        window_ = new HistoryWindow(source_, &mainWindow);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void HistoryWindowHost::pollRecorded() {
    // A hidden window is skipped; its next refresh takes in all the polls at once.
    if (window_ && window_->isVisible()) window_->chartView().refresh();
}

}  // namespace torvek::qt
