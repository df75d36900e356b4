/*
 * Builds the main monitoring window from the monitor state and its settings. The anonymous helpers
 * each append one group of control layouts to a shared vector, and mainWindowControls fixes their
 * order: outputs, end and info, input headings, interval labels, input rows, console, mail,
 * slider. buildMainWindow opens the window, then creates the controls in that order on the
 * windowing layer. It colours the board info label, sets the slider to 1 and draws the board
 * picture right after the console log. countdownText gives the countdown label's text, here for
 * its first value.
 */
#include "app/MainWindow.h"

#include <string>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/EventLoop.h"
#include "app/Shutdown.h"
#include "media/Media.h"
#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

// Texts are Windows-1252 bytes, written as they appear on screen (state/Cp1252Literal.h).
constexpr const char* kNextPollPrefix = u8"Nächste Datenabfrage in "_cp1252.data();

// The seven-value brace initializer stops at the text, so alignment and border are set afterwards;
// a plain label is unbordered and left-aligned unless asked otherwise.
ControlSpec label(int number, int x, int y, int width, int height, std::string text,
                  Align align = Align::Left, bool bordered = false) {
    ControlSpec layout{number, ControlKind::Label, x, y, width, height, std::move(text)};
    layout.align = align;
    layout.bordered = bordered;
    return layout;
}

// Always 20 high, the same step rowY uses, so boxed rows stack without gaps or overlap.
ControlSpec boxed(int number, int x, int y, int width, std::string text,
                  Align align = Align::Left) {
    return label(number, x, y, width, 20, std::move(text), align, true);
}

// Headings are centred, 20 high and unbordered, which the ControlSpec initializer alone cannot
// express.
ControlSpec heading(int number, int x, int y, int width, std::string text) {
    ControlSpec layout{number, ControlKind::Heading, x, y, width, 20, std::move(text)};
    layout.align = Align::Centre;
    return layout;
}

ControlSpec withTooltip(ControlSpec layout, std::string tooltip) {
    layout.tooltip = std::move(tooltip);
    return layout;
}

// Rows lie 20 apart below firstY; for example rowY(120, 3) gives 120 + 60 = 180.
int rowY(int firstY, std::size_t index) {
    return firstY + 20 * static_cast<int>(index);
}

// Reads outputs[0] to outputs[7], so the state must hold at least eight outputs. They sit in two
// columns of four: i below 4 goes to x 10, the rest to x 210, and the row is i % 4. So output 5 (i
// = 4) shares y 20 with output 1. Names take control numbers 3 to 10.
void addOutputRows(std::vector<ControlSpec>& out, const MonitorState& state) {
    for (std::size_t i = 0; i < 8; ++i) {
        const int x = i < 4 ? 10 : 210;
        out.push_back(
            boxed(3 + static_cast<int>(i), x, rowY(20, i % 4), 100, state.outputs[i].name));
    }
    // The headings sit at y 0, one row above the first output row at y 20, each over its own
    // column.
    out.push_back(heading(11, 8, 0, 100, "Ausgang 1-4"));
    out.push_back(heading(12, 110, 0, 100, "Relais-Status"));
    out.push_back(heading(13, 208, 0, 100, "Ausgang 5-8"));
    out.push_back(heading(14, 310, 0, 100, "Relais-Status"));
    // Status boxes sit right of their names, at x 110 and 310, with the same row rule as the
    // names.
    for (std::size_t i = 0; i < 8; ++i) {
        const int x = i < 4 ? 110 : 310;
        out.push_back(boxed(control::outputStatusLabel(static_cast<int>(i) + 1), x, rowY(20, i % 4),
                            100, state.outputs[i].status, Align::Centre));
    }
}

