/*
 * Builds the history's CSV text: a header of channel names, then one line per stored poll. Every
 * text field passes through the Windows-1252 to UTF-8 conversion and is quoted only where needed.
 * All appenders write into one growing string. appendFirstField writes a field with no separator,
 * and appendField puts a comma before it, so each line begins with a first-field call.
 */
#include "history/HistoryCsv.h"

#include <algorithm>
#include <string_view>

#include "history/TimeText.h"
#include "state/Utf8Text.h"

namespace torvek {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Quoted only where RFC 4180 needs it.
void appendFirstField(std::string& line, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        // A quote inside a quoted field is doubled, so a"b is written as "a""b".
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

void appendField(std::string& line, std::string_view field) {
    line += ',';
    appendFirstField(line, field);
}

void appendNamed(std::string& out, const Text& name, std::string_view suffix = {}) {
    appendField(out, utf8FromCp1252(name) + std::string(suffix));
}

void appendHeader(std::string& out, const MonitorState& state) {
    appendFirstField(out, "Zeit");
    // This gives two columns per relay, three per analog input and two per digital input. They
    // come in the same order and number as appendPoll writes a poll's cells, so both must change
    // together.
    for (std::size_t i = 0; i < 4; ++i) {
        appendNamed(out, state.outputs[i].name);
        appendNamed(out, state.outputs[i].name, " aktuell");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        appendNamed(out, state.analogs[i].name);
        appendNamed(out, state.analogs[i].name, " V");
        appendNamed(out, state.analogs[i].name, " aktuell");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        appendNamed(out, state.digitals[i].name);
        appendNamed(out, state.digitals[i].name, " aktuell");
    }
    out += kLineEnd;
}

std::string_view currentFlag(Reading reading) {
    return reading == Reading::current ? "1" : "0";
}

void appendSwitch(std::string& out, const SwitchSample& sample) {
    // A switch no reply has set leaves its cell empty. Any value other than 1 is written as 0.
    appendField(out, sample.reading == Reading::none ? "" : sample.value == 1 ? "1" : "0");
    appendField(out, currentFlag(sample.reading));
}

// The volts as the main window shows them, with a decimal point.
void appendAnalog(std::string& out, const AnalogSample& sample) {
    if (sample.reading == Reading::none) {
        appendField(out, "");
        appendField(out, "");
    } else {
        // The raw number comes first, then the display text as volts. For example, a display of
        // "2,47" is written as 2.47.
        appendField(out, std::to_string(sample.raw));
        std::string volts(sample.display.data(), sample.displayLength);
        std::replace(volts.begin(), volts.end(), ',', '.');
        appendField(out, utf8FromCp1252(volts));
    }
    appendField(out, currentFlag(sample.reading));
}

void appendPoll(std::string& out, const PollRecord& poll) {
    // Each line starts with the poll's local time including its offset, so lines from either side
    // of an offset change can still be told apart.
    appendFirstField(out, isoLocalTime(poll.epochMs, poll.utcOffsetSeconds));
    for (const SwitchSample& relay : poll.relays)
        appendSwitch(out, relay);
    for (const AnalogSample& analog : poll.analogs)
        appendAnalog(out, analog);
    for (const SwitchSample& digital : poll.digitals)
        appendSwitch(out, digital);
    out += kLineEnd;
}

}  // namespace

std::string historyCsv(const MonitorState& state) {
    std::string out;
    appendHeader(out, state);
    // The history is read by index, from 0 up to the last stored poll.
    for (std::size_t i = 0; i < state.history.size(); ++i)
        appendPoll(out, state.history.at(i));
    return out;
}

}  // namespace torvek
