#pragma once
// The message window that leaves the loop running: one window, not modal, whose plain text
// scrolls. Each update replaces its title and text without raising it or taking the keyboard
// focus; its close box and its OK button close and delete it, which empties it.

#include <QWidget>
#include <string_view>

class QPlainTextEdit;

namespace torvek::qt {

class MessageLogWindow : public QWidget {
public:
    // Over parent (the main window), so that it stays with the program; deleted on closing.
    explicit MessageLogWindow(QWidget* parent);

    // Windows-1252 title and text; grows to fit the text as far as the screen has room.
    void showLog(std::string_view title, std::string_view text);

private:
    void fitToText();

    QPlainTextEdit* text_;
};

}  // namespace torvek::qt
