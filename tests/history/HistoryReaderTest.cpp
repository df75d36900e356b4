/*
 * Tests HistoryReader on three polls ten seconds apart whose middle poll got no reply. The tests
 * cover the series fillChart builds (order, kind, column count), how the kept middle poll shows as
 * a gap, and readoutNear, which tells the poll nearest a time and marks its kept values.
 */
#include "history/HistoryReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/history/PolledHistory.h"

namespace torvek::test {
namespace {

constexpr std::int64_t kMinute = 60'000;

// Three polls ten seconds apart, the middle one without any reply.
MonitorState threePolls() {
    MonitorState state = stateWithHistory();
    recordReplies(state, kAllReplied, kFirstPollMs);
    // Coming after a full reply set, this poll keeps the first poll's values, so its readings are
    // kept rather than none.
    recordReplies(state, kNoneReplied, kFirstPollMs + 10'000);
    recordReplies(state, kAllReplied, kFirstPollMs + 20'000);
    return state;
}

TEST(HistoryReader, NamesTheSeriesAsTheMainWindowDoes) {
    MonitorState state = threePolls();
    HistoryReader reader(state);
    HistoryChart chart;
    // Ten minutes over 300 columns gives two seconds a column.
    reader.fillChart(kFirstPollMs + 30'000, 10 * kMinute, 300, chart);
    std::vector<std::string> names;
    std::vector<SeriesKind> kinds;
    for (const ChartSeries& series : chart.series) {
        names.push_back(series.name);
        kinds.push_back(series.kind);
        EXPECT_EQ(series.columns.size(), 300U);
    }
    // The order is analogs, then digitals, then devices.
    EXPECT_EQ(names, (std::vector<std::string>{"Analog 1", "Analog 2", "Digital 1", "Digital 2",
                                               "Device 1", "Device 2", "Device 3", "Device 4"}));
    EXPECT_EQ(kinds[1], SeriesKind::line);
    EXPECT_EQ(kinds[2], SeriesKind::lane);
    EXPECT_NE(chart.series[0].colour, chart.series[1].colour);
}

TEST(HistoryReader, AKeptPollIsAGapBetweenItsNeighbours) {
    MonitorState state = threePolls();
    HistoryReader reader(state);
    HistoryChart chart;
    // 30 columns of a second each, from the first poll on.
    reader.fillChart(kFirstPollMs + 30'000, 30'000, 30, chart);
    // With 30 one-second columns ending 30'000 ms after the first poll, the polls land in columns
    // 0, 10 and 20. The middle poll's kept values make a gap without a value.
    for (const ChartSeries& series : chart.series) {
        EXPECT_TRUE(series.columns[0].hasValue) << series.name;
        EXPECT_TRUE(series.columns[10].gap) << series.name;
        EXPECT_FALSE(series.columns[10].hasValue) << series.name;
        EXPECT_TRUE(series.columns[20].hasValue) << series.name;
    }
    // A raw reading of 512 shows as 2.5 volts, and a relay that is on shows as 1.
    EXPECT_FLOAT_EQ(chart.series[0].columns[20].high, 2.5F);
    EXPECT_FLOAT_EQ(chart.series[4].columns[20].high, 1.0F);  // relay 1 on
    EXPECT_EQ(chart.voltTop, 5.0);
}

TEST(HistoryReader, TellsTheNearestPollUnderThePointer) {
    MonitorState state = threePolls();
    HistoryReader reader(state);
    // 14'000 lies nearer the middle poll at 10'000 than the last at 20'000, so the kept poll at
    // 14:07:19 is told, with its marker. At 16'000 the last poll is nearer.
    const std::string kept = reader.readoutNear(kFirstPollMs + 14'000);
    EXPECT_EQ(kept.substr(0, kept.find('\n')), "2012-03-05 14:07:19");
    EXPECT_NE(kept.find("\nAnalog 1: 2,50 Volt (nicht aktuell)\n"), std::string::npos) << kept;
    const std::string last = reader.readoutNear(kFirstPollMs + 16'000);
    EXPECT_EQ(last,
              "2012-03-05 14:07:29\nAnalog 1: 2,50 Volt\nAnalog 2: 4,99 Volt\nDigital 1: OFFEN\n"
              "Digital 2: GESCHLOSSEN\nDevice 1: GESCHLOSSEN\nDevice 2: OFFEN\n"
              "Device 3: OFFEN\nDevice 4: GESCHLOSSEN");
    // A time before every poll gives the first poll.
    EXPECT_EQ(reader.readoutNear(0).substr(0, 19), "2012-03-05 14:07:09");
    EXPECT_EQ(reader.newestMs(), kFirstPollMs + 20'000);
}

}  // namespace
}  // namespace torvek::test
