#include "platform/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>

#include "platform/QtSupport.h"

namespace platform {

using qt::ClientOf;
using qt::EventHook;
using qt::FromQString;
using qt::ToQString;

// ---------------------------------------------------------------- TControl

TControl::TControl(QWidget* widget, const char* name) : widget_(widget) {
    widget_->setObjectName(QString::fromLatin1(name));
}

// Starts on a bare QWidget, so calls for bounds, visibility, enabled state and hint work on it
// unchanged; color and font are held in members until the real widget exists.
TControl::TControl(TWinControl* parent, const char* name, BuiltOnShow)
    : TControl(new QWidget(ClientOf(parent)), name) {
    waiting_ = true;
}

// Must be called from the derived constructor: during TControl's own constructor the virtual
// MakeWidget would still be the base version, which returns null.
void TControl::BuildIfShown() {
    if (widget_->window()->isVisible()) BuildWidget();
}

// Only a control that waits gets here through BuildWidget, and that uses the result unchecked, so
// a class using BuiltOnShow has to override this and return a widget.
QWidget* TControl::MakeWidget(QWidget*) { return nullptr; }

void TControl::BuildWidget() {
    if (!waiting_) return;
    waiting_ = false;
    QWidget* standIn = widget_;
    QWidget* widget = MakeWidget(standIn->parentWidget());
    widget->setObjectName(standIn->objectName());
    widget->setGeometry(standIn->geometry());
    // Shown or hidden by the control, or following its parent, as the
    // stand-in was.
    if (standIn->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // isHidden is the control's own flag; isVisible would be false for a child of a window
        // that is still hidden, and would wrongly hide the new widget for good.
        widget->setVisible(!standIn->isHidden());
    }
    // This attribute marks a widget disabled by its own setEnabled(false). Testing isEnabled
    // instead would also catch a disabled parent and leave the new widget disabled after the
    // parent is enabled again.
    if (standIn->testAttribute(Qt::WA_ForceDisabled)) widget->setEnabled(false);
    if (!standIn->toolTip().isEmpty()) widget->setToolTip(standIn->toolTip());
    // The stand-in's place among its siblings, on screen and in tab order.
    widget->stackUnder(standIn);
    if (widget->focusPolicy() != Qt::NoFocus) {
        standIn->setFocusPolicy(Qt::StrongFocus);
        QWidget::setTabOrder(standIn, widget);
    }
    // Reassigned before the color and font are applied, since ApplyColor and ApplyFont work on
    // widget_.
    widget_ = widget;
    delete standIn;
    if (colorSet_) ApplyColor();
    if (heldFont_) {
        const std::unique_ptr<TFontSpec> font = std::move(heldFont_);
        ApplyFont(*font);
    }
}

TControl::~TControl() {
    // The widget may already be gone with its Qt parent.
    QPointer<QWidget> widget(widget_);
    delete widget.data();
}

UnicodeString TControl::Name() const { return FromQString(widget_->objectName()); }
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
// SetLeft and SetTop only move the widget; unlike the size setters and SetBounds they do not ask
// the parent for a layout.
void TControl::SetLeft(int left) { widget_->move(left, widget_->y()); }
void TControl::SetTop(int top) { widget_->move(widget_->x(), top); }

// A negative width becomes 0. The parent lays out again because an aligned control's size decides
// the room left for its siblings.
void TControl::SetWidth(int width) {
    widget_->resize(std::max(0, width), widget_->height());
    qt::RelayoutParentOf(widget_);
}

void TControl::SetHeight(int height) {
    widget_->resize(widget_->width(), std::max(0, height));
    qt::RelayoutParentOf(widget_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
    qt::RelayoutParentOf(widget_);
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    qt::RelayoutParentOf(widget_);
}

// The control's own state, not what is on screen: a child made in a window not yet shown counts as
// visible until it is hidden itself.
bool TControl::Visible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    qt::RelayoutParentOf(widget_);
}

// Also false while a parent is disabled, even if this control was never disabled itself.
bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

// While the control waits the color is only stored, and BuildWidget applies it. Without a call to
// this method the widget keeps its style's own colors, although Color() reports clBtnFace.
void TControl::SetColor(TColor color) {
    color_ = color;
    colorSet_ = true;
    if (!waiting_) ApplyColor();
}

// Window is the background role of plain widgets, Base that of text entry widgets; setting both
// covers either kind. Without autoFillBackground a plain widget would not paint the color.
void TControl::ApplyColor() {
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, qt::ToQColor(color_));
    palette.setColor(QPalette::Base, qt::ToQColor(color_));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

// A new font makes a widget lay its text out again (and may load the font);
// a control that waits takes it with its widget.
void TControl::SetFont(const TFontSpec& spec) {
    if (waiting_) {
        // A later font replaces the held one, so only the last is applied when the widget is
        // built.
        heldFont_ = std::make_unique<TFontSpec>(spec);
    } else {
        ApplyFont(spec);
    }
}

void TControl::ApplyFont(const TFontSpec& spec) {
    widget_->setFont(qt::ToQFont(spec));
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::WindowText, qt::ToQColor(spec.Color));
    palette.setColor(QPalette::Text, qt::ToQColor(spec.Color));
    widget_->setPalette(palette);
}

