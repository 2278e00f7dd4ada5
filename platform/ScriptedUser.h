// The scripted user for tests.
//
// Create one in a test: it starts the application when needed (run tests with
// QT_QPA_PLATFORM=offscreen), installs itself as the user seam and removes
// itself when it goes. Queue answers for the next dialogs in the order they
// will come; every message box, question and exception box is recorded.
//
//   platform::ScriptedUser user;
//   user.AnswerFile(u"/tmp/x/Picture-.bin");   // next file dialog: this name
//   user.AnswerCancel();                        // the one after: cancelled
//   form->BtnMConvert->Click();
//   ASSERT_TRUE(user.RunUntil([&] { return !form->Timer1->Enabled(); }, 5000));
//   EXPECT_EQ(user.Messages().back(), u"Convert ok");
//
// A dialog that comes with no answer queued is recorded in Unexpected() and
// cancelled; a question with no answer queued gets mrCancel, a font dialog
// with none gets a cancel.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/Controls.h"
#include "platform/UserSeam.h"

namespace platform {

class ScriptedUser : public TUserSeam {
  public:
    ScriptedUser();
    ~ScriptedUser() override;

    void AnswerFile(const UnicodeString& path);
    void AnswerCancel();
    void AnswerButton(TModalResult button);
    void AnswerFont(const TFontSpec& font);
    void AnswerFontCancel();
    // What the user does in the next window shown modally (for example
    // clicking its OK button).
    void AnswerModal(std::function<void(TForm&)> action);

    // Texts of the message boxes shown, in order.
    const std::vector<UnicodeString>& Messages() const { return messages_; }
    // Texts of the questions asked.
    const std::vector<UnicodeString>& Questions() const { return questions_; }
    // Messages of the exception boxes shown.
    const std::vector<UnicodeString>& Exceptions() const { return exceptions_; }
    // Every file dialog that was run, with its presets.
    const std::vector<TFileDialogRequest>& Dialogs() const { return dialogs_; }
    // Dialogs that came with no answer queued.
    const std::vector<UnicodeString>& Unexpected() const { return unexpected_; }
    // Answers queued and not used yet.
    std::size_t PendingAnswers() const { return fileAnswers_.size(); }
    void ClearRecords();

    // Runs the message loop until condition holds (true) or the time limit
    // passes (false). The condition is checked between messages.
    bool RunUntil(const std::function<bool()>& condition, int timeoutMs);
    // Runs the message loop for a time.
    void RunFor(int milliseconds);

    // The pointer and the keyboard as a person works them, one step at a
    // time, so that the window runs between the steps: a click is a press
    // and, apart from it, a release. The pointer presses at the control's
    // centre and the release goes to the control pressed, wherever the
    // focus went meanwhile; keys go to the control with the focus.
    void PressMouse(TControl& control);
    void ReleaseMouse();
    void PressKey(Word key, TShiftState shift = {});
    void ReleaseKey(Word key, TShiftState shift = {});
    // A key pressed and released at once (Tab, Shift+Tab, ...).
    void TypeKey(Word key, TShiftState shift = {});
    // Name of the control that has the keyboard focus; empty when none has.
    UnicodeString FocusedControl() const;

    // TUserSeam
    std::optional<UnicodeString> RunFileDialog(const TFileDialogRequest& request) override;
    bool RunFontDialog(TFontSpec& font) override;
    void ShowMessage(const UnicodeString& text) override;
    TModalResult Ask(const UnicodeString& text, const UnicodeString& caption,
                     TMessageButtons buttons) override;
    void ShowException(const UnicodeString& message) override;
    void FormShownModal(TForm& form) override;

  private:
    std::deque<std::function<void(TForm&)>> modalAnswers_;
    std::deque<std::optional<UnicodeString>> fileAnswers_;
    std::deque<TModalResult> buttonAnswers_;
    std::deque<std::optional<TFontSpec>> fontAnswers_;
    std::vector<UnicodeString> messages_;
    std::vector<UnicodeString> questions_;
    std::vector<UnicodeString> exceptions_;
    std::vector<TFileDialogRequest> dialogs_;
    std::vector<UnicodeString> unexpected_;
    TUserSeam* previous_;
    TControl* pressed_ = nullptr;
};

}  // namespace platform
