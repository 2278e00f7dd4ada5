#include "platform/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/QtSupport.h"

namespace platform {

using qt::FromQString;
using qt::ToQString;

namespace {

QWidget* ClientOf(TWinControl* parent) {
    return parent != nullptr ? parent->ClientWidget() : nullptr;
}

TMouseButton MouseButtonOf(Qt::MouseButton button) {
    if (button == Qt::RightButton) return TMouseButton::mbRight;
    if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

// Forwards an event of a widget to a function (keys, mouse).
class EventHook : public QObject {
  public:
    using Handler = std::function<bool(QObject*, QEvent*)>;
    EventHook(QObject* watched, Handler handler) : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

  private:
    Handler handler_;
};

}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(QWidget* widget, const char* name) : widget_(widget) {
    widget_->setObjectName(QString::fromLatin1(name));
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
void TControl::SetLeft(int left) { widget_->move(left, widget_->y()); }
void TControl::SetTop(int top) { widget_->move(widget_->x(), top); }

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
    widget_->setProperty(qt::kAlignProperty, static_cast<int>(align));
    qt::RelayoutParentOf(widget_);
}

bool TControl::Visible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    qt::RelayoutParentOf(widget_);
}

bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetColor(TColor color) {
    color_ = color;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, qt::ToQColor(color));
    palette.setColor(QPalette::Base, qt::ToQColor(color));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

void TControl::SetFont(const TFontSpec& spec) {
    QFont font(ToQString(spec.Name));
    font.setPixelSize(std::max(1, spec.Height));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    widget_->setFont(font);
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
    widget_->setContextMenuPolicy(Qt::CustomContextMenu);
    QWidget* target = widget_;
    QObject::connect(widget_, &QWidget::customContextMenuRequested, widget_,
                     [menu, target](const QPoint& at) {
                         static_cast<QMenu*>(menu->Menu())->popup(target->mapToGlobal(at));
                     });
}

void TControl::SetFocus() { widget_->setFocus(); }

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(QWidget* widget, QWidget* client, const char* name)
    : TControl(widget, name), client_(client) {}

TWinControl::~TWinControl() {
    // Children first, last created first, while this widget still exists.
    while (!children_.empty()) children_.pop_back();
}

void TWinControl::Own(TControl* child) { children_.emplace_back(child); }

int TWinControl::ClientWidth() const { return client_->contentsRect().width(); }
int TWinControl::ClientHeight() const { return client_->contentsRect().height(); }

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

TEdit::TEdit(TWinControl* parent, const char* name, const UnicodeString& text)
    : TControl(new QLineEdit(ToQString(text), ClientOf(parent)), name) {
    parent->Own(this);
    auto* edit = static_cast<QLineEdit*>(widget_);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        if (OnChange) Dispatch(OnChange);
    });
    new EventHook(edit, [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        Word key = qt::VirtualKeyOf(keyEvent->key());
        const TShiftState shift = qt::ShiftOf(keyEvent->modifiers());
        const bool press = event->type() == QEvent::KeyPress;
        auto& handler = press ? OnKeyDown : OnKeyUp;
        if (key != 0 && handler) Dispatch([&] { handler(key, shift); });
        if (key == VK_TAB && press && OnKeyDown) return true;  // the window reads TAB itself
        if (press && key == 0 && (OnKeyDown || OnKeyUp)) {
            // Keys without a code of their own still reach the edit.
        }
        if (press && numbersOnly_ && !shift.Ctrl) {
            const QString typed = keyEvent->text();
            if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isDigit()) return true;
        }
        return false;
    });
}

UnicodeString TEdit::Text() const { return FromQString(static_cast<QLineEdit*>(widget_)->text()); }

void TEdit::SetText(const UnicodeString& text) {
    static_cast<QLineEdit*>(widget_)->setText(ToQString(text));
}

void TEdit::SetReadOnly(bool readOnly) { static_cast<QLineEdit*>(widget_)->setReadOnly(readOnly); }

void TEdit::AddNumbersOnlyStyle() { numbersOnly_ = true; }

void TEdit::TypeText(const UnicodeString& text) {
    for (char16_t c : text) {
        const QString typed(QChar(static_cast<ushort>(c)));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget_, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget_, &release);
    }
}

