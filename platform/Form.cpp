/*
 * Puts forms, their menus and their timers on top of Qt widgets. A form and its window widget
 * point at each other: calls on the form act on the widget, and the widget's show, close and
 * resize events come back to the form, which passes them to the program's handlers through
 * Dispatch. Menus and timers register themselves with their form while being constructed, and the
 * form clears them in its destructor. Centring, closing and modal running share state across
 * several calls, so the order of steps in those methods matters.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/QtSupport.h"

namespace platform {

using qt::FromQString;
using qt::ToQString;

namespace {

// The top-level widget of a form: an optional menu bar above the client area.
class FormWidget : public QWidget {
  public:
    FormWidget() : QWidget(nullptr), client_(new qt::AlignWidget(this)) {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        layout_->addWidget(client_, 1);
    }
    qt::AlignWidget* Client() const { return client_; }
    void SetMenuBar(QWidget* bar) { layout_->setMenuBar(bar); }
    // Null until the TForm constructor body sets it, and null again once ~TForm starts. Events
    // arriving in those spans get only Qt's own handling, and a close is then accepted.
    TForm* form = nullptr;

    // Controls that wait for the window's first show are built before it,
    // so that they show with the window.
    void setVisible(bool visible) override {
        // Runs at each change from hidden to shown, not just the first, so BuildWaitingWidgets is
        // reached again when a hidden form is shown later.
        if (visible && !isVisible() && form != nullptr) form->BuildWaitingWidgets();
        QWidget::setVisible(visible);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Spontaneous show events come from the window system, for instance when a minimized
        // window is restored; they must not raise OnShow again.
        if (form != nullptr && !event->spontaneous()) form->NotifyShown();
    }
    void closeEvent(QCloseEvent* event) override {
        bool accept = true;
        if (form != nullptr) form->NotifyClosing(accept);
        if (accept) {
            event->accept();
        } else {
            event->ignore();
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (form != nullptr) form->NotifyResized();
    }

  private:
    QVBoxLayout* layout_;
    qt::AlignWidget* client_;
};

FormWidget* NewFormWidget() { return new FormWidget(); }

}  // namespace

// ------------------------------------------------------------------- TForm

TForm::TForm(const char* name) : TWinControl(NewFormWidget(), nullptr, name) {
    TApplication::Initialize();
    auto* widget = static_cast<FormWidget*>(widget_);
    widget->form = this;
    client_ = widget->Client();
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
    // Cuts the way back first, so that a late event of the widget cannot reach a form that is
    // being taken apart. The components then go while the widget, the Qt parent of their menus and
    // timers, still exists.
    static_cast<FormWidget*>(widget_)->form = nullptr;
    components_.clear();
}

void TForm::Own(TComponent* component) { components_.emplace_back(component); }

UnicodeString TForm::Caption() const { return FromQString(widget_->windowTitle()); }
void TForm::SetCaption(const UnicodeString& caption) {
    widget_->setWindowTitle(ToQString(caption));
}

// The size asked for excludes the menu bar, whose height is added: 800 x 600 with a bar 22 pixels
// high makes the widget 800 x 622.
void TForm::SetClientSize(int width, int height) {
    QLayout* layout = widget_->layout();
    const QWidget* menuBar = layout->menuBar();
    const int menuHeight = menuBar != nullptr ? menuBar->sizeHint().height() : 0;
    widget_->resize(width, height + menuHeight);
    // Qt puts off the layout of a hidden window until it is shown. Setting the geometry here gives
    // the client area its size at once, so Realign works with the new one.
    layout->setGeometry(QRect(0, 0, width, height + menuHeight));
    Realign();
}

void TForm::SetWindowState(TWindowState state) {
    // Only these two bits are replaced; any other state, such as full screen, is kept.
    Qt::WindowStates states = widget_->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (state == TWindowState::wsMaximized) states |= Qt::WindowMaximized;
    if (state == TWindowState::wsMinimized) states |= Qt::WindowMinimized;
    widget_->setWindowState(states);
}

TWindowState TForm::WindowState() const {
    // Qt can report both bits for a maximized window that was then minimized; maximized wins here.
    if (widget_->windowState() & Qt::WindowMaximized) return TWindowState::wsMaximized;
    if (widget_->windowState() & Qt::WindowMinimized) return TWindowState::wsMinimized;
    return TWindowState::wsNormal;
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Maximize) flags |= Qt::WindowMaximizeButtonHint;
    // setWindowFlags hides a visible window, so the state is read before and the window shown
    // again after. That show raises OnShow once more.
    const bool shown = widget_->isVisible();
    widget_->setWindowFlags(flags);
    if (shown) widget_->show();
}

void TForm::SetBorderlessNotice() {
    // A tool-tip window is shown on top without being activated, on every
    // window system; a notice that took the activation would end a press
    // under way in the window below and swallow the keys typed there.
    widget_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
}

int TForm::OuterWidth() const { return widget_->frameGeometry().width(); }
int TForm::OuterHeight() const { return widget_->frameGeometry().height(); }

void TForm::CenterOnScreen() { CenterIn(0, 0, Screen->Width(), Screen->Height()); }

void TForm::CenterOver(const TForm& other) {
    CenterIn(other.Left(), other.Top(), other.OuterWidth(), other.OuterHeight());
}

void TForm::CenterIn(int left, int top, int width, int height) {
    // The window system reports a frame only for a window that exists.
    if (!widget_->testAttribute(Qt::WA_WState_Created)) widget_->winId();
    const TPoint at = CenteredPosition(width, height, OuterWidth(), OuterHeight());
    widget_->move(left + at.X, top + at.Y);
    // A window still hidden may get a different frame size once shown. The area, the outer size
    // used and the resulting position are kept for FinishCentring; a visible window needs no
    // second pass, and an older record is dropped.
    centring_.reset();
    if (!widget_->isVisible())
        centring_.reset(
            new Centring{left, top, width, height, OuterWidth(), OuterHeight(), Left(), Top()});
}

void TForm::FinishCentring() {
    // Moving the record out empties centring_, so the correction is tried once per centring. It is
    // given up if the form was moved since, and not needed if the outer size came out as first
    // assumed.
    const std::unique_ptr<Centring> centring = std::move(centring_);
    if (!centring || Left() != centring->left || Top() != centring->top) return;
    if (OuterWidth() == centring->outerWidth && OuterHeight() == centring->outerHeight) return;
    const TPoint at =
        CenteredPosition(centring->areaWidth, centring->areaHeight, OuterWidth(), OuterHeight());
    widget_->move(centring->areaLeft + at.X, centring->areaTop + at.Y);
}

void TForm::Show() {
    if (WindowState() == TWindowState::wsMaximized) {
        // Its normal place stays as the rule gave it.
        centring_.reset();
        widget_->showMaximized();
    } else {
        widget_->show();
        FinishCentring();
    }
    // The offscreen platform of the tests knows no window stacking.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        widget_->raise();
        widget_->activateWindow();
    }
}

void TForm::Hide() { widget_->hide(); }

TModalResult TForm::ShowModal() {
    // Reset before Show, because an OnShow handler may already set a result; the loop below is
    // then never entered.
    modalResult_ = TModalResult::mrNone;
    inModal_ = true;
    widget_->setWindowModality(Qt::ApplicationModal);
    Show();
    UserSeam().FormShownModal(*this);
    QPointer<QWidget> alive(widget_);
    while (alive && modalResult_ == TModalResult::mrNone && widget_->isVisible()) {
        // Sleeps until events arrive instead of spinning. A handler that calls SetModalResult
        // merely stores the value; the loop sees it when this call returns.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    inModal_ = false;
    if (alive) {
        widget_->hide();
        widget_->setWindowModality(Qt::NonModal);
    }
    // A form hidden without a result counts as cancelled, so callers never receive mrNone.
    if (modalResult_ == TModalResult::mrNone) modalResult_ = TModalResult::mrCancel;
    return modalResult_;
}

void TForm::SetModalResult(TModalResult result) { modalResult_ = result; }

void TForm::Close() { widget_->close(); }

void TForm::NotifyShown() {
    if (OnShow) Dispatch(OnShow);
}

void TForm::NotifyClosing(bool& accept) {
    // Closing is allowed unless OnClose changes the action to caNone. Every other action is
    // treated alike here: the widget accepts the close and Qt hides it.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) Dispatch([&] { OnClose(action); });
    accept = action != TCloseAction::caNone;
    if (!accept) return;
    // A result chosen earlier is kept; closing the window by its button turns only mrNone into
    // mrCancel, which ends the loop in ShowModal.
    if (inModal_ && modalResult_ == TModalResult::mrNone) modalResult_ = TModalResult::mrCancel;
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::NotifyResized() {
    if (OnResize) Dispatch(OnResize);
}

void TForm::AttachMenu(QWidget* menuBar) { static_cast<FormWidget*>(widget_)->SetMenuBar(menuBar); }

// ---------------------------------------------------------------- menus

TMenuItem::TMenuItem(QObject* action, const char* name)
    : action_(action), name_(Utf8ToUnicode(name)) {
    action->setObjectName(QString::fromLatin1(name));
    // OnClick is looked up when the action fires, so it may be assigned or replaced after the item
    // is made. Click takes this same path through trigger.
    QObject::connect(static_cast<QAction*>(action), &QAction::triggered, action, [this] {
        if (OnClick) Dispatch(OnClick);
    });
}

UnicodeString TMenuItem::Caption() const {
    return FromQString(static_cast<QAction*>(action_)->text());
}
void TMenuItem::SetEnabled(bool enabled) { static_cast<QAction*>(action_)->setEnabled(enabled); }
bool TMenuItem::Enabled() const { return static_cast<QAction*>(action_)->isEnabled(); }

void TMenuItem::Click() {
    if (Enabled()) static_cast<QAction*>(action_)->trigger();
}

TMainMenu::TMainMenu(TForm* form, const char* name) : bar_(new QMenuBar(form->Widget())) {
    bar_->setObjectName(QString::fromLatin1(name));
    // Keeps the bar inside the window on systems that would move it to a shared bar of the
    // desktop; SetClientSize counts on its height being part of the window.
    static_cast<QMenuBar*>(bar_)->setNativeMenuBar(false);
    form->AttachMenu(bar_);
    form->Own(this);
}

TMainMenu::~TMainMenu() = default;

TMenuItem* TMainMenu::AddItem(const char* name, const UnicodeString& caption) {
    QAction* action = static_cast<QMenuBar*>(bar_)->addAction(ToQString(caption));
    // The items are held by pointer, so the address returned stays valid while later items make
    // the vector grow.
    items_.push_back(std::make_unique<TMenuItem>(action, name));
    return items_.back().get();
}

// Unlike the main menu it is not attached to the form's layout, so it takes no room in the window.
TPopupMenu::TPopupMenu(TForm* form, const char* name) : menu_(new QMenu(form->Widget())) {
    menu_->setObjectName(QString::fromLatin1(name));
    form->Own(this);
}

TPopupMenu::~TPopupMenu() = default;

TMenuItem* TPopupMenu::AddItem(const char* name, const UnicodeString& caption) {
    QAction* action = static_cast<QMenu*>(menu_)->addAction(ToQString(caption));
    items_.push_back(std::make_unique<TMenuItem>(action, name));
    return items_.back().get();
}

// ------------------------------------------------------------------ TTimer

TTimer::TTimer(TForm* owner, const char* name, int intervalMs, bool enabled)
    : timer_(new QTimer(owner->Widget())) {
    auto* timer = static_cast<QTimer*>(timer_);
    timer->setObjectName(QString::fromLatin1(name));
    // Coarse timers may fire up to 5% before their interval; a precise one
    // never comes early.
    timer->setTimerType(Qt::PreciseTimer);
    // A negative interval such as -5 is stored as 0, which SetEnabled below does not start.
    timer->setInterval(std::max(0, intervalMs));
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (OnTimer) Dispatch(OnTimer);
    });
    owner->Own(this);
    SetEnabled(enabled);
}

TTimer::~TTimer() {
    QPointer<QObject> timer(timer_);
    delete timer.data();
}

int TTimer::Interval() const { return static_cast<QTimer*>(timer_)->interval(); }

void TTimer::SetInterval(int ms) {
    auto* timer = static_cast<QTimer*>(timer_);
    timer->setInterval(std::max(0, ms));
    if (enabled_) timer->start();  // a new interval counts from now
}

bool TTimer::Enabled() const { return enabled_; }

void TTimer::SetEnabled(bool enabled) {
    // Kept apart from the QTimer's own state: with interval 0 Enabled() still answers true
    // although SetEnabled has stopped the timer.
    enabled_ = enabled;
    auto* timer = static_cast<QTimer*>(timer_);
    // A timer with interval 0 never fires, as on the platform.
    if (enabled && timer->interval() > 0) {
        // Enabling a timer that is already running leaves its current count alone; a restart would
        // push back the next tick.
        if (!timer->isActive()) timer->start();
    } else {
        timer->stop();
    }
}

}  // namespace platform
