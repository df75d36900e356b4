/*
 * Serves the history window from the monitor state. fillChart thins the polls of a time span into
 * pixel columns per series, readoutNear writes out the poll nearest a moment, and csvText hands
 * the state to the CSV writer. kSeries fixes the eight series' order, kind, colour and name, and
 * seriesValues must list a poll's values in that same order. Only current readings become chart
 * values; kept and unset ones become gaps. Every lookup relies on the polls being stored in time
 * order, which firstFrom searches.
 */
#include "history/HistoryReader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "history/ColumnThinner.h"
#include "history/HistoryCsv.h"
#include "history/TimeText.h"

namespace torvek {

namespace {

std::optional<double> switchValue(const SwitchSample& sample) {
    // Only a value the latest reply set is drawn. A kept or never-set value becomes a gap in its
    // column instead.
    if (sample.reading != Reading::current) return std::nullopt;
    return sample.value;
}

std::optional<double> analogValue(const AnalogSample& sample) {
    if (sample.reading != Reading::current) return std::nullopt;
    return sample.volts;
}

struct SeriesRow {
    SeriesKind kind;
    Colour colour;  // 0x00BBGGRR
    // The name is read from the state each time the chart is filled, so a channel's current name
    // is the one shown.
    const Text& (*name)(const MonitorState&);
};

// The lines in colours apart from the main window's red and blue; lanes in one colour each kind.
constexpr Colour kAnalogColours[] = {0x00B06010, 0x000070E0};
constexpr Colour kDigitalColour = 0x00207020;
constexpr Colour kRelayColour = 0x00803070;

template <std::size_t N>
constexpr SeriesRow analogRow() {
    return {SeriesKind::line, kAnalogColours[N],
            [](const MonitorState& s) -> const Text& { return s.analogs[N].name; }};
}
template <std::size_t N>
constexpr SeriesRow digitalRow() {
    return {SeriesKind::lane, kDigitalColour,
            [](const MonitorState& s) -> const Text& { return s.digitals[N].name; }};
}
template <std::size_t N>
constexpr SeriesRow relayRow() {
    return {SeriesKind::lane, kRelayColour,
            [](const MonitorState& s) -> const Text& { return s.outputs[N].name; }};
}

// The chart's series order. seriesValues lists a poll's values in this order, and thinInto pairs
// them by index.
constexpr std::array<SeriesRow, 8> kSeries = {
    analogRow<0>(), analogRow<1>(), digitalRow<0>(), digitalRow<1>(),
    relayRow<0>(),  relayRow<1>(),  relayRow<2>(),   relayRow<3>(),
};

// A poll's values in the order of kSeries, none where it was kept.
std::array<std::optional<double>, kSeries.size()> seriesValues(const PollRecord& p) {
    return {analogValue(p.analogs[0]),  analogValue(p.analogs[1]), switchValue(p.digitals[0]),
            switchValue(p.digitals[1]), switchValue(p.relays[0]),  switchValue(p.relays[1]),
            switchValue(p.relays[2]),   switchValue(p.relays[3])};
}

constexpr double kLowestVoltTop = 5.0;  // the board's reference voltage

// The first stored poll that ended at or after epochMs; the polls are stored in time order, so
// a binary search finds it. (By index: the ring has no iterators, and clang 14 cannot build
// libstdc++'s iota_view, which the fuzz build would need.)
std::size_t firstFrom(const PollHistory& history, std::int64_t epochMs) {
    std::size_t low = 0;
    std::size_t high = history.size();
    // For example, with polls at 10, 20 and 30 ms: 20 gives index 1, 25 gives 2, and 35 gives 3,
    // the size, meaning no poll qualifies.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (history.at(middle).epochMs < epochMs) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

double voltTopOf(const HistoryChart& chart) {
    // The volt axis reaches at least the 5 V reference, or the highest drawn value rounded up: a
    // peak of 7.2 gives 8.
    double top = kLowestVoltTop;
    for (const ChartSeries& series : chart.series) {
        if (series.kind != SeriesKind::line) continue;
        for (const ChartColumn& column : series.columns)
            if (column.hasValue) top = std::max(top, static_cast<double>(column.high));
    }
    return std::ceil(top);
}

std::string switchText(const SwitchSample& sample, const Text& oneText, const Text& zeroText) {
    // This marks a value no reply has set yet.
    if (sample.reading == Reading::none) return "---";
    return sample.value == 1 ? oneText : zeroText;
}

std::string analogText(const AnalogSample& sample, const AnalogChannel& input) {
    if (sample.reading == Reading::none) return "---";
    return std::string(sample.display.data(), sample.displayLength) + " " + input.unit;
}

void appendReadout(std::string& out, const Text& name, const std::string& value, Reading reading) {
    out += "\n" + name + ": " + value;
    if (reading == Reading::kept) out += " (nicht aktuell)";
}

}  // namespace

std::optional<std::int64_t> HistoryReader::newestMs() {
    if (state_.history.empty()) return std::nullopt;
    return state_.history.newest().epochMs;
}

void HistoryReader::fillChart(std::int64_t endMs, std::int64_t spanMs, int columns,
                              HistoryChart& chart) {
    const PollHistory& history = state_.history;
    chart.startMs = endMs - spanMs;
    chart.endMs = endMs;
    chart.series.resize(kSeries.size());
    // A negative column count becomes zero columns, so the scale places no poll.
    const auto width = static_cast<std::size_t>(std::max(columns, 0));
    for (std::size_t s = 0; s < kSeries.size(); ++s) {
        ChartSeries& series = chart.series[s];
        series.name = kSeries[s].name(state_);
        series.kind = kSeries[s].kind;
        series.colour = kSeries[s].colour;
        series.columns.assign(width, ChartColumn{});
    }
    // One pass over the ring for all series: a day of polls is read once, in time order.
    ColumnScale scale(chart.startMs, spanMs, width);
    history.visitFrom(firstFrom(history, chart.startMs), [&](const PollRecord& poll) {
        const auto column = scale.columnOf(poll.epochMs);
        // Outside the span, the lambda returns true only for a moment before its start. A moment
        // at or past the end returns false; with the polls in time order, no later one can fall
        // inside the span.
        if (!column) return poll.epochMs < chart.startMs;
        const auto values = seriesValues(poll);
        for (std::size_t s = 0; s < kSeries.size(); ++s)
            thinInto(chart.series[s].columns[*column], values[s]);
        return true;
    });
    // This comes after every column is filled, because it reads the highest value of each line
    // series.
    chart.voltTop = voltTopOf(chart);
}

std::string HistoryReader::readoutNear(std::int64_t epochMs) {
    const PollHistory& history = state_.history;
    if (history.empty()) return {};
    // firstFrom gives the first poll at or after the moment, clamped to the newest poll. The
    // earlier neighbour wins only if it is strictly closer. For example, with polls at 1000 and
    // 2000, the moment 1400 picks 1000, while 1500 picks 2000.
    std::size_t index = std::min(firstFrom(history, epochMs), history.size() - 1);
    if (index > 0 &&
        epochMs - history.at(index - 1).epochMs < history.at(index).epochMs - epochMs) {
        --index;
    }
    const PollRecord& poll = history.at(index);
    // The readout is the time, then one line per value as "name: value". A kept value is marked as
    // not current.
    std::string out = readableLocalTime(poll.epochMs, poll.utcOffsetSeconds);
    const MonitorSettings& settings = state_.settings;
    for (std::size_t i = 0; i < poll.analogs.size(); ++i)
        appendReadout(out, state_.analogs[i].name, analogText(poll.analogs[i], state_.analogs[i]),
                      poll.analogs[i].reading);
    for (std::size_t i = 0; i < poll.digitals.size(); ++i) {
        const DigitalChannel& input = state_.digitals[i];
        appendReadout(out, input.name,
                      switchText(poll.digitals[i], input.openText, input.closedText),
                      poll.digitals[i].reading);
    }
    for (std::size_t i = 0; i < poll.relays.size(); ++i)
        appendReadout(out, state_.outputs[i].name,
                      switchText(poll.relays[i], settings.relayClosedText, settings.relayOpenText),
                      poll.relays[i].reading);
    return out;
}

std::string HistoryReader::csvText() {
    return historyCsv(state_);
}

}  // namespace torvek
