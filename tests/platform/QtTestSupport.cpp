#include "tests/platform/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <memory>

namespace torvek::qt::test {

namespace {

// The QApplication lives from the first test to the last; gtest_main owns main(). Without a
// platform chosen, the tests run offscreen, also when started by hand.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "torvek-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QWidget* findWidget(const QString& objectName) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == objectName) return top;
        if (auto* child = top->findChild<QWidget*>(objectName)) return child;
    }
    return nullptr;
}

std::vector<std::uint8_t> bitmapFile(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

std::vector<Event> drainEvents(Windowing& ui, int waitMs) {
    std::vector<Event> seen;
    for (int i = 0; i < 200; ++i) {
        const Event event = ui.waitForEvent(waitMs);
        if (event.kind == EventKind::Timeout) break;
        seen.push_back(event);
    }
    return seen;
}

int countOf(const std::vector<Event>& events, EventKind kind) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [kind](const Event& e) { return e.kind == kind; }));
}

}  // namespace torvek::qt::test
