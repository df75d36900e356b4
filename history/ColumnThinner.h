#pragma once
// 86,400 polls a series do not fit a window: each pixel column keeps the smallest, largest,
// first and last value that fell in it, and whether a kept value did, so that the drawing shows
// every spike and every outage at any width.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/HistoryDisplay.h"

namespace torvek {

// Which pixel column a moment falls in. Moments asked in time order, as the polls are stored,
// move the column on by comparison with its end, without a division for each; a step back finds
// its column anew.
class ColumnScale {
public:
    // The span [startMs, startMs + spanMs) over columns.
    ColumnScale(std::int64_t startMs, std::int64_t spanMs, std::size_t columns);
    // Nothing outside the span. Inline: a day of polls asks it for each poll on every update.
    std::optional<std::size_t> columnOf(std::int64_t epochMs) {
        if (columns_ == 0 || spanMs_ <= 0 || epochMs < startMs_ || epochMs - startMs_ >= spanMs_) {
            return std::nullopt;
        }
        if (epochMs < columnStart_) findColumn(epochMs);
        // Inside the span the last column's end lies beyond the moment: this ends there at most.
        while (epochMs >= columnEnd_)
            moveToColumn(column_ + 1);
        return column_;
    }

private:
    // The first moment of a column (the span's end for the column after the last).
    std::int64_t startOf(std::size_t column) const;
    void moveToColumn(std::size_t column);
    void findColumn(std::int64_t epochMs);  // a step back: by division

    std::int64_t startMs_;
    std::int64_t spanMs_;
    std::size_t columns_;
    std::size_t column_ = 0;  // where the last moment fell, and its bounds
    std::int64_t columnStart_;
    std::int64_t columnEnd_;
};

// Takes one sample into its column; no value is a kept one: a gap. Inline: a day of polls calls
// it for every series of every poll on each update.
inline void thinInto(ChartColumn& column, std::optional<double> value) {
    if (!value) {
        column.gap = true;
        return;
    }
    const auto v = static_cast<float>(*value);
    if (!column.hasValue) {
        column.low = column.high = column.first = v;
        column.hasValue = true;
    }
    column.low = std::min(column.low, v);
    column.high = std::max(column.high, v);
    column.last = v;
}

class ColumnThinner {
public:
    // The span [startMs, startMs + spanMs) over the columns, which start empty.
    ColumnThinner(std::int64_t startMs, std::int64_t spanMs, std::span<ChartColumn> columns);
    // Samples outside the span are left out; no value is a kept one: a gap.
    void add(std::int64_t epochMs, std::optional<double> value);

private:
    ColumnScale scale_;
    std::span<ChartColumn> columns_;
};

}  // namespace torvek
