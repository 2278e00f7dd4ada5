// The one place where the program meets its user outside the windows: file
// and font dialogs, message boxes and the exception box. A normal run shows
// Qt's dialogs; a test installs a scripted user (platform/ScriptedUser.h).
#pragma once

#include <optional>

#include "platform/Strings.h"

namespace platform {

class TForm;

enum class TFileDialogKind { Open, OpenPicture, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    UnicodeString Title;
    // "description|patterns|description|patterns...", as the windows set it.
    UnicodeString Filter;
    UnicodeString InitialDir;
    // The preset name shown in the dialog.
    UnicodeString FileName;
    UnicodeString DefaultExt;
};

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };
enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct TFontSpec {
    UnicodeString Name = u"Tahoma";
    // Character height in pixels (the platform's Height, as a positive number).
    int Height = 16;
    bool Bold = false;
    bool Italic = false;
    std::uint32_t Color = 0;
};

class TUserSeam {
  public:
    virtual ~TUserSeam() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<UnicodeString> RunFileDialog(const TFileDialogRequest& request) = 0;
    // false when the user cancels; else font holds the choice.
    virtual bool RunFontDialog(TFontSpec& font) = 0;
    // A message box with one OK button.
    virtual void ShowMessage(const UnicodeString& text) = 0;
    // A message box that asks; returns the button pressed.
    virtual TModalResult Ask(const UnicodeString& text, const UnicodeString& caption,
                             TMessageButtons buttons) = 0;
    // The application's exception box.
    virtual void ShowException(const UnicodeString& message) = 0;
    // A window was just shown modally; a scripted user may act on it.
    virtual void FormShownModal(TForm& form) { (void)form; }
};

// The seam in use: the installed one, else the one showing Qt's dialogs.
TUserSeam& UserSeam();
// Installs a seam (nullptr restores Qt's dialogs). Returns the previous one.
TUserSeam* InstallUserSeam(TUserSeam* seam);

// ShowMessage of the platform: a message box with the text and one OK button.
void ShowMessage(const UnicodeString& text);
TModalResult MessageDlg(const UnicodeString& text, const UnicodeString& caption,
                        TMessageButtons buttons);

// Runs an event handler: an exception escaping it is shown in the exception
// box and the program goes on. Every event of the layer is delivered so.
template <class Handler>
void Dispatch(Handler&& handler);
void ShowExceptionBox(const std::exception_ptr& error);
// Runs start-up work still waiting for the first paint (TApplication::Run),
// so that no handler sees the program half built. False once that work has
// failed: the program is ending and handlers no longer run.
bool FinishPendingStartup();

template <class Handler>
void Dispatch(Handler&& handler) {
    if (!FinishPendingStartup()) return;
    try {
        handler();
    } catch (...) {
        ShowExceptionBox(std::current_exception());
    }
}

}  // namespace platform
