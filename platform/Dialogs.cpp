/*
 * Runs a file dialog through the user seam, asking again until the user cancels or the close check
 * accepts the name.
 */
#include "platform/Dialogs.h"

namespace platform {

bool TOpenDialog::Execute() {
    TFileDialogRequest request;
    request.Kind = kind_;
    request.Title = Title;
    request.Filter = Filter;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.DefaultExt = DefaultExt;
    for (;;) {
        const std::optional<UnicodeString> chosen = UserSeam().RunFileDialog(request);
        if (!chosen) return false;
        // Stored before CanClose runs, so an OnCanClose handler can read the name it judges.
        FileName = *chosen;
        if (CanClose()) return true;
        request.FileName = FileName;  // the dialog stays open on the name chosen
    }
}

bool TSaveDialog::CanClose() {
    bool canClose = true;
    if (OnCanClose) OnCanClose(canClose);
    return canClose;
}

}  // namespace platform
