/*
 * Implements each board command on a BoardModel. A handler parses the text after the command word,
 * reads or changes the board's state, and returns the reply. A reply is a value line ending in
 * CRLF, the fixed ACK, or the fixed bad-argument error. A handler that rejects its argument leaves
 * the state untouched, and only RESET asks for the connection to close afterwards.
 */
#include "simulator/board/BoardCommands.h"

#include <optional>
#include <string>

#include "simulator/Text.h"

namespace torvek::sim::commands {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

Reply line(std::string_view text) {
    return {std::string(text) + std::string(kLineEnd)};
}
Reply bad() {
    return {std::string(kBadArgumentReply)};
}
Reply ack() {
    return {std::string(kAckReply)};
}

// The argument is the first word; whatever follows it is ignored.
std::optional<int> channelArgument(std::string_view args, int count) {
    // Only the first word counts: with count 4, "5 x" fails and "2 x" gives channel 2; 0, a sign
    // or a non-digit gives nothing.
    const auto value = parseInteger(splitWord(args).word, 1, count);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

struct DottedPair {
    std::string_view before;
    std::string_view after;
};

// "X.Y" arguments of SETPORT and WRITELCD.
std::optional<DottedPair> splitAtDot(std::string_view text) {
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // Only the first dot splits, so "1.Hello. World" gives line "1" and text "Hello. World".
    return DottedPair{text.substr(0, dot), text.substr(dot + 1)};
}

Reply setAddressText(std::string& field, std::string_view args) {
    const auto address = splitWord(args).word;
    if (!isDottedQuad(address)) return bad();
    field = address;
    return ack();
}

}  // namespace

Reply getStatus(BoardModel& board, std::string_view) {
    std::string reply = "S";
    // "S" and eight digits, relay 8 first, so relay 1 on alone gives "S00000001".
    reply += outputDigits(board.state());
    return line(reply);
}

Reply setPort(BoardModel& board, std::string_view args) {
    // Only the first word is used: "SETPORT 3.1 extra" switches relay 3 on, while "3.2" or "9.1"
    // is a bad argument.
    const auto pair = splitAtDot(splitWord(args).word);
    if (!pair) return bad();
    const auto output = parseInteger(pair->before, 1, kRelayCount);
    const auto on = parseInteger(pair->after, 0, 1);
    if (!output || !on) return bad();
    board.setRelay(static_cast<int>(*output), *on == 1);
    return ack();
}

Reply getPort(BoardModel& board, std::string_view args) {
    const auto input = channelArgument(args, kInputCount);
    if (!input) return bad();
    // Input N is read at index N-1; an open input gives "1".
    return line(board.state().inputOpen[static_cast<std::size_t>(*input - 1)] ? "1" : "0");
}

Reply getAdc(BoardModel& board, std::string_view args) {
    const auto input = channelArgument(args, kAdcCount);
    if (!input) return bad();
    return line(std::to_string(board.state().adc[static_cast<std::size_t>(*input - 1)]));
}

Reply getIp(BoardModel& board, std::string_view) {
    return line(board.state().ip);
}
Reply getMask(BoardModel& board, std::string_view) {
    return line(board.state().mask);
}
Reply getGateway(BoardModel& board, std::string_view) {
    return line(board.state().gateway);
}

Reply setIp(BoardModel& board, std::string_view args) {
    return setAddressText(board.state().ip, args);
}
Reply setMask(BoardModel& board, std::string_view args) {
    return setAddressText(board.state().mask, args);
}
Reply setGateway(BoardModel& board, std::string_view args) {
    return setAddressText(board.state().gateway, args);
}

Reply version(BoardModel&, std::string_view) {
    return {std::string(kVersionReply)};
}
Reply help(BoardModel&, std::string_view) {
    return {std::string(kHelpReply)};
}

// A restart: outputs, settings and display return to their defaults; the inputs are
// wired to the outside world and keep what they read.
Reply reset(BoardModel& board, std::string_view) {
    BoardState fresh;
    // Inputs and ADC readings are copied over before the whole state is replaced, so only they
    // survive the restart.
    fresh.inputOpen = board.state().inputOpen;
    fresh.adc = board.state().adc;
    board.state() = fresh;
    Reply reply = ack();
    reply.closeAfter = true;
    return reply;
}

Reply initLcd(BoardModel& board, std::string_view) {
    board.state().lcd.clear();
    return ack();
}

Reply writeLcd(BoardModel& board, std::string_view args) {
    // The whole rest of the line is split, not just its first word, so the display text may hold
    // blanks; writeLine then cuts or pads it.
    const auto pair = splitAtDot(args);
    if (!pair) return bad();
    const auto lineNumber = parseInteger(pair->before, 1, LcdDisplay::kLines);
    if (!lineNumber) return bad();
    board.state().lcd.writeLine(static_cast<int>(*lineNumber), pair->after);
    return ack();
}

Reply clearLcd(BoardModel& board, std::string_view args) {
    if (trimBlanks(args).empty()) {
        board.state().lcd.clear();
        return ack();
    }
    const auto lineNumber = channelArgument(args, LcdDisplay::kLines);
    if (!lineNumber) return bad();
    board.state().lcd.clearLine(*lineNumber);
    return ack();
}

}  // namespace torvek::sim::commands
