// File dialogs of the windows. Each run goes through the user seam, so a test
// answers it with a file name or a cancel.
#pragma once

#include <functional>

#include "platform/UserSeam.h"

namespace platform {

class TOpenDialog {
  public:
    explicit TOpenDialog(TFileDialogKind kind = TFileDialogKind::Open) : kind_(kind) {}
    virtual ~TOpenDialog() = default;

    UnicodeString FileName;
    UnicodeString Filter;
    UnicodeString InitialDir;
    UnicodeString Title;
    UnicodeString DefaultExt;

    // Shows the dialog; true when the user confirmed a name (then in FileName).
    bool Execute();

  protected:
    // Asked when the user confirms; false keeps the dialog open.
    virtual bool CanClose() { return true; }

  private:
    TFileDialogKind kind_;
};

class TOpenPictureDialog : public TOpenDialog {
  public:
    TOpenPictureDialog() : TOpenDialog(TFileDialogKind::OpenPicture) {}
};

class TSaveDialog : public TOpenDialog {
  public:
    TSaveDialog() : TOpenDialog(TFileDialogKind::Save) {}
    // Called when the user confirms; clearing canClose keeps the dialog open.
    std::function<void(bool& canClose)> OnCanClose;

  protected:
    bool CanClose() override;
};

// The font dialog: Font is its preset and, once the user confirms, the
// chosen font (a cancel leaves it as it was).
class TFontDialog {
  public:
    TFontSpec Font;
    // Shows the dialog; true when the user confirmed a font.
    bool Execute() { return UserSeam().RunFontDialog(Font); }
};

}  // namespace platform
