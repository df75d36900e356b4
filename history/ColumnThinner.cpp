/*
 * Maps poll moments to pixel columns and folds each sample into its column. ColumnScale remembers
 * the last column and its bounds, so moments asked in time order move on by comparison alone.
 * ColumnThinner empties its columns once, then sends each sample through the scale to thinInto.
 */
#include "history/ColumnThinner.h"

#include <algorithm>

namespace torvek {

ColumnScale::ColumnScale(std::int64_t startMs, std::int64_t spanMs, std::size_t columns)
    : startMs_(startMs),
      spanMs_(spanMs),
      columns_(columns),
      columnStart_(startMs),
      columnEnd_(startOf(1)) {}

std::int64_t ColumnScale::startOf(std::size_t column) const {
    // The constructor calls this even with no columns; this early return keeps the division below
    // from dividing by zero.
    if (columns_ == 0) return startMs_ + spanMs_;
    // The smallest offset whose column (offset * columns / span, rounded down) is this one. 24
    // hours of milliseconds times any screen's width stays far inside 64 bits.
    const auto n = static_cast<std::int64_t>(columns_);
    // This is the offset rounded up. For example, with 1000 ms over 3 columns, column 1 starts at
    // offset 334, since 334 * 3 / 1000 = 1 while 333 * 3 / 1000 = 0.
    return startMs_ + (static_cast<std::int64_t>(column) * spanMs_ + n - 1) / n;
}

void ColumnScale::moveToColumn(std::size_t column) {
    column_ = column;
    columnStart_ = startOf(column);
    columnEnd_ = startOf(column + 1);
}

void ColumnScale::findColumn(std::int64_t epochMs) {
    moveToColumn(static_cast<std::size_t>((epochMs - startMs_) *
                                          static_cast<std::int64_t>(columns_) / spanMs_));
}

ColumnThinner::ColumnThinner(std::int64_t startMs, std::int64_t spanMs,
                             std::span<ChartColumn> columns)
    : scale_(startMs, spanMs, columns.size()), columns_(columns) {
    std::fill(columns_.begin(), columns_.end(), ChartColumn{});
}

void ColumnThinner::add(std::int64_t epochMs, std::optional<double> value) {
    if (const auto column = scale_.columnOf(epochMs)) thinInto(columns_[*column], value);
}

}  // namespace torvek
