/*
 * Turns the texts a poll received into the window's screen texts and grey flags, and judges how a
 * poll answered. progressAfterPoll walks kCommandRules in table order and hands each outcome to
 * takeOutcome, which passes a text to takeReply and a failure to takeFailure. Both mark the screen
 * texts that decidedBy names, and the settings texts wait in PollProgress until four outcomes are
 * in. PollProgress carries over between polls, so a failure keeps the previous text.
 * usableReplies, anyReply and classOf judge a receipt by the same rules for the change model.
 */
#include "tests/oracle/BoardRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace torvek::oracle {

namespace {

// Volts per count, rounded to thousandths: 1023 gives 4.9951044, rounded 4.995, shown "4,99"; 512
// gives 2.4999936, rounded 2.500, shown "2,50".
constexpr double kFactor = 0.0048828;
constexpr double kScale = 1000.0;
constexpr std::size_t kDisplayLength = 4;
const std::string kOpen = "OFFEN";
const std::string kClosed = "GESCHLOSSEN";

// Clamps infinities to the largest finite double of their sign, so each step of analogDisplay
// stays finite.
double limited(double value) {
    const double max = std::numeric_limits<double>::max();
    return std::clamp(value, -max, max);
}

std::size_t digitsFrom(const std::string& text, std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

// The leading decimal number: sign, digits with a "." fraction (one digit at least), and an
// exponent only when digits follow its "e". "C"-locale stream reading holds an overflow at the
// largest finite value of its sign and lets an underflow become (nearly) zero.
double leadingNumber(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() &&
           std::string_view(" \t\n\v\f\r").find(text[begin]) != std::string_view::npos)
        ++begin;
    std::size_t end = begin;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const std::size_t mantissa = end;
    end = digitsFrom(text, end);
    std::size_t digits = end - mantissa;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = end + 1;
        end = digitsFrom(text, fraction);
        digits += end - fraction;
    }
    // With no digit in the mantissa, as in "", "-", "." or "abc", the reading is 0.
    if (digits == 0) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // The exponent is taken only when digits follow it: "12e" and "12e+" read 12, and "1e3x"
        // reads 1000.
        if (digitsFrom(text, exponent) > exponent) end = digitsFrom(text, exponent);
    }
    std::istringstream in(text.substr(begin, end - begin));
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return value;
}

