#pragma once
// The history window as the core sees it, and the core's history as the window reads it. The
// core stores the polls and thins them to the pixels asked for; the platform only draws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/Values.h"

namespace torvek {

// One pixel column of a series: the smallest, largest, first and last value stored in it, and
// whether a kept value fell in it, which is drawn as a gap.
struct ChartColumn {
    float low = 0.0F;
    float high = 0.0F;
    float first = 0.0F;
    float last = 0.0F;
    bool hasValue = false;
    bool gap = false;
};

enum class SeriesKind : std::uint8_t {
    line,  // volts, on the volt axis
    lane,  // 0 or 1, as steps in a lane of its own
};

struct ChartSeries {
    std::string name;  // Windows-1252, as the main window shows it
    SeriesKind kind = SeriesKind::line;
    Colour colour = 0;
    std::vector<ChartColumn> columns;
};

// The span [startMs, endMs) of wall-clock time, one column per pixel.
struct HistoryChart {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    double voltTop = 5.0;  // the volt axis runs from 0 to this
    std::vector<ChartSeries> series;
};

// Implemented by the core; the window asks it on the window thread only.
class HistorySource {
public:
    virtual ~HistorySource() = default;
    // The latest poll's end, or nothing while no poll is stored.
    virtual std::optional<std::int64_t> newestMs() = 0;
    // The span of spanMs ending at endMs, thinned to columns; the chart's room is reused.
    virtual void fillChart(std::int64_t endMs, std::int64_t spanMs, int columns,
                           HistoryChart& chart) = 0;
    // The time and the values of the stored poll nearest to epochMs, one per line
    // (Windows-1252); empty while no poll is stored.
    virtual std::string readoutNear(std::int64_t epochMs) = 0;
    // Every stored poll as CSV, UTF-8.
    virtual std::string csvText() = 0;
};

// Implemented by the platform: the history window, open or not.
class HistoryDisplay {
public:
    virtual ~HistoryDisplay() = default;
    // A poll has been stored: an open window shows it.
    virtual void pollRecorded() = 0;
};

// For platforms without a history window.
class NoHistoryDisplay : public HistoryDisplay {
public:
    void pollRecorded() override {}
};

// Holds nothing, so one for all is no shared state.
inline HistoryDisplay& noHistoryDisplay() {
    static NoHistoryDisplay none;
    return none;
}

}  // namespace torvek
