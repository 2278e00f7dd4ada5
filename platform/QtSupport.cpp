/*
 * Lays out nested controls by their alignment and converts pictures, fonts and keys between the
 * layer's types and Qt's. A resize event or a direct call reaches a host's Relayout, which passes
 * its owner and its contents rectangle to LayoutChildren; that places the children and then relays
 * out those that are hosts themselves, so one call settles a whole tree from the outside in. A
 * scroll box adds a step: its content is sized before its children are placed.
 */
#include "platform/QtSupport.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/Exceptions.h"

namespace platform::qt {

// The area is a private copy that shrinks as each band takes its strip, so among children on the
// same edge the first in Controls() lies outermost.
void LayoutChildren(const TWinControl* owner, QRect area) {
    if (owner == nullptr) return;
    std::vector<const TControl*> children;
    for (const auto& child : owner->Controls()) {
        // isHidden() rather than !isVisible(): children of a window not yet shown are not visible,
        // but they still need their places.
        if (child->Align() != TAlign::alNone && !child->Widget()->isHidden()) {
            children.push_back(child.get());
        }
    }
    // Bands along the top and bottom first, then the sides, then the rest.
    for (const TControl* child : children) {
        QWidget* widget = child->Widget();
        const int h = widget->height();
        if (child->Align() == TAlign::alTop) {
            widget->setGeometry(area.left(), area.top(), area.width(), h);
            area.setTop(area.top() + h);
        } else if (child->Align() == TAlign::alBottom) {
            // QRect::bottom() is top + height - 1, hence the + 1. In an area of rows 0 to 99 a
            // band 20 high starts at 80, and the bottom edge moves to 79 for the next one.
            widget->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
            area.setBottom(area.bottom() - h);
        }
    }
    for (const TControl* child : children) {
        QWidget* widget = child->Widget();
        const int w = widget->width();
        if (child->Align() == TAlign::alLeft) {
            // Bands taller than the area leave it a negative height, which is clamped to 0 here.
            widget->setGeometry(area.left(), area.top(), w, std::max(0, area.height()));
            area.setLeft(area.left() + w);
        } else if (child->Align() == TAlign::alRight) {
            widget->setGeometry(area.right() + 1 - w, area.top(), w, std::max(0, area.height()));
            area.setRight(area.right() - w);
        }
    }
    // Clients take what is left and do not shrink it, so two of them would cover the same
    // rectangle.
    for (const TControl* child : children) {
        if (child->Align() == TAlign::alClient) {
            child->Widget()->setGeometry(area.left(), area.top(), std::max(0, area.width()),
                                         std::max(0, area.height()));
        }
    }
    // A hidden window gets no resize events; lay out the nested containers
    // now, so sizes are right before the window is first shown.
    for (const TControl* child : children) {
        if (auto* host = dynamic_cast<AlignHost*>(child->Widget())) host->Relayout();
    }
}

void RelayoutParentOf(QWidget* widget) {
    // A widget without a parent is fine, since dynamic_cast of a null pointer gives null; the
    // widget itself must not be null.
    if (auto* host = dynamic_cast<AlignHost*>(widget->parentWidget())) host->Relayout();
}

void AlignWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void AlignGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Relayout();
}

void ScrollContent::Relayout() {
    // The size must be settled first, because contentsRect() depends on it. A resize here can
    // re-enter Relayout through resizeEvent; the nested call finds the same size, as unaligned
    // children are not moved, and so the recursion ends.
    FitToViewport();
    LayoutChildren(owner, contentsRect());
}

void ScrollContent::FitToViewport() {
    // This is the viewport size without scroll bars, so a bar that appears does not change the
    // result.
    QSize size = area_->maximumViewportSize();
    if (owner != nullptr) {
        for (const auto& child : owner->Controls()) {
            const QWidget* widget = child->Widget();
            if (child->Align() == TAlign::alNone && !widget->isHidden()) {
                // Only unaligned children count, as aligned ones get their size from this one.
                // With a viewport of 300 x 200, a child at (250, 50) of 100 x 40 gives 350 x 200.
                size = size.expandedTo(
                    QSize(widget->x() + widget->width(), widget->y() + widget->height()));
            }
        }
    }
    if (size != this->size()) resize(size);
}