// The board info box is 160 high and bordered so it can hold several lines, and it starts with
// boardInfoStartText().
void addEndAndInfo(std::vector<ControlSpec>& out) {
    out.push_back(boxed(23, 160, 500, 90, "Programmende:", Align::Centre));
    out.push_back(label(control::boardInfoLabel, 280, 390, 130, 160,
                        std::string(boardInfoStartText()), Align::Left, true));
    out.push_back(
        withTooltip({control::quitButton, ControlKind::PushButton, 170, 530, 70, 20, "QUIT"},
                    "Programm beenden"));
}

// Input headings at y 100 sit one row above the input rows, which start at 120. Heading 25 at y
// 250 sits one row above the console at 270.
void addInputHeadings(std::vector<ControlSpec>& out) {
    out.push_back(heading(27, 10, 100, 100, "Analogeingang"));
    out.push_back(heading(28, 111, 100, 40, "Wert"));
    out.push_back(heading(29, 152, 100, 50, "Einheit"));
    out.push_back(heading(30, 210, 100, 100, "Digitaleingang"));
    out.push_back(heading(31, 310, 100, 100, "Status"));
    out.push_back(
        heading(25, 10, 250, 400,
                std::string(u8"Konsole für direkte Befehle an das AVR-NET-IO-Board"_cp1252)));
}

// Seconds come from integer division, which truncates, so a 2500 ms interval shows as 2. Labels 33
// and 34 show the fixed lower end 1 and the maximum interval. They stand beside the slider, which
// spans x 220 to 395. The countdown starts at the full interval.
void addIntervalLabels(std::vector<ControlSpec>& out, const MonitorSettings& settings) {
    const std::string seconds = std::to_string(settings.pollIntervalMs / 1000);
    out.push_back(label(control::intervalValueLabel, 299, 228, 20, 15, seconds, Align::Centre));
    out.push_back(label(33, 211, 215, 10, 20, "1"));
    out.push_back(label(34, 397, 215, 13, 20, std::to_string(settings.maxPollIntervalMs / 1000)));
    out.push_back(label(control::countdownLabel, 10, 215, 192, 20,
                        countdownText(settings.pollIntervalMs / 1000), Align::Centre));
}

// Control numbers follow the channel number n, counted from 1. Analog names are 36 + n and units
// 52 + n; digital names are 40 + n. Analog and digital rows share the same y positions from 120,
// each list as long as its own channel count.
void addInputRows(std::vector<ControlSpec>& out, const MonitorState& state) {
    for (std::size_t i = 0; i < state.analogs.size(); ++i) {
        const AnalogChannel& a = state.analogs[i];
        const int n = static_cast<int>(i) + 1;
        out.push_back(boxed(36 + n, 10, rowY(120, i), 100, a.name));
        out.push_back(
            boxed(control::analogValueLabel(n), 111, rowY(120, i), 40, a.display, Align::Right));
        out.push_back(boxed(52 + n, 152, rowY(120, i), 50, a.unit));
    }
    for (std::size_t i = 0; i < state.digitals.size(); ++i) {
        const DigitalChannel& d = state.digitals[i];
        const int n = static_cast<int>(i) + 1;
        out.push_back(boxed(40 + n, 210, rowY(120, i), 100, d.name));
        out.push_back(
            boxed(control::digitalStatusLabel(n), 310, rowY(120, i), 100, d.status, Align::Centre));
    }
}

// The command field and both buttons share the row at y 270; the log area lies below it at 295, 80
// high and 400 wide.
void addConsole(std::vector<ControlSpec>& out) {
    ControlSpec field{control::commandField, ControlKind::TextField, 10, 270, 200, 20, ""};
    field.bordered = true;
    out.push_back(withTooltip(
        field,
        std::string(
            u8"Konsolenbefehl hier eingeben und anschließend 'Befehl Senden' anklicken"_cp1252)));
    out.push_back(withTooltip(
        {control::sendButton, ControlKind::PushButton, 220, 270, 90, 20, "Befehl Senden"},
        "Konsolenbefehl absenden"));
    out.push_back(withTooltip({control::overviewButton, ControlKind::PushButton, 320, 270, 90, 20,
                               std::string(u8"Befehlsübersicht"_cp1252)},
                              std::string(u8"Übersicht der möglichen Konsolen-Befehle"_cp1252)));
    ControlSpec log{control::consoleLog, ControlKind::LogArea, 10, 295, 400, 80, ""};
    log.bordered = true;
    out.push_back(withTooltip(
        log,
        std::string(
            u8"Hier erscheinen Ihre Konsolenbefehle mit entsprechenden Rückmeldungen des AVR-NET-IO"_cp1252)));
}