void TControl::SetHint(const UnicodeString& hint) { widget_->setToolTip(ToQString(hint)); }

void TControl::SetDoubleBuffered(bool) {
    // Qt paints every widget double-buffered already.
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    BuildWidget();
    widget_->setContextMenuPolicy(Qt::CustomContextMenu);
    QWidget* target = widget_;
    QObject::connect(widget_, &QWidget::customContextMenuRequested, widget_,
                     [menu, target](const QPoint& at) {
                         // The signal gives the point in the widget's coordinates, while popup
                         // expects screen coordinates. The menu is held by plain pointer and must
                         // outlive its use here.
                         static_cast<QMenu*>(menu->Menu())->popup(target->mapToGlobal(at));
                     });
}

bool TControl::Focused() const { return widget_->hasFocus(); }

void TControl::SetFocus() {
    BuildWidget();
    widget_->setFocus();
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(QWidget* widget, QWidget* client, const char* name)
    : TControl(widget, name), client_(client) {}

TWinControl::~TWinControl() {
    // Children first, last created first, while this widget still exists.
    while (!children_.empty()) children_.pop_back();
}

// The container deletes the child later, so a control must be created with new. Derived containers
// set client_ in their constructor bodies, so it is known by the time the first child arrives and
// the layout host can be linked to its owner.
void TWinControl::Own(TControl* child) {
    if (children_.empty()) {
        if (auto* host = dynamic_cast<qt::AlignHost*>(client_)) host->owner = this;
    }
    children_.emplace_back(child);
}

// contentsRect leaves out the margins, so this is the room children can use, not the widget's full
// size.
int TWinControl::ClientWidth() const { return client_->contentsRect().width(); }
int TWinControl::ClientHeight() const { return client_->contentsRect().height(); }

// Walks down the tree: a nested container passes the call on to its own children, other controls
// build their widget if they still wait.
void TWinControl::BuildWaitingWidgets() {
    for (const auto& child : children_) child->BuildWaitingWidgets();
}

void TWinControl::Realign() {
    if (auto* host = dynamic_cast<qt::AlignHost*>(client_)) host->Relayout();
}

// ------------------------------------------------------------------ TLabel

TLabel::TLabel(TWinControl* parent, const char* name, const UnicodeString& caption)
    : TControl(new QLabel(ToQString(caption), ClientOf(parent)), name) {
    parent->Own(this);
}

UnicodeString TLabel::Caption() const { return FromQString(static_cast<QLabel*>(widget_)->text()); }

void TLabel::SetCaption(const UnicodeString& caption) {
    static_cast<QLabel*>(widget_)->setText(ToQString(caption));
}

// ----------------------------------------------------------------- TButton

TButton::TButton(TWinControl* parent, const char* name, const UnicodeString& caption)
    : TControl(new QPushButton(ToQString(caption), ClientOf(parent)), name) {
    parent->Own(this);
    // OnClick is looked up at the time of the click, so it may be assigned or replaced after
    // construction. The widget as context ends the connection when it is destroyed.
    QObject::connect(static_cast<QPushButton*>(widget_), &QPushButton::clicked, widget_, [this] {
        if (OnClick) Dispatch(OnClick);
    });
}

UnicodeString TButton::Caption() const {
    return FromQString(static_cast<QPushButton*>(widget_)->text());
}

void TButton::SetCaption(const UnicodeString& caption) {
    static_cast<QPushButton*>(widget_)->setText(ToQString(caption));
}

void TButton::Click() {
    if (widget_->isEnabled()) static_cast<QPushButton*>(widget_)->click();
}

// ------------------------------------------------------------------- TEdit

// A line edit lays its text out in its font as soon as it gets it, and a
// script that font lacks loads a fallback font as well; an edit that waits
// holds its text, cut to the line edit's length limit, and read-only state.
constexpr std::size_t kEditMaxLength = 32767;

// The text is cut to the limit right away: of 40000 UTF-16 units the first 32767 are held. In a
// visible window BuildIfShown then makes the line edit at once.
TEdit::TEdit(TWinControl* parent, const char* name, const UnicodeString& text)
    : TControl(parent, name, BuiltOnShow{}), heldText_(text.substr(0, kEditMaxLength)) {
    parent->Own(this);
    BuildIfShown();
}

QWidget* TEdit::MakeWidget(QWidget* parent) {
    // The text was set before, so it changes nothing.
    auto* edit = new QLineEdit(ToQString(heldText_), parent);
    // From now on Text() reads the line edit, so the held copy is dropped.
    heldText_.clear();
    if (readOnly_) edit->setReadOnly(true);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        if (OnChange) Dispatch(OnChange);
    });
    // Sees key events before the line edit does; returning true keeps the event from it, false
    // lets it through.
    new EventHook(edit, [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        Word key = qt::VirtualKeyOf(keyEvent->key());
        const TShiftState shift = qt::ShiftOf(keyEvent->modifiers());
        const bool press = event->type() == QEvent::KeyPress;
        auto& handler = press ? OnKeyDown : OnKeyUp;
        // The handler gets key by reference, so the TAB test below sees the value it left there. A
        // key without a virtual key code, 0, reaches no handler.
        if (key != 0 && handler) Dispatch([&] { handler(key, shift); });
        if (key == VK_TAB && press && OnKeyDown) return true;  // the window reads TAB itself
        // Only printable text is checked: "a" or a space is refused and "7" passes, while arrows,
        // with no text, and Backspace, with a control character, get through, as do Ctrl
        // combinations. This runs after OnKeyDown, which therefore sees refused keys too.
        if (press && numbersOnly_ && !shift.Ctrl) {
            const QString typed = keyEvent->text();
            if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isDigit()) return true;
        }
        return false;
    });
    return edit;
}

