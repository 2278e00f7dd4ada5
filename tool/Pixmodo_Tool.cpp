// Entry routine of Pixmodo_Tool: create every window, then run the message
// loop until the main window closes. The tool windows start hidden; they are
// built right after the main window's first paint, so it shows sooner, and in
// any case before an event handler runs.
#include "platform/Application.h"
#include "platform/UserSeam.h"
#include "tool/ToolForms.h"

int main() {
    using platform::Application;
    try {
        platform::TApplication::Initialize();
        Application->MainFormOnTaskBar = true;
        pixmodo::CreateMainWindow();
        Application->Run(pixmodo::CreateToolWindows);
        Application->DestroyForms();
    } catch (...) {
        // An exception that escapes start-up or the loop is shown, then the
        // program ends.
        Application->ShowException(std::current_exception());
    }
    return 0;
}
