#include "platform/FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Watches every object of the application for its first paint event.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(void (*quit)()) : quit_(quit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued, so that the paint this event starts is finished first.
            QTimer::singleShot(0, [quit = quit_] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void (*quit_)();
    bool seen_ = false;
};

}  // namespace

void QuitAfterFirstPaintWhenAsked(void (*quit)()) {
    if (std::getenv("PIXMODO_QUIT_AFTER_FIRST_PAINT") == nullptr) return;
    auto* watch = new FirstPaintWatch(quit);  // lives as long as the application
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

}  // namespace platform