void TEdit::PressKey(Word key, TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift.Shift) modifiers |= Qt::ShiftModifier;
    if (shift.Ctrl) modifiers |= Qt::ControlModifier;
    if (shift.Alt) modifiers |= Qt::AltModifier;
    const int qtKey = qt::QtKeyOf(key);
    QString text;
    if (key == VK_RETURN) text = QStringLiteral("\r");
    if (key == VK_TAB) text = QStringLiteral("\t");
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(widget_, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(widget_, &release);
}

// ---------------------------------------------------------- list adapters

class TControlStrings : public TStrings {};

namespace {

class ListWidgetStrings : public TControlStrings {
  public:
    explicit ListWidgetStrings(QListWidget* list) : list_(list) {}
    int Count() const override { return list_->count(); }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(list_->item(index)->text());
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        list_->item(index)->setText(ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        Check(index, Count() + 1);
        const QSignalBlocker quiet(list_);
        list_->insertItem(index, ToQString(text));
    }
    void Delete(int index) override {
        Check(index, Count());
        const QSignalBlocker quiet(list_);
        delete list_->takeItem(index);
    }
    void Clear() override {
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
    // The selection moves with the entry it was on.
    void Exchange(int first, int second) override {
        Check(first, Count());
        Check(second, Count());
        const int selected = list_->currentRow();
        const QString kept = list_->item(first)->text();
        list_->item(first)->setText(list_->item(second)->text());
        list_->item(second)->setText(kept);
        const QSignalBlocker quiet(list_);
        if (selected == first) list_->setCurrentRow(second);
        if (selected == second) list_->setCurrentRow(first);
    }

  private:
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    QListWidget* list_;
};

class ComboStrings : public TControlStrings {
  public:
    explicit ComboStrings(TComboBox* owner, QComboBox* combo) : owner_(owner), combo_(combo) {}
    int Count() const override { return combo_->count(); }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(combo_->itemText(index));
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        combo_->setItemText(index, ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        Check(index, Count() + 1);
        KeepText([&] { combo_->insertItem(index, ToQString(text)); });
        if (owner_->selected_ >= index) ++owner_->selected_;
    }
    void Delete(int index) override {
        Check(index, Count());
        KeepText([&] { combo_->removeItem(index); });
        if (owner_->selected_ == index) owner_->selected_ = -1;
        if (owner_->selected_ > index) --owner_->selected_;
    }
    void Clear() override {
        KeepText([&] { combo_->clear(); });
        owner_->selected_ = -1;
    }