UnicodeString TEdit::Text() const {
    return Waiting() ? heldText_ : FromQString(static_cast<QLineEdit*>(widget_)->text());
}

// As the line edit's textChanged: OnChange when the text changed.
void TEdit::SetText(const UnicodeString& text) {
    if (!Waiting()) {
        static_cast<QLineEdit*>(widget_)->setText(ToQString(text));
        return;
    }
    // Cut before comparing, so that setting the same overlong text twice counts as one change and
    // raises OnChange once.
    const UnicodeString kept = text.substr(0, kEditMaxLength);
    if (kept == heldText_) return;
    heldText_ = kept;
    if (OnChange) Dispatch(OnChange);
}

void TEdit::SetReadOnly(bool readOnly) {
    if (Waiting()) {
        // MakeWidget passes this on to the line edit, which holds the state itself from then on.
        readOnly_ = readOnly;
    } else {
        static_cast<QLineEdit*>(widget_)->setReadOnly(readOnly);
    }
}

// The key hook reads the flag on each press, so this works before and after the widget is built.
void TEdit::AddNumbersOnlyStyle() { numbersOnly_ = true; }

// Sends one press and release per UTF-16 unit, carrying text but key code 0. sendEvent delivers at
// once, so the events can live on the stack and the text is in place on return.
void TEdit::TypeText(const UnicodeString& text) {
    BuildWidget();
    for (char16_t c : text) {
        const QString typed(QChar(static_cast<ushort>(c)));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget_, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget_, &release);
    }
}

