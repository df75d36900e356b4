/*
 * Draws a chart that a HistorySource fills with one column per pixel of the plot. refresh()
 * chooses where the span ends, asks the source to fill chart_ for the current plot width, and
 * schedules a repaint. plot() works out the layout from the widget's size, its font and the
 * series' names. paintEvent computes that layout once and draws the volt grid, the time axis, the
 * series and the readout, in that order, so the readout box lies on top. A mouse move turns the
 * pointer's pixel back into a moment and asks the source for the text to show there. A resize
 * refreshes the chart, because the number of columns follows the plot width.
 */
#include "platform/qt/HistoryChartView.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr int kMargin = 8;
constexpr int kLaneHeight = 26;
constexpr int kAxisHeight = 22;
constexpr int kTimeLabelWidth = 80;

// The low byte is red, the next is green and the third is blue; any higher bits are dropped.
QColor colourOf(Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Time-axis steps that give a handful of labels for each span.
std::int64_t tickStepMs(std::int64_t spanMs) {
    // Takes the first step that gives at most 12 ticks over the span. For a 60-minute span, 1
    // minute gives 60 ticks and 2 minutes give 30, so 5 minutes (12 ticks) is chosen; a 24-hour
    // span gets 120 minutes. Any span longer than 48 hours falls through to four hours.
    constexpr std::array<std::int64_t, 7> kSteps = {1, 2, 5, 10, 30, 60, 120};
    for (const std::int64_t minutes : kSteps)
        if (spanMs / (minutes * kMinuteMs) <= 12) return minutes * kMinuteMs;
    return 240 * kMinuteMs;
}

// Connects each drawn column to the one drawn before it unless a gap lies between: a line
// straight across for volts, a step for a lane, whose level runs are drawn as one line each.
// The lines go to the painter in one call.
void drawColumns(QPainter& painter, std::vector<QLineF>& lines, const ChartSeries& series, int left,
                 auto yOf, bool steps) {
    // Starts empty for each series, so the single drawLines call at the end draws only this
    // series' lines.
    lines.clear();
    QPointF previous;
    double runStart = 0;     // where the lane's level last changed
    bool connected = false;  // a column is drawn before this one, and no gap between
    const auto endRun = [&] {
        if (connected && steps)
            lines.emplace_back(runStart, previous.y(), previous.x(), previous.y());
    };
    // Column c belongs to pixel c of the plot and is drawn at that pixel's centre, left + c + 0.5.
    for (std::size_t c = 0; c < series.columns.size(); ++c) {
        const ChartColumn& column = series.columns[c];
        // A gap first closes the level run that is still open, then cuts the connection, so no
        // line crosses it.
        if (column.gap) {
            endRun();
            connected = false;
        }
        // A column that has no value but is not a gap leaves connected and previous alone, so the
        // next column with a value joins the last one across it.
        if (column.gap || !column.hasValue) continue;
        const double x = left + static_cast<double>(c) + 0.5;
        const QPointF first(x, yOf(column.first));
        const bool changes = column.low != column.high;
        // The first column after a gap, or the first in the series, only opens a run at its own x;
        // nothing leads into it.
        if (!connected) {
            runStart = x;
        } else if (!steps) {
            lines.emplace_back(previous, first);
        } else if (changes || first.y() != previous.y()) {
            lines.emplace_back(runStart, previous.y(), x, previous.y());
            lines.emplace_back(QPointF(x, previous.y()), first);
            runStart = x;
        }
        // A column whose level spreads within its pixel also gets a vertical line from low to
        // high.
        if (changes) lines.emplace_back(x, yOf(column.low), x, yOf(column.high));
        // The next column connects from where this one ends, not from where it starts.
        previous = QPointF(x, yOf(column.last));
        connected = true;
    }
    // Draws the run that is still open after the last column.
    endRun();
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace

HistoryChartView::HistoryChartView(HistorySource& source, QWidget* parent)
    : QWidget(parent), source_(source), spanMs_(10 * kMinuteMs) {
    setObjectName(QStringLiteral("historyChart"));
    // Tracking delivers mouseMoveEvent without a button held, which the readout needs.
    setMouseTracking(true);
    setMinimumSize(480, 320);
    setAutoFillBackground(true);
    // Qt fills the background from the Window role before each paintEvent, so the painting code
    // never clears it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void HistoryChartView::setSpanMs(std::int64_t spanMs) {
    spanMs_ = spanMs;
    refresh();
}

void HistoryChartView::setFollowing(bool following) {
    following_ = following;
    refresh();
}

void HistoryChartView::refresh() {
    if (following_ || endMs_ == 0) {
        // A millisecond past the latest poll, so that the span takes it in.
        if (const auto newest = source_.newestMs()) endMs_ = *newest + 1;
    }
    if (endMs_ == 0) endMs_ = QDateTime::currentMSecsSinceEpoch();
    source_.fillChart(endMs_, spanMs_, plot().width, chart_);
    update();
}

// Counts only the lane series; drawSeries gives them lanes in this same order.
int HistoryChartView::laneCount() const {
    return static_cast<int>(
        std::count_if(chart_.series.begin(), chart_.series.end(),
                      [](const ChartSeries& s) { return s.kind == SeriesKind::lane; }));
}

HistoryChartView::Plot HistoryChartView::plot() const {
    const QFontMetrics metrics(font());
    // The left column is as wide as the widest of "00 V" and all the series names, with a margin
    // on each side.
    int nameWidth = metrics.horizontalAdvance(QStringLiteral("00 V"));
    for (const ChartSeries& series : chart_.series)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(fromCp1252(series.name)));
    const int left = nameWidth + 2 * kMargin;
    const int lanes = std::max(laneCount(), 6);  // the size a chart will have once filled
    const int lanesHeight = lanes * kLaneHeight;
    const int top = kMargin + metrics.height();  // room for the lines' names
    // Example: a widget 400 px high with a 16 px font gives top = 24 and six lanes of 156 px, so
    // lineHeight = 400 − 24 − 156 − 22 − 8 = 190 and laneTop = 24 + 190 + 4 = 218. The floor of 40
    // keeps the volt area from going negative in a small window.
    const int lineHeight = std::max(height() - top - lanesHeight - kAxisHeight - kMargin, 40);
    return {left,
            top,
            std::max(width() - left - kMargin, 1),
            lineHeight,
            top + lineHeight + kMargin / 2,
            kLaneHeight};
}

int HistoryChartView::xOf(std::int64_t epochMs) const {
    return xIn(plot(), epochMs);
}

int HistoryChartView::xIn(const Plot& p, std::int64_t epochMs) const {
    // An empty or reversed range puts every moment at the left edge.
    if (chart_.endMs <= chart_.startMs) return p.left;
    // The product is 64-bit and the quotient is truncated. Example: a span from 0 to 600000 ms
    // over 600 px puts 300000 ms at left + 300.
    return p.left +
           static_cast<int>((epochMs - chart_.startMs) * p.width / (chart_.endMs - chart_.startMs));
}

void HistoryChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Plot p = plot();
    // The grid is drawn first, the series over it, and the readout last.
    drawVoltAxis(painter, p);
    drawTimeAxis(painter, p);
    drawSeries(painter, p);
    drawReadout(painter, p);
}