ScrollBoxWidget::ScrollBoxWidget(QWidget* parent)
    : QScrollArea(parent), content_(new ScrollContent(this)) {
    // The scroll area must leave the content's size alone, because FitToViewport sets it;
    // setWidget then takes ownership of the content.
    setWidgetResizable(false);
    setWidget(content_);
}

void ScrollBoxWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    content_->Relayout();
}

// The layout uses the content's own owner field, not the one this box inherits.
void ScrollBoxWidget::Relayout() { content_->Relayout(); }

void RadioGroupWidget::Relayout() {
    std::vector<QWidget*> buttons;
    for (QObject* object : children()) {
        // Children that are not widgets must be passed over: an EventHook, for one, is a child of
        // the widget it watches.
        if (auto* button = qobject_cast<QWidget*>(object)) buttons.push_back(button);
    }
    if (buttons.empty()) return;
    const QRect area = contentsRect();
    const int count = static_cast<int>(buttons.size());
    for (int i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the remainder and leaves no gaps, since each bottom
        // is the next top. A height of 100 for 3 buttons gives offsets 0, 33 and 66, and heights
        // 33, 33 and 34.
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        buttons[static_cast<std::size_t>(i)]->setGeometry(area.left() + 8, top, area.width() - 8,
                                                          bottom - top);
    }
}

void RadioGroupWidget::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Relayout();
}

TBitmap BitmapOf(QImage image) {
    const QImage rgb = std::move(image).convertToFormat(QImage::Format_RGBX8888);
    // A null picture passed in stays null through the conversion and ends in this exception too.
    if (rgb.isNull()) throw Exception(u"Out of memory while converting a picture");
    TBitmap bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        // The bytes R, G, B, X; the bitmap's fourth byte is 0.
        std::transform(row, row + rgb.width(), bitmap.ScanLine(y),
                       [](std::uint32_t word) { return word & 0x00FFFFFFu; });
    }
    return bitmap;
}

QFont ToQFont(const TFontSpec& spec) {
    QFont font(ToQString(spec.Name));
    // Qt needs a pixel size above 0, so a height of 0 or below becomes 1.
    font.setPixelSize(std::max(1, spec.Height));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    return font;
}

// Several Qt keys share one code, so QtKeyOf is no exact inverse: the keypad's Enter comes back as
// Return. Backtab becomes Tab, and the Shift that made it is left to ShiftOf.
Word VirtualKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return static_cast<Word>(qtKey);  // same codes as the platform's
    }
    if (qtKey == Qt::Key_Space) return VK_SPACE;
    return 0;
}

int QtKeyOf(Word virtualKey) {
    switch (virtualKey) {
        case VK_RETURN:
            return Qt::Key_Return;
        case VK_TAB:
            return Qt::Key_Tab;
        case VK_ESCAPE:
            return Qt::Key_Escape;
        case VK_BACK:
            return Qt::Key_Backspace;
        case VK_DELETE:
            return Qt::Key_Delete;
        default:
            // Digits, letters and the space have the same codes on both sides and pass unchanged.
            return virtualKey;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
    // The values are positional and must follow the member order of TShiftState. Other modifiers,
    // such as the keypad flag, are dropped.
    return TShiftState{modifiers.testFlag(Qt::ShiftModifier),
                       modifiers.testFlag(Qt::ControlModifier),
                       modifiers.testFlag(Qt::AltModifier)};
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift.Shift) modifiers |= Qt::ShiftModifier;
    if (shift.Ctrl) modifiers |= Qt::ControlModifier;
    if (shift.Alt) modifiers |= Qt::AltModifier;
    return modifiers;
}

QString KeyTextOf(Word virtualKey) {
    switch (virtualKey) {
        case VK_RETURN:
            return QStringLiteral("\r");
        case VK_TAB:
            return QStringLiteral("\t");
        case VK_SPACE:
            return QStringLiteral(" ");
        default:
            // Letters and digits carry no text either, so such a key event reports the key but no
            // character to insert.
            return {};
    }
}

}  // namespace platform::qt
