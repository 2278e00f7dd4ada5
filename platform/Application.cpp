#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "platform/Controls.h"
#include "platform/FirstPaintWatch.h"
#include "platform/UserSeam.h"

namespace platform {

namespace {

TApplication theApplication;
TScreen theScreen;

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
    QuitAfterFirstPaintWhenAsked([] { Application->Terminate(); });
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
