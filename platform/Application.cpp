#include "platform/Application.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/Controls.h"
#include "platform/UserSeam.h"

namespace platform {

namespace {

TApplication theApplication;
TScreen theScreen;

// For start-up measurements (bench/bench_startup): with the environment
// variable PIXMODO_QUIT_AFTER_FIRST_PAINT set, the program writes the line
// "first paint" to standard output once the first paint of a window is done
// and then ends as if the main window had been closed.
class QuitAfterFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued, so that the paint this event starts is finished first.
            QTimer::singleShot(0, [] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                Application->Terminate();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

void WatchForFirstPaintWhenAsked() {
    if (std::getenv("PIXMODO_QUIT_AFTER_FIRST_PAINT") == nullptr) return;
    static QuitAfterFirstPaint watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
}

}  // namespace

TApplication* const Application = &theApplication;
TScreen* const Screen = &theScreen;

void TApplication::Initialize() {
    if (QApplication::instance() != nullptr) return;
    // The programs read no command line; Qt gets only the program's name.
    static int argc = 1;
    static char name[] = "pixmodo";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
}

bool TApplication::Initialized() { return QApplication::instance() != nullptr; }

void TApplication::Adopt(TForm* form) {
    if (mainForm_ == nullptr) mainForm_ = form;
    forms_.push_back(form);
}

void TApplication::Run() {
    Initialize();
    terminated_ = false;
    WatchForFirstPaintWhenAsked();
    if (mainForm_ != nullptr) mainForm_->Show();
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception_ptr& error) { ShowExceptionBox(error); }

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        delete forms_.back();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
}

int TScreen::Width() const {
    TApplication::Initialize();
    return QGuiApplication::primaryScreen()->geometry().width();
}

int TScreen::Height() const {
    TApplication::Initialize();
    return QGuiApplication::primaryScreen()->geometry().height();
}

void WaitProcessing(int milliseconds) {
    if (milliseconds <= 0) {
        Application->ProcessMessages();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace platform