  private:
    // Changing the items leaves the edit text as it was.
    template <class Change>
    void KeepText(Change change) {
        const QSignalBlocker quiet(combo_);
        const QString text = combo_->currentText();
        change();
        if (combo_->isEditable()) combo_->setEditText(text);
    }
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    TComboBox* owner_;
    QComboBox* combo_;
};

class MemoStrings : public TControlStrings {
  public:
    explicit MemoStrings(QPlainTextEdit* memo) : memo_(memo) {}
    // A memo's text ends with a line end after its last line, which starts no
    // line of its own.
    int Count() const override {
        QTextDocument* document = memo_->document();
        const int blocks = document->blockCount();
        return document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
    }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(memo_->document()->findBlockByNumber(index).text());
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        QTextCursor cursor(memo_->document()->findBlockByNumber(index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        const int count = Count();
        Check(index, count + 1);
        QTextDocument* document = memo_->document();
        if (index == count) {
            QTextCursor cursor(document);
            cursor.movePosition(QTextCursor::End);
            if (!document->lastBlock().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
            cursor.insertText(ToQString(text) + QLatin1Char('\n'));
        } else {
            QTextCursor cursor(document->findBlockByNumber(index));
            cursor.insertText(ToQString(text) + QLatin1Char('\n'));
        }
    }
    void Delete(int index) override {
        Check(index, Count());
        QTextBlock block = memo_->document()->findBlockByNumber(index);
        QTextCursor cursor(block);
        QTextBlock next = block.next();
        if (next.isValid()) {
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else {
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    void Clear() override { memo_->clear(); }

  private:
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    QPlainTextEdit* memo_;
};

}  // namespace

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(TWinControl* parent, const char* name)
    : TControl(new QListWidget(ClientOf(parent)), name) {
    parent->Own(this);
    auto* list = static_cast<QListWidget*>(widget_);
    items_ = std::make_unique<ListWidgetStrings>(list);
    QObject::connect(list, &QListWidget::itemClicked, list, [this] {
        if (OnClick) Dispatch(OnClick);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
        if (OnDblClick) Dispatch(OnDblClick);
    });
    // Moving the selection with the keyboard clicks the list, too.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int) {
        if (QApplication::mouseButtons() == Qt::NoButton && OnClick) Dispatch(OnClick);
    });
    new EventHook(list->viewport(), [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && OnMouseDown) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            Dispatch([&] {
                OnMouseDown(MouseButtonOf(mouse->button()), qt::ShiftOf(mouse->modifiers()), at.x(),
                            at.y());
            });
        }
        return false;
    });
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() { return *items_; }
const TStrings& TListBox::Items() const { return *items_; }
int TListBox::ItemIndex() const { return static_cast<QListWidget*>(widget_)->currentRow(); }

void TListBox::SetItemIndex(int index) {
    auto* list = static_cast<QListWidget*>(widget_);
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(index);
    }
    list->viewport()->update();
}

int TListBox::TopIndex() const {
    auto* list = static_cast<QListWidget*>(widget_);
    QListWidgetItem* item = list->itemAt(0, 0);
    return item != nullptr ? list->row(item) : 0;
}

void TListBox::SetTopIndex(int index) {
    auto* list = static_cast<QListWidget*>(widget_);
    if (QListWidgetItem* item = list->item(index)) {
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void TListBox::ClickItem(int index) {
    if (!widget_->isEnabled()) return;
    SetItemIndex(index);
    if (OnMouseDown) Dispatch([&] { OnMouseDown(TMouseButton::mbLeft, {}, 1, 1); });
    if (OnClick) Dispatch(OnClick);
}

void TListBox::DoubleClickItem(int index) {
    if (!widget_->isEnabled()) return;
    ClickItem(index);
    if (OnDblClick) Dispatch(OnDblClick);
}

// --------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TWinControl* parent, const char* name, TComboBoxStyle style)
    : TControl(new QComboBox(ClientOf(parent)), name) {
    parent->Own(this);
    auto* combo = static_cast<QComboBox*>(widget_);
    combo->setEditable(style == TComboBoxStyle::csDropDown);
    combo->setInsertPolicy(QComboBox::NoInsert);
    items_ = std::make_unique<ComboStrings>(this, combo);
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
        selected_ = index;
        if (OnChange) Dispatch(OnChange);
        if (OnSelect) Dispatch(OnSelect);
    });
    if (combo->isEditable()) {
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] {
            selected_ = -1;
            if (OnChange) Dispatch(OnChange);
        });
    }
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() { return *items_; }
const TStrings& TComboBox::Items() const { return *items_; }

int TComboBox::ItemIndex() const { return selected_ < items_->Count() ? selected_ : -1; }

void TComboBox::SetItemIndex(int index) {
    auto* combo = static_cast<QComboBox*>(widget_);
    const QSignalBlocker quiet(combo);
    if (index < 0 || index >= combo->count()) {
        selected_ = -1;
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(QString());
        return;
    }
    selected_ = index;
    combo->setCurrentIndex(index);
    if (combo->isEditable()) combo->setEditText(combo->itemText(index));
}

UnicodeString TComboBox::Text() const {
    return FromQString(static_cast<QComboBox*>(widget_)->currentText());
}

void TComboBox::SetText(const UnicodeString& text) {
    auto* combo = static_cast<QComboBox*>(widget_);
    const int index =
        combo->findText(ToQString(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (combo->isEditable()) {
        const QSignalBlocker quiet(combo);
        if (index >= 0) combo->setCurrentIndex(index);
        combo->setEditText(ToQString(text));
        selected_ = index;
    } else {
        SetItemIndex(index);
    }
}

void TComboBox::SelectItem(int index) {
    if (!widget_->isEnabled()) return;
    SetItemIndex(index);
    if (OnChange) Dispatch(OnChange);
    if (OnSelect) Dispatch(OnSelect);
}

void TComboBox::TypeText(const UnicodeString& text) {
    auto* combo = static_cast<QComboBox*>(widget_);
    if (!widget_->isEnabled() || !combo->isEditable()) return;
    {
        const QSignalBlocker quiet(combo);
        combo->setEditText(ToQString(text));
    }
    selected_ = -1;
    if (OnChange) Dispatch(OnChange);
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
void TCheckBox::SetChecked(bool checked) { static_cast<QCheckBox*>(widget_)->setChecked(checked); }

UnicodeString TCheckBox::Caption() const {
    return FromQString(static_cast<QCheckBox*>(widget_)->text());
}

void TCheckBox::Click() {
    if (widget_->isEnabled()) static_cast<QCheckBox*>(widget_)->click();
}

// ------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TWinControl* parent, const char* name, const UnicodeString& caption,
                         const std::vector<UnicodeString>& items, int itemIndex)
    : TWinControl(new qt::RadioGroupWidget(ClientOf(parent)), nullptr, name), items_(items) {
    client_ = widget_;
    static_cast<QGroupBox*>(widget_)->setTitle(ToQString(caption));
    parent->Own(this);
    auto* group = new QButtonGroup(widget_);
    group->setObjectName(QStringLiteral("buttons"));
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(ToQString(items_[i]), widget_);
        group->addButton(button, static_cast<int>(i));
    }
    if (itemIndex >= 0 && itemIndex < Count()) group->button(itemIndex)->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, widget_, [this](int) {
        if (OnClick) Dispatch(OnClick);
    });
}

int TRadioGroup::ItemIndex() const {
    return widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"))->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    auto* group = widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"));
    if (index < 0 || index >= Count()) {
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
    widget_->findChild<QButtonGroup*>(QStringLiteral("buttons"))->button(index)->click();
}

