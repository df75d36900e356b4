#include "history/ColumnThinner.h"

#include <algorithm>

namespace torvek {

ColumnThinner::ColumnThinner(std::int64_t startMs, std::int64_t spanMs,
                             std::span<ChartColumn> columns)
    : startMs_(startMs), spanMs_(spanMs), columns_(columns) {
    std::fill(columns_.begin(), columns_.end(), ChartColumn{});
}

void ColumnThinner::add(std::int64_t epochMs, std::optional<double> value) {
    if (spanMs_ <= 0 || epochMs < startMs_ || epochMs - startMs_ >= spanMs_) return;
    // 24 hours of milliseconds times any screen's width stays far inside 64 bits.
    const auto index = static_cast<std::size_t>(
        (epochMs - startMs_) * static_cast<std::int64_t>(columns_.size()) / spanMs_);
    ChartColumn& column = columns_[index];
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

}  // namespace torvek
