/*
 * Puts a list box, a combo box and a memo on top of Qt widgets, each with a string-list adapter
 * that reads and writes the widget's own items or text and keeps no copy. The list box and the
 * memo can exist before their widget does: while Waiting() holds they read as empty, the memo
 * remembers its settings for MakeWidget, and the first insertion builds the widget. The combo box
 * has its widget from the start and delays only the edit part. Selection changes made by the
 * program run under a QSignalBlocker, so the event handlers answer to the user and to the methods
 * that imitate the user, which dispatch the handlers themselves.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/Controls.h"
#include "platform/QtSupport.h"

namespace platform {

using qt::ClientOf;
using qt::EventHook;
using qt::FromQString;
using qt::MouseButtonOf;
using qt::ToQString;

// ---------------------------------------------------------- list adapters

class TControlStrings : public TStrings {};

namespace {

// The items of a list box. A list that still waits for its window's first
// show is empty; adding the first item builds its widget.
class ListWidgetStrings : public TControlStrings {
  public:
    explicit ListWidgetStrings(TListBox* owner) : owner_(owner) {}
    int Count() const override { return owner_->Waiting() ? 0 : List()->count(); }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(List()->item(index)->text());
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        List()->item(index)->setText(ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        // The limit is Count() + 1 so that index == Count() appends. A waiting list counts 0 and
        // so accepts only index 0; the check comes before a widget is built.
        Check(index, Count() + 1);
        owner_->BuildWidget();
        // Blocks the signals of the list widget only; its model is a separate object and still
        // tells the view about the new row.
        const QSignalBlocker quiet(List());
        List()->insertItem(index, ToQString(text));
    }
    void Delete(int index) override {
        Check(index, Count());
        // Removing the current row makes Qt choose a neighbour as the current one; unblocked,
        // currentRowChanged would then reach OnClick.
        const QSignalBlocker quiet(List());
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete List()->takeItem(index);
    }
    void Clear() override {
        if (owner_->Waiting()) return;
        const QSignalBlocker quiet(List());
        List()->clear();
    }
    // The selection moves with the entry it was on.
    void Exchange(int first, int second) override {
        Check(first, Count());
        Check(second, Count());
        QListWidget* list = List();
        // Only the texts are swapped while the items stay in place, so the selected row is moved
        // by hand. With row 2 selected, Exchange(2, 5) selects row 5. Both tests below compare
        // with this saved row, so the second one cannot undo the first.
        const int selected = list->currentRow();
        const QString kept = list->item(first)->text();
        list->item(first)->setText(list->item(second)->text());
        list->item(second)->setText(kept);
        const QSignalBlocker quiet(list);
        if (selected == first) list->setCurrentRow(second);
        if (selected == second) list->setCurrentRow(first);
    }

  private:
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    // Valid only once the widget exists. The callers see to that: they test Waiting(), call
    // BuildWidget() first, or check the index against a Count() that is 0 while the list waits.
    QListWidget* List() const { return static_cast<QListWidget*>(owner_->Widget()); }
    TListBox* owner_;
};

// The combo box of the layer. An editable one builds its edit part (a line
// edit with a completer, most of the cost of the control) only when it is
// first shown; until then the combo box keeps the edit text itself. Windows
// are created hidden at start, most of them never shown in a session.
class ComboWidget : public QComboBox {
  public:
    ComboWidget(QWidget* parent, bool editable) : QComboBox(parent), editable_(editable) {}

    bool Editable() const { return editable_; }

    // The text of the edit part, or the current item's for a list-only box.
    QString Text() const { return editable_ && !isEditable() ? pendingText_ : currentText(); }

    // A built edit part takes the text itself, and one still to be built leaves it in
    // pendingText_. A list-only box ignores the call, because its text is that of the current
    // item.
    void SetEditText(const QString& text) {
        if (isEditable()) {
            setEditText(text);
        } else if (editable_) {
            pendingText_ = text;
        }
    }

    // Builds the edit part now, if it is still to be built.
    void BuildEditPart() {
        // A list-only box never gets an edit part, and a second show finds it already built, so
        // onEditBuilt is not called again.
        if (!editable_ || isEditable()) return;
        const QSignalBlocker quiet(this);
        setEditable(true);
        // The line edit exists only after setEditable, so the waiting text can be written no
        // earlier. From here on Text() reads the line edit and the pending copy is dropped.
        setEditText(pendingText_);
        pendingText_.clear();
        if (onEditBuilt) onEditBuilt(lineEdit());
    }

    std::function<void(QLineEdit*)> onEditBuilt;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Show) BuildEditPart();
        return QComboBox::event(event);
    }

  private:
    // What the style asks for, while Qt's isEditable() tells whether the edit part exists. For an
    // editable box the two differ until BuildEditPart has run.
    const bool editable_;
    QString pendingText_;
};

// Besides the items, this adapter keeps the owner's selected_ in step with insertions and
// deletions. That index is separate from Qt's current index, which Qt moves by its own rules, for
// instance when a first item arrives.
class ComboStrings : public TControlStrings {
  public:
    explicit ComboStrings(TComboBox* owner, ComboWidget* combo) : owner_(owner), combo_(combo) {}
    int Count() const override { return combo_->count(); }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(combo_->itemText(index));
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        // A new text of the current item becomes the edit text; the edit
        // part does that itself.
        combo_->BuildEditPart();
        combo_->setItemText(index, ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        Check(index, Count() + 1);
        KeepText([&] { combo_->insertItem(index, ToQString(text)); });
        // With item 2 selected, an insertion at 2 moves the selection to 3 and one at 3 leaves it.
        // No selection (-1) is below any valid index and stays as it is.
        if (owner_->selected_ >= index) ++owner_->selected_;
    }
    void Delete(int index) override {
        Check(index, Count());
        KeepText([&] { combo_->removeItem(index); });
        // With item 2 selected, deleting 2 gives -1, deleting 0 gives 1 and deleting 5 changes
        // nothing. After a reset to -1 the next test cannot match.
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
        // The text must be read before the change, since Qt rewrites the edit text when its
        // current item changes. Text() and SetEditText cover both a built and a pending edit part.
        const QString text = combo_->Text();
        change();
        combo_->SetEditText(text);
    }
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    TComboBox* owner_;
    ComboWidget* combo_;
};

// The lines of a memo. A memo that still waits for its window's first show
// is empty; adding the first line builds its widget.
class MemoStrings : public TControlStrings {
  public:
    explicit MemoStrings(TMemo* owner) : owner_(owner) {}
    // A memo's text ends with a line end after its last line, which starts no
    // line of its own.
    int Count() const override {
        if (owner_->Waiting()) return 0;
        QTextDocument* document = Memo()->document();
        // A document has at least one block. "a\nb\n" has three, the last empty, and counts 2
        // lines; "a\nb" has two and also counts 2; an empty memo has one empty block and counts 0.
        const int blocks = document->blockCount();
        return document->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
    }
    UnicodeString Strings(int index) const override {
        Check(index, Count());
        return FromQString(Memo()->document()->findBlockByNumber(index).text());
    }
    void Put(int index, const UnicodeString& text) override {
        Check(index, Count());
        QTextCursor cursor(Memo()->document()->findBlockByNumber(index));
        // Selects the line without its line end, so the insertion replaces the text and leaves the
        // following lines where they are.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(ToQString(text));
    }
    void Insert(int index, const UnicodeString& text) override {
        // Taken before the widget is built: a waiting memo gives 0, which still holds for the new,
        // empty widget.
        const int count = Count();
        Check(index, count + 1);
        owner_->BuildWidget();
        QTextDocument* document = Memo()->document();
        if (index == count) {
            QTextCursor cursor(document);
            cursor.movePosition(QTextCursor::End);
            // A last line without a line end must be closed first, or the new text would run on in
            // it: appending "b" to "a" gives "a\nb\n". After "a\n" the empty last block takes the
            // text directly.
            if (!document->lastBlock().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
            cursor.insertText(ToQString(text) + QLatin1Char('\n'));
        } else {
            QTextCursor cursor(document->findBlockByNumber(index));
            cursor.insertText(ToQString(text) + QLatin1Char('\n'));
        }
    }
    void Delete(int index) override {
        Check(index, Count());
        QTextBlock block = Memo()->document()->findBlockByNumber(index);
        QTextCursor cursor(block);
        QTextBlock next = block.next();
        if (next.isValid()) {
            // Selecting up to the start of the next block takes the line end along, so the line
            // disappears instead of staying behind empty.
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else {
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    void Clear() override {
        if (!owner_->Waiting()) Memo()->clear();
    }

  private:
    static void Check(int index, int limit) {
        if (index < 0 || index >= limit) IndexError(index);
    }
    QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(owner_->Widget()); }
    TMemo* owner_;
};

}  // namespace

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(TWinControl* parent, const char* name)
    : TControl(parent, name, BuiltOnShow{}), items_(std::make_unique<ListWidgetStrings>(this)) {
    parent->Own(this);
    BuildIfShown();
}

QWidget* TListBox::MakeWidget(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // The handlers are tested when a signal arrives, so they may be set or replaced after the
    // widget was built.
    QObject::connect(list, &QListWidget::itemClicked, list, [this] {
        if (OnClick) Dispatch(OnClick);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
        if (OnDblClick) Dispatch(OnDblClick);
    });
    // Moving the selection with the keyboard clicks the list, too.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int) {
        // A mouse press changes the row too, but a button is then down and itemClicked reports the
        // click. Without the button test one mouse click would run OnClick twice.
        if (QApplication::mouseButtons() == Qt::NoButton && OnClick) Dispatch(OnClick);
    });
    // Item views receive mouse presses on their viewport, so the hook sits there and the reported
    // position is relative to it.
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
    return list;
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() { return *items_; }
const TStrings& TListBox::Items() const { return *items_; }
int TListBox::ItemIndex() const {
    return Waiting() ? -1 : static_cast<QListWidget*>(widget_)->currentRow();
}

// A list that waits has no items, so no index selects one.
void TListBox::SetItemIndex(int index) {
    if (Waiting()) return;
    auto* list = static_cast<QListWidget*>(widget_);
    // Keeps a selection made by the program from running OnClick through currentRowChanged.
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        // Qt keeps the current row and the selection apart, so both are reset.
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(index);
    }
    list->viewport()->update();
}

int TListBox::TopIndex() const {
    if (Waiting()) return 0;
    auto* list = static_cast<QListWidget*>(widget_);
    QListWidgetItem* item = list->itemAt(0, 0);
    return item != nullptr ? list->row(item) : 0;
}

void TListBox::SetTopIndex(int index) {
    if (Waiting()) return;
    auto* list = static_cast<QListWidget*>(widget_);
    // item() returns null for an index out of range, which leaves the list where it is. Near the
    // end the list scrolls only as far as it can, so TopIndex() may then return less than was set.
    if (QListWidgetItem* item = list->item(index)) {
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

// Imitates a left click in the order selection, OnMouseDown, OnClick, so the handlers already see
// the new ItemIndex(). SetItemIndex sends no signals, so OnClick is not run a second time.
void TListBox::ClickItem(int index) {
    if (!widget_->isEnabled()) return;
    SetItemIndex(index);
    if (OnMouseDown) Dispatch([&] { OnMouseDown(TMouseButton::mbLeft, {}, 1, 1); });
    if (OnClick) Dispatch(OnClick);
}

void TListBox::DoubleClickItem(int index) {
    // Tested here as well as in ClickItem, which returns without telling; otherwise OnDblClick
    // would run on a disabled list.
    if (!widget_->isEnabled()) return;
    ClickItem(index);
    if (OnDblClick) Dispatch(OnDblClick);
}

// --------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TWinControl* parent, const char* name, TComboBoxStyle style)
    : TControl(new ComboWidget(ClientOf(parent), style == TComboBoxStyle::csDropDown), name) {
    parent->Own(this);
    auto* combo = static_cast<ComboWidget*>(widget_);
    // By default Qt adds a typed text to the items on Enter, which would bypass ComboStrings and
    // selected_.
    combo->setInsertPolicy(QComboBox::NoInsert);
    items_ = std::make_unique<ComboStrings>(this, combo);
    // Qt sends activated for a user's choice only, not for setCurrentIndex. The index is stored
    // first, so the handlers read the new selection.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
        selected_ = index;
        if (OnChange) Dispatch(OnChange);
        if (OnSelect) Dispatch(OnSelect);
    });
    // The line edit does not exist yet, so its connection waits for BuildEditPart. textEdited
    // comes from typing only, not from setEditText; typed text belongs to no item, hence the -1.
    combo->onEditBuilt = [this, combo](QLineEdit* edit) {
        QObject::connect(edit, &QLineEdit::textEdited, combo, [this] {
            selected_ = -1;
            if (OnChange) Dispatch(OnChange);
        });
    };
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() { return *items_; }
const TStrings& TComboBox::Items() const { return *items_; }

int TComboBox::ItemIndex() const { return selected_ < items_->Count() ? selected_ : -1; }

void TComboBox::SetItemIndex(int index) {
    auto* combo = static_cast<ComboWidget*>(widget_);
    const QSignalBlocker quiet(combo);
    if (index < 0 || index >= combo->count()) {
        selected_ = -1;
        combo->setCurrentIndex(-1);
        combo->SetEditText(QString());
        return;
    }
    selected_ = index;
    combo->setCurrentIndex(index);
    // Needed while the edit part is unbuilt: setCurrentIndex does not touch pendingText_, which is
    // what Text() returns then.
    combo->SetEditText(combo->itemText(index));
}

UnicodeString TComboBox::Text() const {
    return FromQString(static_cast<ComboWidget*>(widget_)->Text());
}

void TComboBox::SetText(const UnicodeString& text) {
    auto* combo = static_cast<ComboWidget*>(widget_);
    // The whole text must match, including case, and no match gives -1. For an item "b" and the
    // text "B", an editable box shows "B" with nothing selected, while a list-only box loses its
    // selection.
    const int index =
        combo->findText(ToQString(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (combo->Editable()) {
        const QSignalBlocker quiet(combo);
        if (index >= 0) combo->setCurrentIndex(index);
        combo->SetEditText(ToQString(text));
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

// setEditText does not send textEdited, so this repeats what that connection does: no item
// selected, then OnChange without OnSelect.
void TComboBox::TypeText(const UnicodeString& text) {
    auto* combo = static_cast<ComboWidget*>(widget_);
    if (!widget_->isEnabled() || !combo->Editable()) return;
    {
        // The block ends before OnChange runs, so the handler works with the combo's signals on
        // again.
        const QSignalBlocker quiet(combo);
        combo->SetEditText(ToQString(text));
    }
    selected_ = -1;
    if (OnChange) Dispatch(OnChange);
}

// ------------------------------------------------------------------- TMemo

TMemo::TMemo(TWinControl* parent, const char* name)
    : TControl(parent, name, BuiltOnShow{}), lines_(std::make_unique<MemoStrings>(this)) {
    parent->Own(this);
    BuildIfShown();
}

namespace {

void ApplyScrollBars(QPlainTextEdit* memo, TScrollStyle style) {
    const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    // The two directions differ when not asked for: the horizontal bar is switched off, while the
    // vertical one still appears when the text outgrows the memo.
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

QPlainTextEdit::LineWrapMode WrapModeOf(bool wrap) {
    return wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
}

}  // namespace

QWidget* TMemo::MakeWidget(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    // Tab and Shift+Tab move the focus on, as from every other control; a
    // memo takes no tab characters from the keyboard.
    memo->setTabChangesFocus(true);
    // Applies the settings that were stored while the memo had no widget.
    memo->setLineWrapMode(WrapModeOf(wordWrap_));
    // Without a call of SetScrollBars Qt's own policies stay; applying an unset style would
    // overrule them.
    if (scrollBarsSet_) ApplyScrollBars(memo, scrollBars_);
    if (readOnly_) memo->setReadOnly(true);
    return memo;
}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() { return *lines_; }
const TStrings& TMemo::Lines() const { return *lines_; }

void TMemo::SetScrollBars(TScrollStyle style) {
    // A horizontal scroll bar means lines are not wrapped.
    wordWrap_ = style != TScrollStyle::ssHorizontal && style != TScrollStyle::ssBoth;
    scrollBarsSet_ = true;
    scrollBars_ = style;
    if (Waiting()) return;
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    memo->setLineWrapMode(WrapModeOf(wordWrap_));
    ApplyScrollBars(memo, style);
}

void TMemo::SetReadOnly(bool readOnly) {
    // Stored even while waiting, for MakeWidget to apply. Read-only stops the user's typing, not
    // MemoStrings, which edits through text cursors.
    readOnly_ = readOnly;
    if (!Waiting()) static_cast<QPlainTextEdit*>(widget_)->setReadOnly(readOnly);
}

void TMemo::SetWordWrap(bool wrap) {
    // SetScrollBars writes the same field, so the later of the two calls decides the wrapping.
    wordWrap_ = wrap;
    if (!Waiting()) static_cast<QPlainTextEdit*>(widget_)->setLineWrapMode(WrapModeOf(wrap));
}

void TMemo::ScrollToEnd() {
    // Builds the widget of a waiting memo, so widget_ can be used without a test. The move also
    // takes the user's cursor to the end and drops a selection.
    BuildWidget();
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
}

}  // namespace platform
