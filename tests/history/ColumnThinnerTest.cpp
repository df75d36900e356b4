#include "history/ColumnThinner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvek {
namespace {

// Ten samples a column over four columns, one second apart; nullopt is a kept value.
using Series = std::vector<std::optional<double>>;

struct ThinCase {
    std::string name;
    Series samples;
    // Per column: "low..high first>last", or "gap" with its values after it, or "empty".
    std::vector<std::string> columns;
};

Series repeated(std::size_t count, std::optional<double> value) {
    return Series(count, value);
}

Series joined(std::initializer_list<Series> parts) {
    Series all;
    for (const Series& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string describe(const ChartColumn& column) {
    std::string text = column.gap ? "gap" : "";
    if (!column.hasValue) return text.empty() ? "empty" : text;
    auto number = [](float v) { return std::to_string(static_cast<int>(v)); };
    if (!text.empty()) text += " ";
    return text + number(column.low) + ".." + number(column.high) + " " + number(column.first) +
           ">" + number(column.last);
}

const std::vector<ThinCase>& cases() {
    static const std::vector<ThinCase> kCases = {
        {"flat", repeated(40, 3.0), {"3..3 3>3", "3..3 3>3", "3..3 3>3", "3..3 3>3"}},
        // One sample in 40 stands out and must still be seen at a tenth of the resolution.
        {"spike",
         joined({repeated(25, 1.0), {9.0}, repeated(14, 1.0)}),
         {"1..1 1>1", "1..1 1>1", "1..9 1>1", "1..1 1>1"}},
        {"steps",
         joined({repeated(15, 0.0), repeated(10, 1.0), repeated(15, 0.0)}),
         {"0..0 0>0", "0..1 0>1", "0..1 1>0", "0..0 0>0"}},
        // A single kept value marks its column; a whole column of them leaves no value.
        {"gaps",
         joined({repeated(5, 2.0),
                 {std::nullopt},
                 repeated(4, 2.0),
                 repeated(10, std::nullopt),
                 repeated(20, 4.0)}),
         {"gap 2..2 2>2", "gap", "4..4 4>4", "4..4 4>4"}},
        {"sparse", {5.0}, {"5..5 5>5", "empty", "empty", "empty"}},
    };
    return kCases;
}

TEST(ColumnThinner, KeepsEachColumnsExtremesAndGaps) {
    for (const ThinCase& c : cases()) {
        std::vector<ChartColumn> columns(4);
        ColumnThinner thinner(1'000'000, 40'000, columns);
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            thinner.add(1'000'000 + static_cast<std::int64_t>(i) * 1000, c.samples[i]);
        std::vector<std::string> described;
        for (const ChartColumn& column : columns)
            described.push_back(describe(column));
        EXPECT_EQ(described, c.columns) << c.name;
    }
}

TEST(ColumnThinner, LeavesOutWhatIsOutsideTheSpanAndClearsTheColumns) {
    std::vector<ChartColumn> columns(2);
    columns[1].hasValue = true;
    columns[1].gap = true;  // from an earlier span
    ColumnThinner thinner(10'000, 2'000, columns);
    thinner.add(9'999, 7.0);
    thinner.add(12'000, std::nullopt);
    thinner.add(10'000, 1.0);
    EXPECT_EQ(describe(columns[0]), "1..1 1>1");
    EXPECT_EQ(describe(columns[1]), "empty");
}

}  // namespace
}  // namespace torvek
