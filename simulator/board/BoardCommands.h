/*
 * Declares the board command handlers. Each takes the model and the text after the command word
 * and returns the reply, and BoardModel's dispatch table maps each command word to one of them.
 */
#pragma once
// One function per board command. Each gets the text after the command word.

#include <string_view>

#include "simulator/board/BoardModel.h"

namespace torvek::sim::commands {

Reply getStatus(BoardModel& board, std::string_view args);
Reply setPort(BoardModel& board, std::string_view args);
Reply getPort(BoardModel& board, std::string_view args);
Reply getAdc(BoardModel& board, std::string_view args);
Reply getIp(BoardModel& board, std::string_view args);
Reply getMask(BoardModel& board, std::string_view args);
Reply getGateway(BoardModel& board, std::string_view args);
Reply setIp(BoardModel& board, std::string_view args);
Reply setMask(BoardModel& board, std::string_view args);
Reply setGateway(BoardModel& board, std::string_view args);
Reply version(BoardModel& board, std::string_view args);
Reply help(BoardModel& board, std::string_view args);
// RESET is the only handler whose reply sets closeAfter.
Reply reset(BoardModel& board, std::string_view args);
Reply initLcd(BoardModel& board, std::string_view args);
Reply writeLcd(BoardModel& board, std::string_view args);
Reply clearLcd(BoardModel& board, std::string_view args);

}  // namespace torvek::sim::commands
