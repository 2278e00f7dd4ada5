// Windows and controls of the layer, with the operations the windows' code
// names: text, caption, checked, item index, items, lines, enabled, visible,
// position, and their events as std::function members.
//
// A control is created with its parent container and its name; the name is
// the Qt object name, so a test or an accessibility tool finds it by it.
// Controls belong to their parent and are destroyed with it. Children of a
// container are laid out by their Align, in creation order: alTop and
// alBottom bands first, then alLeft and alRight, then alClient takes the rest;
// alNone controls stay at Left/Top with Width/Height.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/StringList.h"
#include "platform/UserSeam.h"

class QWidget;
class QObject;

namespace platform {

using TColor = std::uint32_t;  // 0x00BBGGRR
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clInfoBk = 0xE1FFFF;
constexpr TColor clBtnFace = 0xF0F0F0;
constexpr TColor clBackground = 0x000000;
constexpr TColor clScrollBar = 0xC8C8C8;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clGrayText = 0x808080;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Virtual key codes handed to OnKeyDown / OnKeyUp.
using Word = std::uint16_t;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_DELETE = 0x2E;

struct TShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

class TWinControl;
class TPopupMenu;

// A non-visual part of a window (timer, menu), owned by its form.
class TComponent {
  public:
    virtual ~TComponent() = default;
};

class TControl {
  public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    UnicodeString Name() const;
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    void SetFont(const TFontSpec& font);
    void SetHint(const UnicodeString& hint);
    void SetDoubleBuffered(bool on);
    // Shows the menu on a right click.
    void SetPopupMenu(TPopupMenu* menu);
    void SetFocus();
    // The control has the keyboard focus.
    bool Focused() const;

    // The Qt widget behind the control; for the layer's own use. While the
    // control waits for its window's first show, that is its stand-in.
    QWidget* Widget() const { return widget_; }
    // Layer internals: a control that waits builds its widget now.
    bool Waiting() const { return waiting_; }
    void BuildWidget();
    virtual void BuildWaitingWidgets() { BuildWidget(); }

  protected:
    TControl(QWidget* widget, const char* name);
    // For a control whose Qt widget is costly to build. Made in a hidden
    // window (windows are made hidden at start, many never opened), it
    // starts with a plain stand-in widget that keeps its bounds, Align,
    // visibility, enabled state, hint, color and font; MakeWidget builds the
    // real one when the window is first shown or a call needs it. The
    // derived constructor ends with BuildIfShown.
    struct BuiltOnShow {};
    TControl(TWinControl* parent, const char* name, BuiltOnShow);
    void BuildIfShown();
    // Builds the real widget in parent with the state the control held.
    virtual QWidget* MakeWidget(QWidget* parent);
    QWidget* widget_;

  private:
    void ApplyColor();
    void ApplyFont(const TFontSpec& spec);
    TAlign align_ = TAlign::alNone;
    TColor color_ = clBtnFace;
    bool colorSet_ = false;
    bool waiting_ = false;
    std::unique_ptr<TFontSpec> heldFont_;
};

// A control that holds other controls.
class TWinControl : public TControl {
  public:
    // The widget that children are placed in.
    QWidget* ClientWidget() const { return client_; }
    int ClientWidth() const;
    int ClientHeight() const;
    // Lays the children out again (after a child's Align or size changed).
    void Realign();
    ~TWinControl() override;

    // Takes ownership of a child control (done by the child's constructor).
    void Own(TControl* child);
    // The child controls, in creation order.
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return children_; }
    void BuildWaitingWidgets() override;

  protected:
    TWinControl(QWidget* widget, QWidget* client, const char* name);
    QWidget* client_;

  private:
    std::vector<std::unique_ptr<TControl>> children_;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

struct TBorderIcons {
    bool SystemMenu = true;
    bool Minimize = true;
    bool Maximize = true;
};

// A top-level window. Closing a window hides it; closing the main window
// ends the message loop.
class TForm : public TWinControl {
  public:
    explicit TForm(const char* name);
    ~TForm() override;

    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& caption);
    void SetClientSize(int width, int height);
    void SetWindowState(TWindowState state);
    TWindowState WindowState() const;
    void SetBorderIcons(const TBorderIcons& icons);
    // A notice: a window without title bar and border, shown over the
    // others, that never takes the keyboard focus from the window the user
    // works in.
    void SetBorderlessNotice();
    // Outer size (frame included) for the centring rule.
    int OuterWidth() const;
    int OuterHeight() const;
    // The centring rule: the window's outer size centred on the screen, or
    // over another window's outer bounds. The frame is asked of the window
    // system at once; where it is not known before the window is first
    // shown, the rule is applied again to the outer size then, unless the
    // window was moved in between.
    void CenterOnScreen();
    void CenterOver(const TForm& other);

    // Modeless show; a visible window comes to the front.
    void Show();
    void Hide();
    // Modal show; returns the ModalResult set while it ran.
    TModalResult ShowModal();
    void SetModalResult(TModalResult result);
    TModalResult ModalResult() const { return modalResult_; }
    // As the close box: OnClose, then hide (the main window ends the program).
    void Close();

