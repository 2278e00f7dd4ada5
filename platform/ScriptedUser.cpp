/*
 * Stands in for the person at the screen, answering dialogs from queues and feeding mouse and key
 * events to Qt. While an object lives it is the installed user seam: dialog calls arrive at its
 * overrides, which note most of them and take the front answer of the matching queue. Answers must
 * therefore be queued before the action that opens the dialog, and RunUntil or RunFor lets the
 * application work between steps.
 */
#include "platform/ScriptedUser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/Application.h"
#include "platform/QtSupport.h"

namespace platform {

ScriptedUser::ScriptedUser() {
    // Tests run without a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin when the application object is created, so the variable has to
    // be set before this call.
    TApplication::Initialize();
    previous_ = InstallUserSeam(this);
}

// Puts back the seam that was there before, so nested users must be destroyed in the reverse order
// of their creation.
ScriptedUser::~ScriptedUser() { InstallUserSeam(previous_); }

void ScriptedUser::AnswerFile(const UnicodeString& path) { fileAnswers_.emplace_back(path); }
// A cancel is an empty optional in the same queue as the names, which keeps both in the order they
// were given.
void ScriptedUser::AnswerCancel() { fileAnswers_.emplace_back(std::nullopt); }
void ScriptedUser::AnswerButton(TModalResult button) { buttonAnswers_.push_back(button); }
void ScriptedUser::AnswerFont(const TFontSpec& font) { fontAnswers_.emplace_back(font); }
void ScriptedUser::AnswerFontCancel() { fontAnswers_.emplace_back(std::nullopt); }

void ScriptedUser::AnswerModal(std::function<void(TForm&)> action) {
    modalAnswers_.push_back(std::move(action));
}

// Queued answers are kept; only the records go.
void ScriptedUser::ClearRecords() {
    messages_.clear();
    questions_.clear();
    exceptions_.clear();
    dialogs_.clear();
    unexpected_.clear();
}

// Events are processed and the condition tested at least once, even with a limit of 0. The clock
// is read only between rounds, so a slow handler can overrun the limit.
bool ScriptedUser::RunUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents();
        if (condition()) return true;
        if (clock.elapsed() >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ScriptedUser::RunFor(int milliseconds) {
    RunUntil([] { return false; }, milliseconds);
}

namespace {

// Input goes in as the window system hands it over: a press gives the
// focus by the control's focus policy and the release goes to the control
// pressed, keys go to the active window's focus.
QPoint CentreInWindow(const QWidget* widget) {
    // The event is sent to the top-level window, so the centre has to be in that window's
    // coordinates.
    return widget->mapTo(widget->window(), widget->rect().center());
}

// The handle is null until the top-level window has been created natively.
QWindow* WindowOf(const QWidget* widget) { return widget->window()->windowHandle(); }

void SendKey(QTest::KeyAction action, Word key, TShiftState shift) {
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr) return;  // no window has the keyboard
    const Qt::KeyboardModifiers modifiers = qt::ModifiersOf(shift);
    // The window system reports Shift+Tab as a key of its own.
    const bool backtab = key == VK_TAB && shift.Shift;
    // Shift stays among the modifiers for Backtab, so VirtualKeyOf and ShiftOf turn the event back
    // into Tab with Shift.
    const auto qtKey = static_cast<Qt::Key>(backtab ? Qt::Key_Backtab : qt::QtKeyOf(key));
    const QString text = backtab ? QString() : qt::KeyTextOf(key);
    QTest::sendKeyEvent(action, window, qtKey, text, modifiers);
}

}  // namespace

void ScriptedUser::PressMouse(TControl& control) {
    control.BuildWidget();
    // Only the pointer is kept, so the control must live until the release. A second press
    // replaces the first.
    pressed_ = &control;
    const QWidget* widget = control.Widget();
    QTest::mousePress(WindowOf(widget), Qt::LeftButton, Qt::NoModifier, CentreInWindow(widget));
}

void ScriptedUser::ReleaseMouse() {
    if (pressed_ == nullptr) return;
    // Cleared before the event goes out, so a handler that calls ReleaseMouse again finds nothing
    // pressed.
    const QWidget* widget = std::exchange(pressed_, nullptr)->Widget();
    QTest::mouseRelease(WindowOf(widget), Qt::LeftButton, Qt::NoModifier, CentreInWindow(widget));
}

void ScriptedUser::PressKey(Word key, TShiftState shift) { SendKey(QTest::Press, key, shift); }

void ScriptedUser::ReleaseKey(Word key, TShiftState shift) { SendKey(QTest::Release, key, shift); }

void ScriptedUser::TypeKey(Word key, TShiftState shift) {
    PressKey(key, shift);
    ReleaseKey(key, shift);
}

UnicodeString ScriptedUser::FocusedControl() const {
    const QWidget* focus = QApplication::focusWidget();
    // A focused widget without an object name gives an empty string too.
    return focus != nullptr ? qt::FromQString(focus->objectName()) : UnicodeString();
}

std::optional<UnicodeString> ScriptedUser::RunFileDialog(const TFileDialogRequest& request) {
    // Recorded before the queue is looked at, so a dialog without an answer appears both here and
    // in the unexpected list.
    dialogs_.push_back(request);
    if (fileAnswers_.empty()) {
        unexpected_.push_back(u"file dialog: " + request.FileName);
        return std::nullopt;
    }
    std::optional<UnicodeString> answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

bool ScriptedUser::RunFontDialog(TFontSpec& font) {
    if (fontAnswers_.empty()) {
        unexpected_.push_back(u"font dialog");
        return false;
    }
    std::optional<TFontSpec> answer = fontAnswers_.front();
    fontAnswers_.pop_front();
    // On either kind of cancel the caller's font stays as it was.
    if (!answer) return false;
    font = *answer;
    return true;
}

void ScriptedUser::ShowMessage(const UnicodeString& text) { messages_.push_back(text); }

// The buttons offered are not compared with the queued answer. A question without an answer is not
// listed as unexpected; it shows only among the questions.
TModalResult ScriptedUser::Ask(const UnicodeString& text, const UnicodeString&, TMessageButtons) {
    questions_.push_back(text);
    if (buttonAnswers_.empty()) return TModalResult::mrCancel;
    const TModalResult answer = buttonAnswers_.front();
    buttonAnswers_.pop_front();
    return answer;
}

void ScriptedUser::ShowException(const UnicodeString& message) { exceptions_.push_back(message); }

void ScriptedUser::FormShownModal(TForm& form) {
    if (modalAnswers_.empty()) {
        unexpected_.push_back(u"modal window");
        return;
    }
    std::function<void(TForm&)> action = std::move(modalAnswers_.front());
    // The action leaves the queue before it runs, because it may open another modal window, and
    // that nested call must find the next action at the front.
    modalAnswers_.pop_front();
    action(form);
}

}  // namespace platform
