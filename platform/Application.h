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
    // The reference is set back to nullptr when DestroyForms destroys it.
    template <class Form>
    void CreateForm(Form*& reference) {
        reference = new Form();
        Adopt(reference, [&reference] { reference = nullptr; });
    }
    TForm* MainForm() const { return mainForm_; }
    // Shows the main window and runs the message loop until it closes.
    // startupWork, when given, is start-up left for after the main window is
    // on the screen: it runs right after the first paint, or before the
    // first event handler when one comes sooner. An exception escaping it is
    // shown in the exception box and ends the program.
    void Run(std::function<void()> startupWork = {});
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles the messages waiting in the queue, then returns.
    void ProcessMessages();
    // Shows the exception box for an exception (any thrown object).
    void ShowException(const std::exception_ptr& error);
    // Destroys every window created by CreateForm, last created first.
    void DestroyForms();

    void Adopt(TForm* form, std::function<void()> forget);

  private:
    TForm* mainForm_ = nullptr;
    struct Adopted {
        TForm* form;
        std::function<void()> forget;  // clears the caller's reference
    };
    std::vector<Adopted> forms_;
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