    std::function<void()> OnShow;
    std::function<void(TCloseAction&)> OnClose;
    std::function<void()> OnResize;

    // The layer's dispatch of the window's own events.
    void NotifyShown();
    void NotifyClosing(bool& accept);
    void NotifyResized();
    void AttachMenu(QWidget* menuBar);
    // Takes ownership of a timer or menu (done by its constructor).
    using TWinControl::Own;
    void Own(TComponent* component);

  private:
    // Centres the window's outer size in the area.
    void CenterIn(int left, int top, int width, int height);
    // At the first show: the rule once more if the outer size changed.
    void FinishCentring();
    struct Centring {
        int areaLeft, areaTop, areaWidth, areaHeight;
        int outerWidth, outerHeight;  // as the rule took them
        int left, top;                // where the rule put the window
    };
    std::unique_ptr<Centring> centring_;

    std::vector<std::unique_ptr<TComponent>> components_;
    TModalResult modalResult_ = TModalResult::mrNone;
    bool inModal_ = false;
};

class TLabel : public TControl {
  public:
    TLabel(TWinControl* parent, const char* name, const UnicodeString& caption = u"");
    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& caption);
};

class TButton : public TControl {
  public:
    TButton(TWinControl* parent, const char* name, const UnicodeString& caption = u"");
    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& caption);
    // A click, as the user gives it: nothing happens while disabled.
    void Click();
    std::function<void()> OnClick;
};

class TEdit : public TControl {
  public:
    TEdit(TWinControl* parent, const char* name, const UnicodeString& text = u"");
    UnicodeString Text() const;
    void SetText(const UnicodeString& text);
    void SetReadOnly(bool readOnly);
    // The digits-only edit style: typed characters other than 0-9 are
    // refused; pasted text is not checked.
    void AddNumbersOnlyStyle();
    bool NumbersOnly() const { return numbersOnly_; }
    // Keyboard input as the user types it (through the widget's events).
    void TypeText(const UnicodeString& text);
    void PressKey(Word key, TShiftState shift = {});

    std::function<void(Word& key, TShiftState shift)> OnKeyDown;
    std::function<void(Word& key, TShiftState shift)> OnKeyUp;
    std::function<void()> OnChange;

    // Layer internals.
    bool numbersOnly_ = false;

  private:
    QWidget* MakeWidget(QWidget* parent) override;
    // Held while the edit waits for its window's first show.
    UnicodeString heldText_;
    bool readOnly_ = false;
};

// The items of a list-like control.
class TControlStrings;

class TListBox : public TControl {
  public:
    TListBox(TWinControl* parent, const char* name);
    ~TListBox() override;
    TStrings& Items();
    const TStrings& Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    // A user's click on an entry: selects it, then OnClick.
    void ClickItem(int index);
    void DoubleClickItem(int index);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;

  private:
    // A list that waits for its window's first show has no items: the
    // first one added builds it.
    QWidget* MakeWidget(QWidget* parent) override;
    std::unique_ptr<TControlStrings> items_;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
  public:
    TComboBox(TWinControl* parent, const char* name,
              TComboBoxStyle style = TComboBoxStyle::csDropDown);
    ~TComboBox() override;
    TStrings& Items();
    const TStrings& Items() const;
    // -1 while no item is selected (also after the user typed a text).
    int ItemIndex() const;
    void SetItemIndex(int index);
    UnicodeString Text() const;
    // Sets the edit text; the item of that text becomes selected, else none.
    void SetText(const UnicodeString& text);
    // The user picks an item from the drop-down.
    void SelectItem(int index);
    // The user types into the edit part (replacing its text).
    void TypeText(const UnicodeString& text);

    std::function<void()> OnChange;
    // The user picked an item from the drop-down (after OnChange); typing
    // and changes made in code do not select.
    std::function<void()> OnSelect;

    // Layer internals.
    int selected_ = -1;

  private:
    std::unique_ptr<TControlStrings> items_;
};

class TCheckBox : public TControl {
  public:
    TCheckBox(TWinControl* parent, const char* name, const UnicodeString& caption = u"",
              bool checked = false);
    bool Checked() const;
    void SetChecked(bool checked);
    UnicodeString Caption() const;
    // A user's click: toggles, then OnClick.
    void Click();
    std::function<void()> OnClick;
};

class TRadioGroup : public TWinControl {
  public:
    TRadioGroup(TWinControl* parent, const char* name, const UnicodeString& caption,
                const std::vector<UnicodeString>& items, int itemIndex = -1);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    UnicodeString Item(int index) const;
    // A user's click on a button.
    void ClickItem(int index);
    std::function<void()> OnClick;

  private:
    std::vector<UnicodeString> items_;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TControl {
  public:
    TMemo(TWinControl* parent, const char* name);
    ~TMemo() override;
    TStrings& Lines();
    const TStrings& Lines() const;
    void SetScrollBars(TScrollStyle style);
    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wrap);
    // Scrolls to the last line.
    void ScrollToEnd();

