#include "tests/platform/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <memory>
#include <utility>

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

namespace {

// Counts every event Qt delivers to any object while it lives.
class AnyDelivery : public QObject {
public:
    AnyDelivery() { QCoreApplication::instance()->installEventFilter(this); }
    ~AnyDelivery() override { QCoreApplication::instance()->removeEventFilter(this); }
    int take() { return std::exchange(count_, 0); }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++count_;
        return false;
    }

private:
    int count_ = 0;
};

}  // namespace

std::vector<Event> drainEvents(Windowing& ui) {
    std::vector<Event> seen;
    AnyDelivery delivered;
    for (int round = 0; round < 1000; ++round) {
        // What the wait has, or finds with a zero time-out, first...
        for (Event event = ui.waitForEvent(0); event.kind != EventKind::Timeout;
             event = ui.waitForEvent(0)) {
            seen.push_back(event);
            if (seen.size() > 10000) {
                ADD_FAILURE() << "the wait keeps reporting events";
                return seen;
            }
        }
        // ...then one more delivery of all that is pending. A round that delivers nothing left
        // nothing behind, and nothing that could report an event has been delivered since the
        // wait found nothing.
        delivered.take();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (delivered.take() == 0) return seen;
    }
    ADD_FAILURE() << "the windows never became quiet";
    return seen;
}

DeliveredEvents::DeliveredEvents(const QWidget& window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

DeliveredEvents::~DeliveredEvents() {
    QCoreApplication::instance()->removeEventFilter(this);
}

int DeliveredEvents::count(QEvent::Type type) const {
    return static_cast<int>(std::count(seen_.begin(), seen_.end(), type));
}

bool DeliveredEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_) {
        seen_.push_back(event->type());
    }
    return false;
}

int countOf(const std::vector<Event>& events, EventKind kind) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [kind](const Event& e) { return e.kind == kind; }));
}

}  // namespace torvek::qt::test
