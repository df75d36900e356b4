#pragma once
// 86,400 polls a series do not fit a window: each pixel column keeps the smallest, largest,
// first and last value that fell in it, and whether a kept value did, so that the drawing shows
// every spike and every outage at any width.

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

private:
    std::int64_t startMs_;
    std::int64_t spanMs_;
    std::size_t columns_;
};

// Takes one sample into its column; no value is a kept one: a gap.
void thinInto(ChartColumn& column, std::optional<double> value);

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