  private:
    // A memo that waits for its window's first show has no lines: the first
    // one added builds it. Its settings are held until then.
    QWidget* MakeWidget(QWidget* parent) override;
    std::unique_ptr<TControlStrings> lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    bool scrollBarsSet_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

class TGroupBox : public TWinControl {
  public:
    TGroupBox(TWinControl* parent, const char* name, const UnicodeString& caption = u"");
    void SetCaption(const UnicodeString& caption);
};

class TPanel : public TWinControl {
  public:
    TPanel(TWinControl* parent, const char* name);
    // A user's click on the panel.
    void Click();
    std::function<void()> OnClick;
};

class TScrollBox : public TWinControl {
  public:
    TScrollBox(TWinControl* parent, const char* name);
};

class TBevel : public TControl {
  public:
    TBevel(TWinControl* parent, const char* name);
};

class TStatusBar : public TControl {
  public:
    TStatusBar(TWinControl* parent, const char* name);
    void SetSimpleText(const UnicodeString& text);
};

// An image control that shows a bitmap; with AutoSize it takes the bitmap's
// size.
class TImage : public TControl {
  public:
    TImage(TWinControl* parent, const char* name);
    void SetAutoSize(bool on);
    // The shown picture.
    const TBitmap& Picture() const {
        DrawPendingPicture();
        return picture_;
    }
    void SetPicture(TBitmap picture);
    // A picture made only when it is first needed, for windows that are made
    // hidden and may never be opened: `draw` runs once, when the picture is
    // first read (Picture, EditPicture, DrawPendingPicture) or the image is
    // first shown, and at once if the image is shown now. Until then an
    // auto-sized image takes the given size, the drawn picture's, so that the
    // window lays out as it will with the picture. SetPicture in between
    // drops the draw.
    void SetPictureLater(int width, int height, std::function<TBitmap()> draw);
    // Runs the draw that SetPictureLater left waiting, if there is one.
    void DrawPendingPicture() const;
    // Redraws after the picture was changed in place.
    TBitmap& EditPicture() {
        DrawPendingPicture();
        return picture_;
    }
    void Invalidate();
    // What the image paints, read back from its widget (its whole size).
    TBitmap Painted() const;

    // The user's mouse on the image, delivered as the widget's own mouse
    // events (positions in the image's pixels, outside it too): a press, a
    // move with the button held, a release. A release inside the image
    // after a press on it is also a click.
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(TMouseButton button, int x, int y);
    // A user's click: press and release at the image's centre.
    void Click();

    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void()> OnClick;

  private:
    // Hands the picture to the widget and, when auto-sized, sizes it.
    void Redraw() const;

    // Mutable: a pending picture is drawn when first read.
    mutable TBitmap picture_;
    mutable std::function<TBitmap()> pendingDraw_;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    bool pressed_ = false;
    bool autoSize_ = false;
};

class TProgressBar : public TControl {
  public:
    TProgressBar(TWinControl* parent, const char* name, int min = 0, int max = 100);
    int Position() const;
    void SetPosition(int position);
    int Min() const;
    int Max() const;
};

enum class TScrollBarKind { sbHorizontal, sbVertical };

// A scroll bar; OnChange follows every change of Position, as on the
// platform (by the user or in code).
class TScrollBar : public TControl {
  public:
    TScrollBar(TWinControl* parent, const char* name, TScrollBarKind kind, int min = 0,
               int max = 100, int position = 0);
    int Position() const;
    void SetPosition(int position);
    int Min() const;
    int Max() const;
    void SetRange(int min, int max);
    std::function<void()> OnChange;
};

class TMenuItem {
  public:
    UnicodeString Name() const { return name_; }
    UnicodeString Caption() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    // A user's choice of the item.
    void Click();
    std::function<void()> OnClick;

    // Layer internals.
    TMenuItem(QObject* action, const char* name);
    QObject* action_;

  private:
    UnicodeString name_;
};

// The menu bar of a form: items on the bar itself.
class TMainMenu : public TComponent {
  public:
    TMainMenu(TForm* form, const char* name);
    ~TMainMenu() override;
    TMenuItem* AddItem(const char* name, const UnicodeString& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

  private:
    QWidget* bar_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TPopupMenu : public TComponent {
  public:
    TPopupMenu(TForm* form, const char* name);
    ~TPopupMenu() override;
    TMenuItem* AddItem(const char* name, const UnicodeString& caption);
    QWidget* Menu() const { return menu_; }

  private:
    QWidget* menu_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TTimer : public TComponent {
  public:
    TTimer(TForm* owner, const char* name, int intervalMs = 1000, bool enabled = true);
    ~TTimer() override;
    int Interval() const;
    void SetInterval(int ms);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::function<void()> OnTimer;

  private:
    QObject* timer_;
    bool enabled_ = false;
};

// The centring rule: (screen size - window size) halved, truncated toward zero.
struct TPoint {
    int X = 0;
    int Y = 0;
};
TPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

}  // namespace platform
