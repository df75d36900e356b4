#pragma once
// The window "Verlauf": the chart with its span and whether it follows the latest poll, and the
// CSV export. Nothing in it waits: the file dialog and a failure's message are window-modal,
// so the main window goes on polling meanwhile.

#include <QWidget>

#include "platform/HistoryDisplay.h"

class QButtonGroup;
class QCheckBox;

namespace torvek::qt {

class HistoryChartView;

class HistoryWindow : public QWidget {
public:
    // A window of its own over parent, closed with it.
    HistoryWindow(HistorySource& source, QWidget* parent);

    HistoryChartView& chartView() { return *chart_; }
    // Writes the CSV to path; a failure is shown in a message window.
    void saveCsv(const QString& path);

private:
    void askWhereToSave();

    HistorySource& source_;
    HistoryChartView* chart_;
};

}  // namespace torvek::qt