// ------------------------------------------------------------------- TMemo

TMemo::TMemo(TWinControl* parent, const char* name)
    : TControl(new QPlainTextEdit(ClientOf(parent)), name) {
    parent->Own(this);
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lines_ = std::make_unique<MemoStrings>(memo);
}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() { return *lines_; }
const TStrings& TMemo::Lines() const { return *lines_; }

void TMemo::SetScrollBars(TScrollStyle style) {
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    // A horizontal scroll bar means lines are not wrapped.
    memo->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TMemo::SetReadOnly(bool readOnly) {
    static_cast<QPlainTextEdit*>(widget_)->setReadOnly(readOnly);
}

void TMemo::SetWordWrap(bool wrap) {
    static_cast<QPlainTextEdit*>(widget_)->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                                                                : QPlainTextEdit::NoWrap);
}

void TMemo::ScrollToEnd() {
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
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
        if (event->type() == QEvent::MouseButtonRelease && OnClick &&
            widget_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            Dispatch(OnClick);
        }
        return false;
    });
}

void TPanel::Click() {
    if (widget_->isEnabled() && OnClick) Dispatch(OnClick);
}

TScrollBox::TScrollBox(TWinControl* parent, const char* name)
    : TWinControl(new qt::ScrollBoxWidget(ClientOf(parent)), nullptr, name) {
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
    widget_->resize(widget_->width(), 19);
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const UnicodeString& text) {
    static_cast<QStatusBar*>(widget_)->showMessage(ToQString(text));
}

// ------------------------------------------------------------------ TImage

TImage::TImage(TWinControl* parent, const char* name)
    : TControl(new QLabel(ClientOf(parent)), name) {
    parent->Own(this);
    auto* label = static_cast<QLabel*>(widget_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMouseTracking(true);
    new EventHook(label, [this](QObject*, QEvent* event) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const TShiftState shift = qt::ShiftOf(mouse->modifiers());
        if (type == QEvent::MouseButtonPress) {
            pressed_ = true;
            if (OnMouseDown) {
                Dispatch(
                    [&] { OnMouseDown(MouseButtonOf(mouse->button()), shift, at.x(), at.y()); });
            }
        } else if (type == QEvent::MouseMove && OnMouseMove) {
            Dispatch([&] { OnMouseMove(shift, at.x(), at.y()); });
        } else if (type == QEvent::MouseButtonRelease) {
            if (OnMouseUp) {
                Dispatch([&] { OnMouseUp(MouseButtonOf(mouse->button()), shift, at.x(), at.y()); });
            }
            const bool click = pressed_ && widget_->rect().contains(at);
            pressed_ = false;
            if (click && OnClick) Dispatch(OnClick);
        }
        return false;
    });
}

