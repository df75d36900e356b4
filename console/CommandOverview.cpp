/*
 * Builds the console's list of board commands from a fixed table of rows. Each row holds a
 * command, a count of blanks and a description, and is joined into one line. The table has
 * kCommandOverviewLineCount rows, 20 in all. Headings and empty lines carry only the command part,
 * with zero blanks and an empty description.
 */
#include "console/CommandOverview.h"

#include <string_view>

#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

// One row of the overview. blanks is the number of spaces placed between command and description,
// set per row so that the descriptions line up.
struct OverviewLine {
    std::string_view command;  // a heading or empty line has only this part
    std::size_t blanks;
    std::string_view description;
};

// Windows-1252 bytes, written as they appear on screen (state/Cp1252Literal.h).
constexpr std::array<OverviewLine, kCommandOverviewLineCount> kOverview{{
    {u8"Befehle für das AVR-NET-IO-Board"_cp1252, 0, ""},
    {"", 0, ""},
    {"GETPORT X", 8, "Ruft von digitalem Eingang X (1-4) Wert (1=AUF, 0=ZU) ab"},
    {"GETADC X", 11, "Ruft von analogem Eingang X (1-4) Wert (0-1023) ab"},
    {"SETPORT X.Y", 5, "Schaltet Ausgang X (1-8) auf Y (1=EIN, 0=AUS)"},
    {"GETSTATUS", 7, u8"Status der Ausgänge (S87654321) abfragen (1=EIN, 0=AUS)"_cp1252},
    {"GETIP", 18, "IP-Einstellung abfragen"},
    {"GETMASK", 11, "Subnetzmaske abfragen"},
    {"GETGW", 15, "Gateway abfragen"},
    {"HELP", 20, "Hilfetext zum Board"},
    {"RESET", 17, u8"Board zurücksetzen (benötigt Neustart dieses Programms)"_cp1252},
    {"VERSION", 13, "Abfrage von Microcontroller, Firmware, Netzwerkcontroller"},
    {"", 0, ""},
    {"SETIP X.X.X.X", 13, u8"IP-Einstellung setzen (benötigt Reboot des Boards)"_cp1252},
    {"SETMASK X.X.X.X", 6, u8"Subnetzmaske setzen (benötigt Reboot des Boards)"_cp1252},
    {"SETGW X.X.X.X", 10, u8"Gateway setzen (benötigt Reboot des Boards)"_cp1252},
    {"", 0, ""},
    {"INITLCD", 23, "initialisiert angeschlossenes 2x16-Zeichen-Display"},
    {"WRITELCD X.Y", 11, "Gibt den Text Y in Display-Zeile X (1 oder 2) aus"},
    {"CLEARLCD [X]", 13, u8"Löscht gesamtes Display oder Zeile X (1 oder 2)"_cp1252},
}};

// Joins command, blanks spaces, then description. For example, {"GETIP", 18, "IP-Einstellung
// abfragen"} gives GETIP, eighteen spaces, then the description. A heading row gives its text
// alone.
std::string compose(const OverviewLine& line) {
    std::string text(line.command);
    text.append(line.blanks, ' ');
    text.append(line.description);
    return text;
}

}  // namespace

// Composes every row in table order into a new array, building fresh strings on each call.
std::array<std::string, kCommandOverviewLineCount> commandOverviewLines() {
    std::array<std::string, kCommandOverviewLineCount> lines;
    for (std::size_t i = 0; i < kOverview.size(); ++i)
        lines[i] = compose(kOverview[i]);
    return lines;
}

}  // namespace torvek
