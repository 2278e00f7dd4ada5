#include "platform/FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

namespace platform {

namespace {

// Watches every object of the application for the first paint event, then
// runs the works given to it, in their order, and stops watching.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch() {
        setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(this);
    }

    void Add(std::function<void()> work) {
        works_.push_back(std::move(work));
        if (painted_) RunSoon();
    }

    void AddFirst(std::function<void()> work) {
        works_.push_front(std::move(work));
        if (painted_) RunSoon();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            RunSoon();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void RunSoon() {
        QTimer::singleShot(0, this, [this] {
            // A work may add works; they run in this same pass.
            while (!works_.empty()) {
                std::function<void()> work = std::move(works_.front());
                works_.pop_front();
                work();
            }
        });
    }

    std::deque<std::function<void()>> works_;
    bool painted_ = false;
};

FirstPaintWatch& Watch() {
    // Lives as long as the application object, its parent.
    static QPointer<FirstPaintWatch> watch;
    if (watch.isNull()) watch = new FirstPaintWatch();
    return *watch;
}

void WriteLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void AfterFirstPaint(std::function<void()> work) { Watch().Add(std::move(work)); }

void ReportStartupWhenAsked(std::function<void()> quit) {
    if (std::getenv("PIXMODO_QUIT_AFTER_FIRST_PAINT") == nullptr) return;
    Watch().AddFirst([] { WriteLine("first paint"); });
    Watch().Add([quit = std::move(quit)] {
        WriteLine("ready");
        quit();
    });
}

}  // namespace platform