namespace {

Qt::MouseButton QtButtonOf(TMouseButton button) {
    switch (button) {
        case TMouseButton::mbRight:
            return Qt::RightButton;
        case TMouseButton::mbMiddle:
            return Qt::MiddleButton;
        case TMouseButton::mbLeft:
        default:
            return Qt::LeftButton;
    }
}

// Delivers a mouse event to the widget as the window system would.
void SendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons held) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void TImage::MouseDown(TMouseButton button, int x, int y) {
    if (!widget_->isEnabled()) return;
    SendMouse(widget_, QEvent::MouseButtonPress, x, y, QtButtonOf(button), QtButtonOf(button));
}

void TImage::MouseMove(int x, int y) {
    if (!widget_->isEnabled()) return;
    SendMouse(widget_, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void TImage::MouseUp(TMouseButton button, int x, int y) {
    if (!widget_->isEnabled()) return;
    SendMouse(widget_, QEvent::MouseButtonRelease, x, y, QtButtonOf(button), Qt::NoButton);
}

void TImage::Click() {
    MouseDown(TMouseButton::mbLeft, Width() / 2, Height() / 2);
    MouseUp(TMouseButton::mbLeft, Width() / 2, Height() / 2);
}

void TImage::SetAutoSize(bool on) {
    autoSize_ = on;
    Invalidate();
}

void TImage::SetPicture(TBitmap picture) {
    picture_ = std::move(picture);
    Invalidate();
}

void TImage::Invalidate() {
    auto* label = static_cast<QLabel*>(widget_);
    if (picture_.Empty()) {
        label->setPixmap(QPixmap());
    } else {
        // 0x00BBGGRR words are the bytes R, G, B, X in memory.
        const QImage view(reinterpret_cast<const uchar*>(picture_.ScanLine(0)), picture_.Width(),
                          picture_.Height(), picture_.Width() * 4, QImage::Format_RGBX8888);
        label->setPixmap(QPixmap::fromImage(view));
    }
    if (autoSize_) {
        label->resize(picture_.Width(), picture_.Height());
        qt::RelayoutParentOf(label);
        if (auto* content = dynamic_cast<qt::ScrollContent*>(label->parentWidget())) {
            content->FitToViewport();
        }
    }
}

// ------------------------------------------------------------ TProgressBar

TProgressBar::TProgressBar(TWinControl* parent, const char* name, int min, int max)
    : TControl(new QProgressBar(ClientOf(parent)), name) {
    parent->Own(this);
    auto* bar = static_cast<QProgressBar*>(widget_);
    bar->setRange(min, max);
    bar->setValue(min);
    bar->setTextVisible(false);
}

int TProgressBar::Position() const { return static_cast<QProgressBar*>(widget_)->value(); }

void TProgressBar::SetPosition(int position) {
    auto* bar = static_cast<QProgressBar*>(widget_);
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
    bar->setRange(min, max);
    bar->setValue(position);
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] {
        if (OnChange) Dispatch(OnChange);
    });
}

int TScrollBar::Position() const { return static_cast<QScrollBar*>(widget_)->value(); }
void TScrollBar::SetPosition(int position) {
    static_cast<QScrollBar*>(widget_)->setValue(position);
}
int TScrollBar::Min() const { return static_cast<QScrollBar*>(widget_)->minimum(); }
int TScrollBar::Max() const { return static_cast<QScrollBar*>(widget_)->maximum(); }
void TScrollBar::SetRange(int min, int max) {
    static_cast<QScrollBar*>(widget_)->setRange(min, max);
}

// ---------------------------------------------------------- centring rule

TPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    // Integer division truncates toward zero, as the rule asks.
    return TPoint{(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

}  // namespace platform
