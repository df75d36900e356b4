/*
 * Dispatches a command line by upper-casing its first word and matching it against a fixed table
 * of handlers. Also holds the setters the simulator side uses for relays, inputs and ADC readings,
 * each checking its range before writing.
 */
#include "simulator/board/BoardModel.h"

#include <array>
#include <utility>

#include "simulator/Text.h"
#include "simulator/board/BoardCommands.h"

namespace torvek::sim {

namespace {

using Handler = Reply (*)(BoardModel&, std::string_view);

// Matching is exact after upper-casing: "getport 2" finds GETPORT, but "GET PORT" looks up "GET"
// and gets the unknown-command reply.
constexpr std::array<std::pair<std::string_view, Handler>, 16> kCommands{{
    {"GETSTATUS", commands::getStatus},
    {"SETPORT", commands::setPort},
    {"GETPORT", commands::getPort},
    {"GETADC", commands::getAdc},
    {"GETIP", commands::getIp},
    {"GETMASK", commands::getMask},
    {"GETGW", commands::getGateway},
    {"SETIP", commands::setIp},
    {"SETMASK", commands::setMask},
    {"SETGW", commands::setGateway},
    {"VERSION", commands::version},
    {"HELP", commands::help},
    {"RESET", commands::reset},
    {"INITLCD", commands::initLcd},
    {"WRITELCD", commands::writeLcd},
    {"CLEARLCD", commands::clearLcd},
}};

template <std::size_t N>
bool setChannel(std::array<bool, N>& channels, int number, bool value) {
    // Channels count from 1; 0 or a number past N is refused before any index is formed.
    if (number < 1 || static_cast<std::size_t>(number) > N) return false;
    channels[static_cast<std::size_t>(number - 1)] = value;
    return true;
}

}  // namespace

std::vector<std::string_view> boardCommandWords() {
    std::vector<std::string_view> words;
    for (const auto& command : kCommands)
        words.push_back(command.first);
    return words;
}

Reply BoardModel::handle(std::string_view command) {
    const auto [word, args] = splitWord(command);
    const std::string upperWord = toUpper(word);
    for (const auto& [name, handler] : kCommands) {
        // Only the first word is compared; the rest goes to the handler as splitWord left it,
        // blanks at both ends removed.
        if (name == upperWord) return handler(*this, args);
    }
    return {std::string(kUnknownCommandReply)};
}

bool BoardModel::setRelay(int output, bool on) {
    return setChannel(state_.relayOn, output, on);
}

bool BoardModel::setInput(int input, bool open) {
    return setChannel(state_.inputOpen, input, open);
}

bool BoardModel::setAdc(int input, int value) {
    // Both the channel (1-4) and the value (0-1023) are checked, so setAdc(1, 1024) returns false
    // and the old reading stays.
    if (input < 1 || input > kAdcCount || value < 0 || value > kAdcMax) return false;
    state_.adc[static_cast<std::size_t>(input - 1)] = value;
    return true;
}

}  // namespace torvek::sim
