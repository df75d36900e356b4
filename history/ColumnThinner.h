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

// Which pixel column a moment falls in.
class ColumnScale {
public:
    // The span [startMs, startMs + spanMs) over columns.
    ColumnScale(std::int64_t startMs, std::int64_t spanMs, std::size_t columns);
    // Nothing outside the span.
    std::optional<std::size_t> columnOf(std::int64_t epochMs) const;
    // The first moment of a column (the span's end for the column after the last): a reader of
    // polls in time order moves on by comparing, without a division for each poll.
    std::int64_t startOf(std::size_t column) const;
    std::size_t columns() const { return columns_; }

private:
    std::int64_t startMs_;
    std::int64_t spanMs_;
    std::size_t columns_;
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