// Sends the key through the same hook as real input. The release is sent even if the hook kept the
// press from the line edit.
void TEdit::PressKey(Word key, TShiftState shift) {
    BuildWidget();
    const Qt::KeyboardModifiers modifiers = qt::ModifiersOf(shift);
    const int qtKey = qt::QtKeyOf(key);
    const QString text = qt::KeyTextOf(key);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(widget_, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(widget_, &release);
}

// --------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TWinControl* parent, const char* name, const UnicodeString& caption,
                     bool checked)
    : TControl(new QCheckBox(ToQString(caption), ClientOf(parent)), name) {
    parent->Own(this);
    auto* box = static_cast<QCheckBox*>(widget_);
    box->setChecked(checked);
    // As on the platform, a change of Checked (by the user or in code) clicks.
    QObject::connect(box, &QCheckBox::toggled, box, [this] {
        if (OnClick) Dispatch(OnClick);
    });
}

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(widget_)->isChecked(); }
// toggled fires only on a real change, so setting the present value raises no OnClick.
void TCheckBox::SetChecked(bool checked) { static_cast<QCheckBox*>(widget_)->setChecked(checked); }

UnicodeString TCheckBox::Caption() const {
    return FromQString(static_cast<QCheckBox*>(widget_)->text());
}

void TCheckBox::Click() {
    // OnClick comes from the toggled signal this causes, so it must not be dispatched here as
    // well.
    if (widget_->isEnabled()) static_cast<QCheckBox*>(widget_)->click();
}

// ------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TWinControl* parent, const char* name, const UnicodeString& caption,
                         const std::vector<UnicodeString>& items, int itemIndex)
    : TWinControl(new qt::RadioGroupWidget(ClientOf(parent)), nullptr, name), items_(items) {
    // The base gets nullptr because the new widget cannot be named twice in the initializer;
    // client_ has to be set before a child is owned.
    client_ = widget_;
    static_cast<QGroupBox*>(widget_)->setTitle(ToQString(caption));
    parent->Own(this);
    auto* group = new QButtonGroup(widget_);
    // The group is not kept in a member: the other methods find it by this name, so the strings
    // must stay the same.
    group->setObjectName(QStringLiteral("buttons"));
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(ToQString(items_[i]), widget_);
        // The button's id is its item index, which lets checkedId serve directly as ItemIndex.
        group->addButton(button, static_cast<int>(i));
    }
    // An index out of range, such as the default -1, leaves all buttons unchecked.
    if (itemIndex >= 0 && itemIndex < Count()) group->button(itemIndex)->setChecked(true);
    // idClicked follows clicks but not setChecked, so SetItemIndex raises no OnClick, unlike
    // TCheckBox::SetChecked.
    QObject::connect(group, &QButtonGroup::idClicked, widget_, [this](int) {
        if (OnClick) Dispatch(OnClick);
    });
}

int TRadioGroup::ItemIndex() const {
    // checkedId gives -1 when no button is checked.
    return widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"))->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    auto* group = widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"));
    if (index < 0 || index >= Count()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the selection is cleared.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    group->button(index)->setChecked(true);
}

