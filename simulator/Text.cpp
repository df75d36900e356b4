/*
 * Implements the text helpers. Blanks are only space and tab, case folding uses toupper byte by
 * byte, numbers are strict decimals checked against a range, and addresses are checked with
 * inet_pton.
 */
#include "simulator/Text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace torvek::sim {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return trimTrailingBlanks(text);
}

std::string_view trimTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

SplitWord splitWord(std::string_view text) {
    text = trimBlanks(text);
    const auto end = std::find_if(text.begin(), text.end(), isBlank);
    const auto length = static_cast<std::size_t>(end - text.begin());
    // With no blank, rest is empty: "GETIP" splits into "GETIP" and "", and "  SETPORT  3.1 " into
    // "SETPORT" and "3.1".
    return {text.substr(0, length), trimBlanks(text.substr(length))};
}

std::string toUpper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
    // from_chars would accept a leading minus, so a digit is required first; "-1" and " 1" give
    // nothing.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Overflow sets an error and trailing text leaves stop short, so "12a", a 20-digit number and
    // "3" with range 1-2 all fail.
    if (error != std::errc{} || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

bool isDottedQuad(std::string_view text) {
    in_addr address{};
    return text.size() <= 15 && inet_pton(AF_INET, std::string(text).c_str(), &address) == 1;
}

}  // namespace torvek::sim