std::string fixedTenDecimals(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(10);
    out << value;
    std::string text = out.str();
    // Drops the sign of a negative zero: round(-0.4) is -0.0, which prints "-0.0000000000" and so
    // would show a minus before "0,00".
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Returns the value of c in base, or -1; base 10 rejects 'a' to 'f' because 10 to 15 is not below
// the base, and base 2 rejects everything but '0' and '1'.
int digitIn(char c, int base) {
    int digit = base;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

}  // namespace

std::string receivedText(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string relayStatus(std::string_view statusReply, int output) {
    // Output 1 reads the ninth character and output 4 the sixth; a reply too short for the
    // position, or any character there but '1', shows OFFEN.
    const std::size_t position = 10 - static_cast<std::size_t>(output);  // counted from 1
    const bool closed = statusReply.size() >= position && statusReply[position - 1] == '1';
    return closed ? kClosed : kOpen;
}

std::string analogDisplay(std::string_view reply) {
    std::string raw(reply);
    // Line ends are removed wherever they stand, so a CR or LF between digits joins them.
    std::erase(raw, '\r');
    std::erase(raw, '\n');
    const double volts = limited(leadingNumber(raw) * kFactor);
    const double rounded = std::round(limited(volts * kScale));
    std::string text = fixedTenDecimals(limited(rounded / kScale));
    text.resize(std::min(text.size(), kDisplayLength));
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A '1' shows OFFEN and '2' to '9' keep the previous text; any other first character, and an empty
// reply, show GESCHLOSSEN.
std::string digitalStatus(std::string_view reply, const std::string& before) {
    const char first = reply.empty() ? '\0' : reply.front();
    if (first == '1') return kOpen;
    if (first >= '2' && first <= '9') return before;
    return kClosed;
}

std::string boardInfoText(std::string_view version, std::string_view ip, std::string_view gateway,
                          std::string_view mask) {
    // The texts go in as they came, with no separator of their own; the mask comes before the
    // gateway, although the parameters list them the other way round.
    std::string text = "Daten aus dem Board:\r\rFirmware:\r";
    text.append(version).append("\rEinstellungen:\rBoard-IP: ").append(ip);
    text.append("Subnetz: ").append(mask).append("Gateway: ").append(gateway);
    return text;
}

// Skips spaces and tabs, one sign, then "$" for hexadecimal or "%" for binary, and reads digits up
// to the first that does not fit: "$1F" gives 31, "-%101" gives -5, "12abc" gives 12, and "" or
// "-" gives 0.
std::int64_t integerReading(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
    // The magnitude saturates at INT64_MAX, or at 2^63 for a negative reading, so any larger
    // negative magnitude gives INT64_MIN.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (; i < text.size() && digitIn(text[i], base) >= 0; ++i) {
        std::uint64_t next = 0;
        const bool overflow = __builtin_mul_overflow(magnitude, base, &next) ||
                              __builtin_add_overflow(next, digitIn(text[i], base), &next);
        magnitude = overflow || next > limit ? limit : next;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(magnitude);
}

// The same order as Screen::grey and the indices of decidedBy: relays 0 to 3, analogs 4 and 5,
// digitals 6 and 7, board info 8.
std::array<std::string, kScreenTexts> screenTexts(const Screen& s) {
    return {s.relays[0],  s.relays[1],   s.relays[2],   s.relays[3], s.analogs[0],
            s.analogs[1], s.digitals[0], s.digitals[1], s.boardInfo};
}

const CommandRule& ruleOf(std::string_view command) {
    for (const CommandRule& rule : kCommandRules)
        if (rule.command == command) return rule;
    throw std::out_of_range("no rule for the command " + std::string(command));
}

PollReceipt repliedAll(const PollTexts& texts) {
    PollReceipt receipt;
    for (const auto& [command, text] : texts)
        receipt.emplace(command, text);
    return receipt;
}

std::string boardInfoStartText() {
    return "Daten aus dem Board:\r\rFirmware:\ruC: ---\rVer: ---\rNIC: ---\r\r"
           "Einstellungen:\rBoard-IP: ---\rSubnetz: ---\rGateway: ---";
}

std::string mainWindowTitle(PollClass poll) {
    switch (poll) {
        case PollClass::silent:
            return "AVR-NET-IO-Torvek V1.1 - keine Verbindung zum Board";
        case PollClass::partial:
            return "AVR-NET-IO-Torvek V1.1 - Board antwortet unvollst\xE4ndig";
        case PollClass::complete:
            break;
    }
    return "AVR-NET-IO-Torvek V1.1";
}

// Only digital replies can be unusable; an empty one counts as usable because it shows
// GESCHLOSSEN. Throws for a command that ruleOf does not know.
bool usableReply(std::string_view command, std::string_view text) {
    if (ruleOf(command).decodes != Decodes::digital || text.empty()) return true;
    return text.front() < '2' || text.front() > '9';
}

InputReplies usableReplies(const PollReceipt& receipt) {
    // Everything starts false rather than at the defaults of InputReplies, so a command that is
    // missing or failed counts as not come; settings commands change nothing here.
    InputReplies came;
    came.digitals.fill(false);
    came.analogs.fill(false);
    came.relays = false;
    for (const CommandRule& rule : kCommandRules) {
        const auto outcome = receipt.find(rule.command);
        const bool usable = outcome != receipt.end() && outcome->second &&
                            usableReply(rule.command, *outcome->second);
        if (rule.decodes == Decodes::relays) came.relays = usable;
        if (rule.decodes == Decodes::analog) came.analogs.at(rule.index) = usable;
        if (rule.decodes == Decodes::digital) came.digitals.at(rule.index) = usable;
    }
    return came;
}

bool anyReply(const PollReceipt& receipt) {
    return std::ranges::any_of(receipt, [](const auto& reply) { return reply.second.has_value(); });
}

// Inputs the rules never read do not count against completeness, while anyReply counts settings
// too: a poll in which only Getip answered is partial, not silent, and so is one in which digital
// 1 answered '5'.
PollClass classOf(const InputReplies& came, bool anyReply) {
    if (!anyReply) return PollClass::silent;
    bool complete = came.relays;
    for (std::size_t i = 0; i < 4; ++i) {
        complete = complete && (came.digitals[i] || !polledInputs(Decodes::digital)[i]) &&
                   (came.analogs[i] || !polledInputs(Decodes::analog)[i]);
    }
    return complete ? PollClass::complete : PollClass::partial;
}

namespace {

// The four settings texts show together once the outcomes of all four are in; until the board
// has sent any of them the label keeps its start text, and it is grey while any of them was kept.
bool takeSetting(PollProgress& poll) {
    // Counts outcomes, not which setting each belongs to, so it relies on each of the four
    // commands being taken once per poll; the fourth resets the count and publishes.
    if (++poll.settingsTaken < static_cast<int>(poll.settings.size())) return false;
    poll.settingsTaken = 0;
    const auto& s = poll.settings;
    // anyTextReceived outlives the poll, so once any settings text has come, later polls show the
    // kept texts instead of the start text.
    poll.screen.boardInfo =
        poll.anyTextReceived ? boardInfoText(s[0], s[1], s[2], s[3]) : boardInfoStartText();
    poll.screen.grey[kScreenTexts - 1] =
        std::ranges::find(poll.settingsKept, true) != poll.settingsKept.end();
    return true;
}

void markDecided(PollProgress& poll, std::string_view command, bool kept) {
    for (const std::size_t index : decidedBy(command))
        poll.screen.grey[index] = kept;
}

}  // namespace

bool takeFailure(PollProgress& poll, std::string_view command) {
    const CommandRule& rule = ruleOf(command);
    if (rule.decodes == Decodes::setting) {
        poll.settingsKept.at(rule.index) = true;
        return takeSetting(poll);
    }
    markDecided(poll, command, true);
    return true;
}

bool takeOutcome(PollProgress& poll, std::string_view command,
                 const std::optional<std::string>& text) {
    return text ? takeReply(poll, command, *text) : takeFailure(poll, command);
}

PollProgress startProgress() {
    PollProgress start;
    start.screen.relays.fill("---");
    start.screen.analogs.fill("--.--");
    start.screen.digitals.fill("---");
    start.screen.boardInfo = boardInfoStartText();
    return start;
}

// Commands missing from the receipt count as failures, and receipt entries that no rule names are
// never looked at.
PollProgress progressAfterPoll(const PollReceipt& receipt, PollProgress before) {
    for (const CommandRule& rule : kCommandRules) {
        const auto outcome = receipt.find(rule.command);
        takeOutcome(before, rule.command,
                    outcome == receipt.end() ? std::nullopt : outcome->second);
    }
    return before;
}

bool takeReply(PollProgress& poll, std::string_view command, const std::string& text) {
    const CommandRule& rule = ruleOf(command);
    Screen& screen = poll.screen;
    if (rule.decodes == Decodes::setting) {
        poll.settings.at(rule.index) = text;
        // A setting that came clears its kept flag, which may have been set by an earlier poll.
        poll.settingsKept.at(rule.index) = false;
        poll.anyTextReceived = true;
        return takeSetting(poll);
    }
    // Grey is set before decoding: a digital reply starting with '2' to '9' keeps its old text
    // through digitalStatus and goes grey, like a failure.
    markDecided(poll, command, !usableReply(command, text));
    switch (rule.decodes) {
        case Decodes::relays:
            for (int output = 1; output <= 4; ++output)
                screen.relays[static_cast<std::size_t>(output - 1)] = relayStatus(text, output);
            break;
        case Decodes::analog:
            screen.analogs.at(rule.index) = analogDisplay(text);
            break;
        case Decodes::digital:
            screen.digitals.at(rule.index) = digitalStatus(text, screen.digitals.at(rule.index));
            break;
        case Decodes::setting:
            break;
    }
    return true;
}

// The screenTexts run: relays 1 to 4, the analogs, the digitals, the board info last.
std::span<const std::size_t> decidedBy(std::string_view command) {
    static const std::array<std::size_t, kScreenTexts> order = [] {
        std::array<std::size_t, kScreenTexts> numbers{};
        std::iota(numbers.begin(), numbers.end(), 0);
        return numbers;
    }();
    const std::span<const std::size_t> all(order);
    const CommandRule& rule = ruleOf(command);
    // A default Screen, used only for its array sizes: analog i gets index 4 + i and digital i
    // gets index 6 + i.
    const Screen none;
    switch (rule.decodes) {
        case Decodes::setting:
            return all.last(1);
        case Decodes::relays:
            return all.first(none.relays.size());
        case Decodes::analog:
            return all.subspan(none.relays.size() + rule.index, 1);
        case Decodes::digital:
            return all.subspan(none.relays.size() + none.analogs.size() + rule.index, 1);
    }
    return {};
}

Screen screenAfterPoll(const PollTexts& texts, const Screen& before) {
    // A fresh PollProgress holds no settings text, so if texts hold none of the four settings, all
    // four fail and the board info becomes the start text, shown grey.
    PollProgress poll;
    poll.screen = before;
    return progressAfterPoll(repliedAll(texts), poll).screen;
}

}  // namespace torvek::oracle
