/*
 * Models which notifications a poll of the loop should present and what the status report under
 * them reads, so that tests can compare the program against it. expectedMessages judges the poll,
 * adds the link event and then one event for each changed digital and analog input, each as
 * "subject|body", and wraps each event in the date stamp and the report that statusReport builds.
 * The model moves its own references as events fire. So takeReferences runs once after the initial
 * poll, expectedMessages once for each later poll, and mismatch afterwards, to hold the program's
 * references and stamp against the model's.
 */
#include <cstdio>

#include "tests/oracle/BoardRules.h"

namespace torvek::oracle {

namespace {

// Day and month get two digits and the year no padding: 5 March 2012, 14:07:09 gives "05.03.2012"
// and "14:07:09".
std::array<std::string, 2> stampOf(const LocalDateTime& t) {
    char date[64];
    char time[64];
    std::snprintf(date, sizeof date, "%02d.%02d.%d", t.day, t.month, t.year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return {date, time};
}

// A reply that never came compares nothing; the first that comes becomes the reference.
bool compared(bool came, bool& hasReference, std::string& reference, const std::string& current) {
    if (!came) return false;
    if (hasReference) return true;
    reference = current;
    hasReference = true;
    return false;
}

const std::string kKept = " (nicht aktuell)";

// Marks only a polled value whose reply did not come; the line of an unpolled value never gets the
// mark.
std::string kept(bool polled, bool came) {
    return polled && !came ? kKept : "";
}

}  // namespace

std::string statusReport(const MonitorState& s, const InputReplies& came) {
    const std::array<bool, 4> polledAnalogs = polledInputs(Decodes::analog);
    const std::array<bool, 4> polledDigitals = polledInputs(Decodes::digital);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        const OutputChannel& o = s.outputs[i];
        // All four relays share one Getstatus reply, so came.relays marks them together; outputs
        // from the fifth on never get the mark.
        lines.push_back("Schaltkontakt von '" + o.name + "' = Status: " + o.status +
                        kept(i < 4, came.relays));
    }
    // An empty line gives the "\r\n\r\n" between the relay, analog and digital groups.
    lines.emplace_back();
    for (std::size_t i = 0; i < s.analogs.size(); ++i) {
        const AnalogChannel& a = s.analogs[i];
        lines.push_back("Messwert von '" + a.name + "' = " + a.display + " " + a.unit +
                        kept(polledAnalogs[i], came.analogs[i]));
    }
    lines.emplace_back();
    for (std::size_t i = 0; i < s.digitals.size(); ++i) {
        const DigitalChannel& d = s.digitals[i];
        lines.push_back("Schaltzustand von '" + d.name + "' = Status: " + d.status +
                        kept(polledDigitals[i], came.digitals[i]));
    }
    // The settings texts carry their own line ends, as the "\r\n"-ended texts of polledState show,
    // so no separator follows them.
    std::string text = s.board.versionText + "\r\nIP-Adresse: " + s.board.ipText +
                       "Gateway: " + s.board.gatewayText + "Subnetz: " + s.board.maskText;
    for (const std::string& line : lines)
        text += "\r\n" + line;
    return text + "\r\n";
}

void ChangeModel::takeReferences(const MonitorState& s, const InputReplies& came) {
    for (std::size_t i = 0; i < 4; ++i) {
        statusRef_[i] = s.digitals[i].status;
        rawRef_[i] = s.analogs[i].raw;
        hasStatusRef_[i] = came.digitals[i];
        hasRawRef_[i] = came.analogs[i];
    }
}

std::vector<std::string> ChangeModel::expectedMessages(const MonitorState& s,
                                                       const LocalDateTime& now,
                                                       const InputReplies& came, bool anyReply) {
    const std::string report = statusReport(s, came);
    std::vector<std::string> events;
    linkEvent(classOf(came, anyReply), events);
    for (std::size_t i = 0; i < 4; ++i) {
        if (compared(came.digitals[i], hasStatusRef_[i], statusRef_[i], s.digitals[i].status))
            digitalEvent(s, static_cast<int>(i), events);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (compared(came.analogs[i], hasRawRef_[i], rawRef_[i], s.analogs[i].raw))
            analogEvent(s, static_cast<int>(i), events);
    }
    std::vector<std::string> messages;
    // The stamp moves only when this poll has events, and it moves before the mail check, so with
    // mail off the stamp and the references still move; mismatch expects the program to do the
    // same.
    if (!events.empty()) stamp_ = stampOf(now);
    if (s.settings.mailEnabled != 1) return messages;
    for (const std::string& event : events) {
        // The body part starts with " hat ...", so a recovery reads "Am 05.03.2012 um 14:07:09 hat
        // das AVR-NET-IO-Board wieder geantwortet!" before the report.
        const std::size_t split = event.find('|');
        messages.push_back("AVR-NET-IO (" + stamp_[0] + " / " + stamp_[1] + " - " +
                           event.substr(0, split) + ")\r\rAm " + stamp_[0] + " um " + stamp_[1] +
                           event.substr(split + 1) + report);
    }
    return messages;
}

// Returns a list of the differing items, each led by a space, e.g. " reference of analog 2 date
// stamp", or an empty string when everything matches.
std::string ChangeModel::mismatch(const MonitorState& s) const {
    std::string found;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string input = std::to_string(i + 1);
        if (s.digitals[i].previousStatus != statusRef_[i])
            found += " reference of digital " + input;
        if (s.analogs[i].previousRaw != rawRef_[i]) found += " reference of analog " + input;
        if ((s.digitals[i].hasReference == 1) != hasStatusRef_[i])
            found += " reference flag of digital " + input;
        if ((s.analogs[i].hasReference == 1) != hasRawRef_[i])
            found += " reference flag of analog " + input;
    }
    if (s.notification.dateText != stamp_[0]) found += " date stamp";
    if (s.notification.timeText != stamp_[1]) found += " time stamp";
    return found;
}

