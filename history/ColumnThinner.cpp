#include "history/ColumnThinner.h"

#include <algorithm>

namespace torvek {

ColumnScale::ColumnScale(std::int64_t startMs, std::int64_t spanMs, std::size_t columns)
    : startMs_(startMs), spanMs_(spanMs), columns_(columns) {}

std::optional<std::size_t> ColumnScale::columnOf(std::int64_t epochMs) const {
    if (spanMs_ <= 0 || epochMs < startMs_ || epochMs - startMs_ >= spanMs_) return std::nullopt;
    // 24 hours of milliseconds times any screen's width stays far inside 64 bits.
    return static_cast<std::size_t>((epochMs - startMs_) * static_cast<std::int64_t>(columns_) /
                                    spanMs_);
}

void thinInto(ChartColumn& column, std::optional<double> value) {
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

ColumnThinner::ColumnThinner(std::int64_t startMs, std::int64_t spanMs,
                             std::span<ChartColumn> columns)
    : scale_(startMs, spanMs, columns.size()), columns_(columns) {
    std::fill(columns_.begin(), columns_.end(), ChartColumn{});
}

void ColumnThinner::add(std::int64_t epochMs, std::optional<double> value) {
    if (const auto column = scale_.columnOf(epochMs)) thinInto(columns_[*column], value);
}

}  // namespace torvek