void HistoryChartView::resizeEvent(QResizeEvent*) {
    refresh();
}

void HistoryChartView::drawVoltAxis(QPainter& painter, const Plot& p) const {
    // The floor of 1 V keeps the scale from dividing by zero when no volts are known.
    const double top = std::max(chart_.voltTop, 1.0);
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    // Up to 10 V there is a line for each volt. Above that the step is a fifth of the top,
    // truncated: a top of 24 gives a step of 4 and lines at 0, 4, … 24.
    const int step = top > 10 ? static_cast<int>(top / 5) : 1;
    for (int volts = 0; volts <= static_cast<int>(top); volts += step) {
        // 0 V lies at the bottom of the volt area and the top value at p.top.
        const int y = p.top + p.lineHeight - static_cast<int>(volts * p.lineHeight / top);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawLine(p.left, y, p.left + p.width, y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - 10, p.left - kMargin, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 V").arg(volts));
    }
}

void HistoryChartView::drawTimeAxis(QPainter& painter, const Plot& p) const {
    if (chart_.endMs <= chart_.startMs) return;
    // The grid runs down to the last lane that exists, not to the six lanes reserved in plot().
    const int bottom = p.laneTop + laneCount() * p.laneHeight;
    const std::int64_t step = tickStepMs(chart_.endMs - chart_.startMs);
    // Ticks on whole local minutes and hours.
    const std::int64_t offsetMs =
        QDateTime::fromMSecsSinceEpoch(chart_.startMs).offsetFromUtc() * std::int64_t{1000};
    // Rounds up to the next multiple of the step in local time, strictly after the start. With a
    // 5-minute step and a start at 10:03 local time, the first tick is at 10:05. The offset is the
    // one at the span's start and is used for every tick.
    std::int64_t tick = ((chart_.startMs + offsetMs) / step + 1) * step - offsetMs;
    for (; tick < chart_.endMs; tick += step) {
        const int x = xIn(p, tick);
        painter.setPen(QColor(0xE0, 0xE0, 0xE0));
        painter.drawLine(x, p.top, x, bottom);
        painter.setPen(Qt::black);
        // Centred under its tick, but never cut off at the chart's edges.
        const int labelLeft =
            std::max(0, std::min(x - kTimeLabelWidth / 2, width() - kTimeLabelWidth));
        painter.drawText(QRect(labelLeft, bottom + 2, kTimeLabelWidth, kAxisHeight - 4),
                         Qt::AlignCenter,
                         QDateTime::fromMSecsSinceEpoch(tick).toString(QStringLiteral("HH:mm")));
    }
}

// Line series share the volt area and put their names in one row along the top. Lane series are
// stacked below laneTop in order, each with a divider and its name on the left.
void HistoryChartView::drawSeries(QPainter& painter, const Plot& p) {
    const double voltTop = std::max(chart_.voltTop, 1.0);
    int nameX = p.left;
    int lane = 0;
    for (const ChartSeries& series : chart_.series) {
        const QColor colour = colourOf(series.colour);
        const QString name = fromCp1252(series.name);
        painter.setPen(QPen(colour, 0));  // cosmetic: the raster's fast path for thin lines
        if (series.kind == SeriesKind::line) {
            drawColumns(
                painter, lines_, series, p.left,
                [&](float v) { return p.top + p.lineHeight - v * p.lineHeight / voltTop; }, false);
            // The name's baseline sits inside the strip that plot() reserves above p.top.
            painter.drawText(nameX, kMargin + painter.fontMetrics().ascent(), name);
            nameX += painter.fontMetrics().horizontalAdvance(name) + 2 * kMargin;
            continue;
        }
        const int laneTop = p.laneTop + lane++ * p.laneHeight;
        drawColumns(
            painter, lines_, series, p.left,
            [&](float v) { return laneTop + p.laneHeight - 4 - v * (p.laneHeight - 8); }, true);
        painter.setPen(QColor(0xE0, 0xE0, 0xE0));
        painter.drawLine(p.left, laneTop + p.laneHeight, p.left + p.width, laneTop + p.laneHeight);
        painter.setPen(colour);
        painter.drawText(QRect(0, laneTop, p.left - kMargin, p.laneHeight),
                         Qt::AlignRight | Qt::AlignVCenter, name);
    }
}

void HistoryChartView::drawReadout(QPainter& painter, const Plot& p) const {
    if (!pointerX_ || readout_.isEmpty()) return;
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The pointer line spans the volt area and the lanes that exist.
    painter.drawLine(*pointerX_, p.top, *pointerX_, p.laneTop + laneCount() * p.laneHeight);
    const QRect room(p.left, p.top, p.width, p.lineHeight);
    // Measured within the volt area, then padded by 4 px across and 2 px down; the text is drawn
    // inset by the same amounts.
    QRect box = painter.fontMetrics().boundingRect(room, Qt::AlignLeft, readout_);
    box.adjust(-4, -2, 4, 2);
    // Beside the pointer, on the side with more room.
    box.moveTopLeft(
        QPoint(*pointerX_ < p.left + p.width / 2 ? *pointerX_ + 8 : *pointerX_ - 8 - box.width(),
               p.top + 4));
    painter.fillRect(box, QColor(0xFF, 0xFF, 0xE8));
    painter.setPen(Qt::black);
    painter.drawRect(box);
    painter.drawText(box.adjusted(4, 2, -4, -2), Qt::AlignLeft, readout_);
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event) {
    const Plot p = plot();
    const int x = static_cast<int>(event->position().x());
    // Outside the plot, or with no time range, the move acts like leaving and clears the readout.
    if (x < p.left || x >= p.left + p.width || chart_.endMs <= chart_.startMs) {
        leaveEvent(event);
        return;
    }
    pointerX_ = x;
    // This reverses xIn: with 600 px over 600000 ms, a pointer 300 px into the plot asks for start
    // + 300000.
    const std::int64_t at =
        chart_.startMs + (x - p.left) * (chart_.endMs - chart_.startMs) / p.width;
    readout_ = fromCp1252(source_.readoutNear(at));
    update();
}

void HistoryChartView::leaveEvent(QEvent*) {
    // Clearing both fields makes drawReadout skip the box on the next paint.
    pointerX_.reset();
    readout_.clear();
    update();
}

}  // namespace torvek::qt
