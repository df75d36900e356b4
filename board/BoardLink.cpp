// Placeholder: being written.
#include "board/BoardLink.h"
namespace torvek {
bool startSocketLayer() {
    return true;
}
void stopSocketLayer() {}
std::optional<std::uint32_t> resolveBoardHost(std::string_view) {
    return std::nullopt;
}
std::optional<BoardLink> openBoardLink(std::string_view, int, LinkKind) {
    return std::nullopt;
}
void closeBoardLink(BoardLink&) {}
int sendCommand(const BoardLink&, std::string_view) {
    return -1;
}
int sendBytes(const BoardLink&, const std::uint8_t*, int) {
    return -1;
}
int readReply(const BoardLink&, ExchangeBuffer&, int, int) {
    return -1;
}
std::string receivedText(const ExchangeBuffer&, int) {
    return {};
}
}  // namespace torvek
