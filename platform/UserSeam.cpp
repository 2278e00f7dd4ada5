/*
 * Puts dialogs and message boxes behind one replaceable object, so that callers need not know
 * whether Qt or an installed seam answers. ShowMessage, MessageDlg and ShowExceptionBox look the
 * seam up through UserSeam() on each call, so a newly installed seam takes effect on the next one.
 * The Qt seam turns platform strings and requests into Qt's types, runs the dialog until the user
 * answers and converts the result back.
 */
#include "platform/UserSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FileFilter.h"
#include "platform/QtSupport.h"

namespace platform {

using qt::FromQString;
using qt::ToQString;

namespace {

// The seam of a normal run: Qt's dialogs and message boxes.
class QtUserSeam : public TUserSeam {
  public:
    std::optional<UnicodeString> RunFileDialog(const TFileDialogRequest& request) override {
        QFileDialog dialog(QApplication::activeWindow(), ToQString(request.Title),
                           ToQString(request.InitialDir),
                           ToQString(ToQtNameFilters(request.Filter)));
        // Save alone switches the modes; OpenPicture runs like Open. Opening needs a file that
        // exists, while a name to save under may be new.
        const bool save = request.Kind == TFileDialogKind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The windows check and extend names themselves.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
        // An accepted dialog without a file counts as a cancel, which also keeps front() below
        // from reading an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return FromQString(dialog.selectedFiles().front());
    }

    bool RunFontDialog(TFontSpec& font) override {
        const QFont initial = qt::ToQFont(font);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
        // On cancel the caller's font stays untouched, since its fields are written below this
        // point.
        if (!ok) return false;
        font.Name = FromQString(chosen.family());
        // The chosen font may carry its size in points, and QFont::pixelSize() then gives -1;
        // QFontInfo gives the pixel size of the font actually used.
        font.Height = QFontInfo(chosen).pixelSize();
        font.Bold = chosen.bold();
        font.Italic = chosen.italic();
        return true;
    }

    void ShowMessage(const UnicodeString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), ToQString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }

    TModalResult Ask(const UnicodeString& text, const UnicodeString& caption,
                     TMessageButtons buttons) override {
        QMessageBox::StandardButtons shown = QMessageBox::Ok;
        if (buttons == TMessageButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
        if (buttons == TMessageButtons::YesNo) shown = QMessageBox::Yes | QMessageBox::No;
        if (buttons == TMessageButtons::YesNoCancel) {
            shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        }
        QMessageBox box(QMessageBox::Question, ToQString(caption), ToQString(text), shown,
                        QApplication::activeWindow());
        switch (box.exec()) {
            case QMessageBox::Ok:
                return TModalResult::mrOk;
            case QMessageBox::Yes:
                return TModalResult::mrYes;
            case QMessageBox::No:
                return TModalResult::mrNo;
            // Cancel lands here together with any other result of exec().
            default:
                return TModalResult::mrCancel;
        }
    }

    void ShowException(const UnicodeString& message) override {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ToQString(message),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

QtUserSeam qtSeam;
// Not owned: whoever installs a seam keeps it alive until another one, or nullptr, replaces it.
TUserSeam* installedSeam = nullptr;

}  // namespace

TUserSeam& UserSeam() { return installedSeam != nullptr ? *installedSeam : qtSeam; }

TUserSeam* InstallUserSeam(TUserSeam* seam) {
    // Handing back the old pointer lets the caller restore it later, so installs can be nested.
    TUserSeam* previous = installedSeam;
    installedSeam = seam;
    return previous;
}

void ShowMessage(const UnicodeString& text) { UserSeam().ShowMessage(text); }

TModalResult MessageDlg(const UnicodeString& text, const UnicodeString& caption,
                        TMessageButtons buttons) {
    return UserSeam().Ask(text, caption, buttons);
}

// Rethrows the stored exception to find out its type. The pointer must hold an exception, because
// rethrowing a null one is undefined.
void ShowExceptionBox(const std::exception_ptr& error) {
    UnicodeString message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        // Message() is used as platform text directly, whereas what() below is taken as UTF-8 and
        // converted.
        message = e.Message();
    } catch (const std::exception& e) {
        message = Utf8ToUnicode(e.what());
    } catch (...) {
        // Any other thrown object is shown with an empty message.
    }
    UserSeam().ShowException(message);
}

}  // namespace platform
