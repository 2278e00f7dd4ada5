#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/Controls.h"
#include "platform/FirstPaintWatch.h"
#include "platform/UserInput.h"
#include "platform/UserSeam.h"

namespace platform {

namespace {

TApplication theApplication;
TScreen theScreen;

// Start-up work waiting for the main window's first paint, and whether it
// failed. Handlers are dispatched on the window thread only (worker threads
// hand theirs over), so these need no lock.
std::function<void()> startupWork;
bool startupFailed = false;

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
    WatchUserInput();
}

bool TApplication::Initialized() { return QApplication::instance() != nullptr; }

void TApplication::Adopt(TForm* form, std::function<void()> forget) {
    if (mainForm_ == nullptr) mainForm_ = form;
    forms_.push_back(Adopted{form, std::move(forget)});
}

void TApplication::Run(std::function<void()> work) {
    Initialize();
    terminated_ = false;
    // Watched from before the show, so that no paint is missed.
    if (work) AfterFirstPaint([] { FinishPendingStartup(); });
    if (mainForm_ != nullptr) mainForm_->Show();
    // Left waiting only now: the main window's own show event runs before
    // the work.
    startupWork = std::move(work);
    ReportStartupWhenAsked([] { Application->Terminate(); });
    if (!terminated_) QApplication::exec();
    // Nothing is left waiting for a loop that has ended.
    startupWork = nullptr;
    startupFailed = false;
}

bool FinishPendingStartup() {
    if (startupFailed) return false;
    if (!startupWork) return true;
    // Taken out before it runs, so that a handler it dispatches runs at once.
    const std::function<void()> work = std::exchange(startupWork, nullptr);
    try {
        work();
        return true;
    } catch (...) {
        startupFailed = true;
        Application->ShowException(std::current_exception());
        Application->Terminate();
        return false;
    }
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
        const Adopted last = std::move(forms_.back());
        forms_.pop_back();
        delete last.form;
        last.forget();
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