// An event as "<subject part>|<body part after the time>".
void ChangeModel::linkEvent(PollClass poll, std::vector<std::string>& events) {
    const std::string lost =
        "keine Verbindung zum Board| hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander "
        "nicht geantwortet!\r\n\r\n";
    // A complete poll ends the stretch; the recovery text is the loss one whenever loss was told,
    // even if partial answers were told too, and only one is sent.
    if (poll == PollClass::complete) {
        if (lossTold_) {
            events.emplace_back(
                "Verbindung zum Board wiederhergestellt| hat das AVR-NET-IO-Board wieder "
                "geantwortet!\r\n\r\n");
        } else if (partialTold_) {
            events.emplace_back(
                "Board antwortet wieder vollst\xE4ndig| hat das AVR-NET-IO-Board wieder auf "
                "jeden Befehl geantwortet!\r\n\r\n");
        }
        stretch_.clear();
        lossTold_ = partialTold_ = false;
        return;
    }
    stretch_ += poll == PollClass::silent ? 'S' : 'P';
    // The stretch "SS" tells the loss, while "SP", "PS" or "PP" tell the partial answer; later,
    // "PSS" or "PSPSS" still tell the loss once, but "SSS" adds nothing because "SS" told it
    // already.
    if (stretch_ == "SS") {
        lossTold_ = true;
        events.push_back(lost);
    } else if (stretch_.size() == 2) {
        partialTold_ = true;
        events.emplace_back(
            "Board antwortet unvollst\xE4ndig| hat das AVR-NET-IO-Board auf zwei Abfragen "
            "nacheinander nicht auf jeden Befehl geantwortet!\r\n\r\n");
    } else if (stretch_.size() > 2 && stretch_.ends_with("SS") && !lossTold_) {
        lossTold_ = true;
        events.push_back(lost);
    }
}

void ChangeModel::digitalEvent(const MonitorState& s, int i, std::vector<std::string>& events) {
    const DigitalChannel& d = s.digitals[i];
    // No event while the status equals the reference; otherwise the reference moves to the new
    // status, so each change is told once.
    if (d.status == statusRef_[i]) return;
    statusRef_[i] = d.status;
    events.push_back("'" + d.name + "' " + d.status + "| hat das AVR-NET-IO-Board von " +
                     "Digital-Eingang Nr. " + std::to_string(i + 1) + " = '" + d.name +
                     "' den Befehl '" + d.status + "' empfangen!\r\n\r\n");
}

// Readings compare as the integers they read as, wider than 64 bits so that nothing overflows.
void ChangeModel::analogEvent(const MonitorState& s, int i, std::vector<std::string>& events) {
    const AnalogChannel& a = s.analogs[i];
    // __extension__ keeps pedantic builds quiet about the non-standard __int128.
    __extension__ const __int128 change =
        __int128{integerReading(a.raw)} - integerReading(rawRef_[i]);
    // Both tests are strict, so a change equal to a threshold raises nothing. Because the
    // reference moves only on an event, small steps add up against the old reference until one
    // crosses a threshold; 512 to 1023 is a change of 511.
    const bool rose = change > a.riseThreshold;
    if (!rose && -change <= a.fallThreshold) return;
    rawRef_[i] = a.raw;
    const std::string subjectWords = rose ? "' hoch auf " : "' runter auf ";
    const std::string bodyWords =
        rose ? "' eine Messwerterh\xF6hung auf '" : "' eine Messwertreduktion auf '";
    events.push_back("'" + a.name + subjectWords + a.display +
                     "| hat das AVR-NET-IO-Board von Analog-Eingang Nr. " + std::to_string(i + 1) +
                     " = '" + a.name + bodyWords + a.display + "' " + a.unit +
                     " empfangen!\r\n\r\n");
}

}  // namespace torvek::oracle
