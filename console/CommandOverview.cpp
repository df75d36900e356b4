#include "console/CommandOverview.h"

#include <string_view>

namespace torvek {

namespace {

struct OverviewLine {
    std::string_view command;  // a heading or empty line has only this part
    std::size_t blanks;
    std::string_view description;
};

// Windows-1252 bytes; a literal is split where a hex escape would swallow the next letter.
constexpr std::array<OverviewLine, kCommandOverviewLineCount> kOverview{{
    {"Befehle f\xFCr das AVR-NET-IO-Board", 0, ""},
    {"", 0, ""},
    {"GETPORT X", 8, "Ruft von digitalem Eingang X (1-4) Wert (1=AUF, 0=ZU) ab"},
    {"GETADC X", 11, "Ruft von analogem Eingang X (1-4) Wert (0-1023) ab"},
    {"SETPORT X.Y", 5, "Schaltet Ausgang X (1-8) auf Y (1=EIN, 0=AUS)"},
    {"GETSTATUS", 7, "Status der Ausg\xE4nge (S87654321) abfragen (1=EIN, 0=AUS)"},
    {"GETIP", 18, "IP-Einstellung abfragen"},
    {"GETMASK", 11, "Subnetzmaske abfragen"},
    {"GETGW", 15, "Gateway abfragen"},
    {"HELP", 20, "Hilfetext zum Board"},
    {"RESET", 17,
     "Board zur\xFC"
     "cksetzen (ben\xF6tigt Neustart dieses Programms)"},
    {"VERSION", 13, "Abfrage von Microcontroller, Firmware, Netzwerkcontroller"},
    {"", 0, ""},
    {"SETIP X.X.X.X", 13, "IP-Einstellung setzen (ben\xF6tigt Reboot des Boards)"},
    {"SETMASK X.X.X.X", 6, "Subnetzmaske setzen (ben\xF6tigt Reboot des Boards)"},
    {"SETGW X.X.X.X", 10, "Gateway setzen (ben\xF6tigt Reboot des Boards)"},
    {"", 0, ""},
    {"INITLCD", 23, "initialisiert angeschlossenes 2x16-Zeichen-Display"},
    {"WRITELCD X.Y", 11, "Gibt den Text Y in Display-Zeile X (1 oder 2) aus"},
    {"CLEARLCD [X]", 13, "L\xF6scht gesamtes Display oder Zeile X (1 oder 2)"},
}};

std::string compose(const OverviewLine& line) {
    std::string text(line.command);
    text.append(line.blanks, ' ');
    text.append(line.description);
    return text;
}

}  // namespace

std::array<std::string, kCommandOverviewLineCount> commandOverviewLines() {
    std::array<std::string, kCommandOverviewLineCount> lines;
    for (std::size_t i = 0; i < kOverview.size(); ++i)
        lines[i] = compose(kOverview[i]);
    return lines;
}

}  // namespace torvek