UnicodeString TRadioGroup::Item(int index) const {
    if (index < 0 || index >= Count()) TStrings::IndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

void TRadioGroup::ClickItem(int index) {
    if (!widget_->isEnabled() || index < 0 || index >= Count()) return;
    // click() makes the group emit idClicked, which leads to OnClick.
    widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"))->button(index)->click();
}

// -------------------------------------------------------------- containers

TGroupBox::TGroupBox(TWinControl* parent, const char* name, const UnicodeString& caption)
    : TWinControl(new qt::AlignGroupBox(ClientOf(parent)), nullptr, name) {
    client_ = widget_;
    static_cast<QGroupBox*>(widget_)->setTitle(ToQString(caption));
    parent->Own(this);
}

void TGroupBox::SetCaption(const UnicodeString& caption) {
    static_cast<QGroupBox*>(widget_)->setTitle(ToQString(caption));
}

TPanel::TPanel(TWinControl* parent, const char* name)
    : TWinControl(new qt::AlignWidget(ClientOf(parent)), nullptr, name) {
    client_ = widget_;
    parent->Own(this);
    new EventHook(widget_, [this](QObject*, QEvent* event) {
        // The widget that took the press also gets the release when the mouse has moved off it, so
        // the position is tested: a release outside is no click. The type test comes first because
        // the cast holds only for mouse events.
        if (event->type() == QEvent::MouseButtonRelease && OnClick &&
            widget_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            Dispatch(OnClick);
        }
        return false;
    });
}

void TPanel::Click() {
    // Sends no mouse event, so it tests the enabled state itself.
    if (widget_->isEnabled() && OnClick) Dispatch(OnClick);
}

TScrollBox::TScrollBox(TWinControl* parent, const char* name)
    : TWinControl(new qt::ScrollBoxWidget(ClientOf(parent)), nullptr, name) {
    // Children go into the inner content widget, so here client_ differs from widget_.
    client_ = static_cast<qt::ScrollBoxWidget*>(widget_)->Content();
    parent->Own(this);
}

TBevel::TBevel(TWinControl* parent, const char* name)
    : TControl(new QFrame(ClientOf(parent)), name) {
    static_cast<QFrame*>(widget_)->setFrameShape(QFrame::HLine);
    parent->Own(this);
}

TStatusBar::TStatusBar(TWinControl* parent, const char* name)
    : TControl(new QStatusBar(ClientOf(parent)), name) {
    parent->Own(this);
    // The height is set before SetAlign, which triggers the parent's layout; by then the bar is
    // also among the parent's children.
    widget_->resize(widget_->width(), 19);
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const UnicodeString& text) {
    // Without a timeout the message stays until another replaces it or it is cleared.
    static_cast<QStatusBar*>(widget_)->showMessage(ToQString(text));
}

// ------------------------------------------------------------ TProgressBar

TProgressBar::TProgressBar(TWinControl* parent, const char* name, int min, int max)
    : TControl(new QProgressBar(ClientOf(parent)), name) {
    parent->Own(this);
    auto* bar = static_cast<QProgressBar*>(widget_);
    bar->setRange(min, max);
    // A fresh QProgressBar has no progress value yet; this makes Position() start at min. The
    // range comes first because a value outside it is ignored.
    bar->setValue(min);
    bar->setTextVisible(false);
}

int TProgressBar::Position() const { return static_cast<QProgressBar*>(widget_)->value(); }

void TProgressBar::SetPosition(int position) {
    auto* bar = static_cast<QProgressBar*>(widget_);
    // QProgressBar ignores a value outside its range and would keep the old position; clamped, 150
    // on a 0 to 100 bar shows 100.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

int TProgressBar::Min() const { return static_cast<QProgressBar*>(widget_)->minimum(); }
int TProgressBar::Max() const { return static_cast<QProgressBar*>(widget_)->maximum(); }

// -------------------------------------------------------------- TScrollBar

TScrollBar::TScrollBar(TWinControl* parent, const char* name, TScrollBarKind kind, int min, int max,
                       int position)
    : TControl(new QScrollBar(kind == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical,
                              ClientOf(parent)),
               name) {
    parent->Own(this);
    auto* bar = static_cast<QScrollBar*>(widget_);
    // The range goes first because the bar limits a value to its current range: with the default 0
    // to 99, a position of 150 meant for 0 to 200 would end up as 99. The signal is connected
    // last, so the starting position raises no event.
    bar->setRange(min, max);
    bar->setValue(position);
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] {
        if (OnChange) Dispatch(OnChange);
    });
}

int TScrollBar::Position() const { return static_cast<QScrollBar*>(widget_)->value(); }
void TScrollBar::SetPosition(int position) {
    // The bar limits the value to its range and signals only if it then differs from the old one.
    static_cast<QScrollBar*>(widget_)->setValue(position);
}
int TScrollBar::Min() const { return static_cast<QScrollBar*>(widget_)->minimum(); }
int TScrollBar::Max() const { return static_cast<QScrollBar*>(widget_)->maximum(); }
void TScrollBar::SetRange(int min, int max) {
    // Narrowing the range can move the position and so raise OnChange: at 80, a new range of 0 to
    // 50 moves it to 50.
    static_cast<QScrollBar*>(widget_)->setRange(min, max);
}

// ---------------------------------------------------------- centring rule

TPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    // Integer division truncates toward zero, as the rule asks.
    return TPoint{(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

}  // namespace platform
