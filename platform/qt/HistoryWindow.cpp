/*
 * Builds the history window: a row with the span choices, the follow check box and the save
 * button, above the chart, which takes all the remaining height. The controls drive the chart
 * through its setters. Saving opens a file dialog that does not block; the path it returns reaches
 * saveCsv, which gets the CSV text from the source and writes it whole.
 */
#include "platform/qt/HistoryWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "platform/qt/Fonts.h"
#include "platform/qt/HistoryChartView.h"
#include "platform/qt/HistoryFile.h"

namespace torvek::qt {

namespace {

struct Span {
    const char* text;
    std::int64_t ms;
};
// The order matters: each button's id is its index here, and index 0 is checked at the start.
constexpr std::array<Span, 3> kSpans = {{
    {"10 Minuten", 10LL * 60'000},
    {"1 Stunde", 60LL * 60'000},
    {"24 Stunden", 24LL * 60 * 60'000},
}};

}  // namespace

HistoryWindow::HistoryWindow(HistorySource& source, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(source), chart_(new HistoryChartView(source, this)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(QStringLiteral("AVR-NET-IO-Torvek V1.1 - Verlauf"));
    setFont(controlFont());  // the main window's
    chart_->setFont(font());

    auto* bar = new QHBoxLayout;
    auto* spans = new QButtonGroup(this);
    for (std::size_t i = 0; i < kSpans.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kSpans[i].text), this);
        button->setChecked(i == 0);
        spans->addButton(button, static_cast<int>(i));
        bar->addWidget(button);
    }
    connect(spans, &QButtonGroup::idClicked, this,
            [this](int id) { chart_->setSpanMs(kSpans[static_cast<std::size_t>(id)].ms); });
    auto* follow = new QCheckBox(QStringLiteral("Neueste Abfrage folgen"), this);
    follow->setObjectName(QStringLiteral("followLatest"));
    follow->setChecked(true);
    // The new check state goes straight into setFollowing, which refreshes the chart.
    connect(follow, &QCheckBox::toggled, chart_, &HistoryChartView::setFollowing);
    bar->addWidget(follow);
    bar->addStretch();
    auto* save = new QPushButton(QStringLiteral("Als CSV speichern…"), this);
    save->setObjectName(QStringLiteral("saveCsv"));
    connect(save, &QPushButton::clicked, this, &HistoryWindow::askWhereToSave);
    bar->addWidget(save);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(chart_, 1);
    resize(900, 560);
}

void HistoryWindow::askWhereToSave() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Als CSV speichern…"), QString(),
                                   QStringLiteral("CSV (*.csv)"));
    // open() returns at once, and each dialog deletes itself once it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("verlauf.csv"));
    // fileSelected comes only when the operator accepts, so cancelling writes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &HistoryWindow::saveCsv);
    dialog->open();
}

void HistoryWindow::saveCsv(const QString& path) {
    const std::string text = source_.csvText();
    const auto failure =
        saveWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Success shows nothing; only a failure opens a message.
    if (!failure) return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("historySaveFailure"));
    box->setWindowTitle(windowTitle());
    // Plain text, so that characters in the path or the reason are never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(
        QStringLiteral("Der Verlauf konnte nicht gespeichert werden: %1\n%2").arg(path, *failure));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

}  // namespace torvek::qt
