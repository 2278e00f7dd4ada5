// Internal to the layer: the bridge between the layer's types and Qt.
#pragma once

#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "platform/Controls.h"

namespace platform::qt {

inline QString ToQString(const UnicodeString& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline UnicodeString FromQString(const QString& text) { return text.toStdU16String(); }

// The pixels of an image as a bitmap of 0x00BBGGRR words. The image is
// converted in place where Qt can; a conversion without memory for its
// result throws.
TBitmap BitmapOf(QImage image);

// The font a canvas draws with: the face by name, its height in pixels
// (at least 1), bold and italic.
QFont ToQFont(const TFontSpec& spec);

inline QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Places the child controls of owner inside area by their Align (nothing
// for no owner).
void LayoutChildren(const TWinControl* owner, QRect area);

// A widget whose children are laid out by their Align. The children are the
// controls of the container it is the client of; it reads their Align from
// them, in their creation order.
class AlignHost {
  public:
    virtual ~AlignHost() = default;
    virtual void Relayout() = 0;
    // The container whose client this is; set when it takes its first child.
    const TWinControl* owner = nullptr;
};

// Re-lays out the container of a widget, when it is one.
void RelayoutParentOf(QWidget* widget);

class AlignWidget : public QWidget, public AlignHost {
  public:
    explicit AlignWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    void Relayout() override { LayoutChildren(owner, contentsRect()); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

class AlignGroupBox : public QGroupBox, public AlignHost {
  public:
    explicit AlignGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
    void Relayout() override { LayoutChildren(owner, contentsRect()); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The content of a scroll box: as large as the viewport, or as its widest
// and tallest unaligned child where that is larger.
class ScrollContent : public AlignWidget {
  public:
    explicit ScrollContent(QScrollArea* area) : AlignWidget(nullptr), area_(area) {}
    void Relayout() override;
    void FitToViewport();

  private:
    QScrollArea* area_;
};

class ScrollBoxWidget : public QScrollArea, public AlignHost {
  public:
    explicit ScrollBoxWidget(QWidget* parent);
    ScrollContent* Content() const { return content_; }
    void Relayout() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    ScrollContent* content_;
};

// A radio group: its buttons share the group's client height evenly, one
// under the other, as the platform's radio group draws them.
class RadioGroupWidget : public QGroupBox, public AlignHost {
  public:
    explicit RadioGroupWidget(QWidget* parent) : QGroupBox(parent) {}
    void Relayout() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The client widget of a control's parent (nullptr for none).
inline QWidget* ClientOf(TWinControl* parent) {
    return parent != nullptr ? parent->ClientWidget() : nullptr;
}

inline TMouseButton MouseButtonOf(Qt::MouseButton button) {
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

// Maps a Qt key event's key to the platform's virtual key code (0 for none).
Word VirtualKeyOf(int qtKey);
// And back, for keys a test presses.
int QtKeyOf(Word virtualKey);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// The text a key event of a pressed key carries (Enter, Tab, Space), else empty.
QString KeyTextOf(Word virtualKey);

}  // namespace platform::qt
