// The application object: start, message loop, processing of pending
// messages, the exception box, and the screen.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Strings.h"

namespace platform {

class TForm;

class TApplication {
  public:
    // Creates the application (once per process). A test may call it again:
    // later calls do nothing.
    static void Initialize();
    static bool Initialized();

    bool MainFormOnTaskBar = true;

    // Creates a window; the first one created becomes the main window.
    template <class Form>
    void CreateForm(Form*& reference) {
        reference = new Form();
        Adopt(reference);
    }
    TForm* MainForm() const { return mainForm_; }
    // Runs the message loop until the main window closes.
    void Run();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles the messages waiting in the queue, then returns.
    void ProcessMessages();
    // Shows the exception box for an exception (any thrown object).
    void ShowException(const std::exception_ptr& error);
    // Destroys every window created by CreateForm, last created first.
    void DestroyForms();

    void Adopt(TForm* form);

  private:
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
};

// The application object of the process.
extern TApplication* const Application;

class TScreen {
  public:
    int Width() const;
    int Height() const;
};
extern TScreen* const Screen;

// Waits the given time while handling window messages (timers go on).
void WaitProcessing(int milliseconds);

}  // namespace platform
