#pragma once
// The drawing of the history: analog inputs as lines on a volt axis, digital inputs and relays
// as steps in lanes below, a local time axis, and the poll under the pointer. The core thins
// the polls to one column per pixel, so an update costs the same for ten minutes as for a day.

#include <QLineF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/HistoryDisplay.h"

namespace torvek::qt {

class HistoryChartView : public QWidget {
public:
    HistoryChartView(HistorySource& source, QWidget* parent);

    void setSpanMs(std::int64_t spanMs);
    // Following, the span ends at the latest poll; otherwise it stays where it is.
    void setFollowing(bool following);
    // Takes the latest polls into the chart and repaints.
    void refresh();
    const HistoryChart& chart() const { return chart_; }
    // The pixel column of a moment, in the widget's coordinates.
    int xOf(std::int64_t epochMs) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Plot {
        int left;
        int top;
        int width;
        int lineHeight;  // the volt area
        int laneTop;
        int laneHeight;
    };

    // Measures the names' widths: worked out once per paint, not for each tick.
    Plot plot() const;
    int xIn(const Plot& plot, std::int64_t epochMs) const;
    int laneCount() const;
    void drawVoltAxis(QPainter& painter, const Plot& plot) const;
    void drawTimeAxis(QPainter& painter, const Plot& plot) const;
    void drawSeries(QPainter& painter, const Plot& plot);
    void drawReadout(QPainter& painter, const Plot& plot) const;

    HistorySource& source_;
    HistoryChart chart_;
    std::int64_t spanMs_;
    bool following_ = true;
    std::int64_t endMs_ = 0;
    std::optional<int> pointerX_;
    QString readout_;
    std::vector<QLineF> lines_;  // a series' lines, room kept between paints
};

}  // namespace torvek::qt
