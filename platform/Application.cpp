#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <functional>

#include "platform/Controls.h"
#include "platform/FirstPaintWatch.h"
#include "platform/UserSeam.h"

namespace platform {

namespace {

TApplication theApplication;
TScreen theScreen;

// Start-up work waiting for the main window's first paint.
enum class StartupState { Done, Pending, Running, Failed };
std::atomic<StartupState> startupState{StartupState::Done};
std::function<void()> startupWork;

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

void TApplication::Adopt(TForm* form, std::function<void()> forget) {
    if (mainForm_ == nullptr) mainForm_ = form;
    forms_.push_back(Adopted{form, std::move(forget)});
}

void TApplication::Run(std::function<void()> work) {
    Initialize();
    terminated_ = false;
    if (work) {
        startupWork = std::move(work);
        // Watched from before the show, so that no paint is missed.
        AfterFirstPaint([] { FinishPendingStartup(); });
    }
    if (mainForm_ != nullptr) mainForm_->Show();
    // Set only now: the main window's own show event runs before the work.
    if (startupWork) startupState = StartupState::Pending;
    ReportStartupWhenAsked([] { Application->Terminate(); });
    if (!terminated_) QApplication::exec();
    // Nothing is left waiting for a loop that has ended.
    startupState = StartupState::Done;
    startupWork = nullptr;
}

bool FinishPendingStartup() {
    StartupState expected = StartupState::Pending;
    if (!startupState.compare_exchange_strong(expected, StartupState::Running)) {
        return expected != StartupState::Failed;
    }
    const std::function<void()> work = std::move(startupWork);
    startupWork = nullptr;
    try {
        work();
        startupState = StartupState::Done;
        return true;
    } catch (...) {
        startupState = StartupState::Failed;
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
