// Portscope, the serial debug terminal: creates its three windows and runs
// the message loop until the terminal window closes.
#include "platform/Forms.h"
#include "terminal/ClearListDialog.h"
#include "terminal/NoticeWindow.h"
#include "terminal/TerminalWindow.h"

int main() {
    using namespace platform;
    try {
        TApplication::Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(portscope::Form1);
        Application->CreateForm(portscope::Form3);
        Application->CreateForm(portscope::Form4);
        Application->Run();
        // The terminal window's end stops and joins the workers.
        Application->DestroyForms();
    } catch (...) {
        // An exception that escapes start-up or the loop is shown, then the
        // program ends.
        Application->ShowException(std::current_exception());
        return 1;
    }
    return 0;
}