// Only a mailEnabled of exactly 1 adds the button and label; any other value leaves both out. The
// label breaks its lines with \r and names settings.mailToName.
void addMailControls(std::vector<ControlSpec>& out, const MonitorSettings& settings) {
    if (settings.mailEnabled != 1) return;
    out.push_back(
        withTooltip({control::mailButton, ControlKind::PushButton, 170, 460, 70, 20, "Mail senden"},
                    "Versendung einer Status-Email"));
    out.push_back(label(control::mailLabel, 160, 390, 90, 60,
                        "Boardstatus\rper EMail an\r" + settings.mailToName + "\rversenden!",
                        Align::Centre, true));
}

// The slider's upper end is the poll interval in whole seconds, and its tooltip states the same
// bound.
void addSlider(std::vector<ControlSpec>& out, const MonitorSettings& settings) {
    const int top = settings.pollIntervalMs / 1000;
    ControlSpec slider{control::intervalSlider, ControlKind::Slider, 220, 213, 175, 20, ""};
    slider.sliderMin = 1;
    slider.sliderMax = top;
    slider.tooltip =
        "Abfrageintervall der Messdaten. Von 1..." + std::to_string(top) + " Sekunden einstellbar";
    out.push_back(slider);
}

}  // namespace

// The prefix is Windows-1252 bytes, so the result is too; for 5 it is the prefix followed by "5
// Sekunden".
std::string countdownText(std::int32_t seconds) {
    return kNextPollPrefix + std::to_string(seconds) + " Sekunden";
}

// The title is built from a default-constructed BoardReach; the window is 420 by 560 with a system
// menu and minimize frame.
WindowSpec mainWindowSpec() {
    return {WindowId::Main, std::string(mainWindowTitle(BoardReach{})), 420, 560,
            Frame::SystemMenuMinimize};
}

// The order matters beyond layout: buildMainWindow draws the picture when it meets consoleLog, so
// everything after it is created after the picture.
std::vector<ControlSpec> mainWindowControls(const MonitorState& state) {
    std::vector<ControlSpec> controls;
    addOutputRows(controls, state);
    addEndAndInfo(controls);
    addInputHeadings(controls);
    addIntervalLabels(controls, state.settings);
    addInputRows(controls, state);
    addConsole(controls);
    addMailControls(controls, state.settings);
    addSlider(controls, state.settings);
    return controls;
}

// A control that cannot be created is left out silently; the window goes on without it.
// Without the window itself there is nothing to monitor with, so the program ends quietly.
void buildMainWindow(MonitorState& state, Platform& platform) {
    Windowing& ui = platform.ui;
    // shutdown does not return, so controls are only ever added to a window that opened.
    if (!ui.openWindow(mainWindowSpec())) shutdown(state, platform);
    for (const ControlSpec& layout : mainWindowControls(state)) {
        // A control that fails is skipped, and the colour and slider position are applied only to
        // controls that were created.
        const bool created = ui.addControl(WindowId::Main, layout);
        if (created && layout.number == control::boardInfoLabel) {
            ui.setTextColour(layout.number, state.settings.colorBlue);
        }
        if (created && layout.number == control::intervalSlider) {
            ui.setSliderPosition(layout.number, 1);
        }
        // The picture goes in after the console and before the mail button and the slider.
        if (layout.number == control::consoleLog) drawBoardPicture(state, ui);
    }
}

}  // namespace torvek
