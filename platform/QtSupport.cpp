#include "platform/QtSupport.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace platform::qt {

namespace {

TAlign AlignOf(const QWidget* widget) {
    // A read by name searches the declared properties of the widget's whole
    // class chain before the dynamic ones. Most widgets carry no alignment,
    // which the short list of dynamic names tells at once; relayouts read
    // every child's alignment each time a control moves.
    const QList<QByteArray> names = widget->dynamicPropertyNames();
    if (std::none_of(names.begin(), names.end(),
                     [](const QByteArray& name) { return name == kAlignProperty; })) {
        return TAlign::alNone;
    }
    const QVariant value = widget->property(kAlignProperty);
    return value.isValid() ? static_cast<TAlign>(value.toInt()) : TAlign::alNone;
}

}  // namespace

void LayoutChildren(QWidget* host, QRect area) {
    std::vector<QWidget*> children;
    for (QObject* object : host->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden() &&
            AlignOf(child) != TAlign::alNone) {
            children.push_back(child);
        }
    }
    // Bands along the top and bottom first, then the sides, then the rest.
    for (QWidget* child : children) {
        const int h = child->height();
        if (AlignOf(child) == TAlign::alTop) {
            child->setGeometry(area.left(), area.top(), area.width(), h);
            area.setTop(area.top() + h);
        } else if (AlignOf(child) == TAlign::alBottom) {
            child->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
            area.setBottom(area.bottom() - h);
        }
    }
    for (QWidget* child : children) {
        const int w = child->width();
        if (AlignOf(child) == TAlign::alLeft) {
            child->setGeometry(area.left(), area.top(), w, std::max(0, area.height()));
            area.setLeft(area.left() + w);
        } else if (AlignOf(child) == TAlign::alRight) {
            child->setGeometry(area.right() + 1 - w, area.top(), w, std::max(0, area.height()));
            area.setRight(area.right() - w);
        }
    }
    for (QWidget* child : children) {
        if (AlignOf(child) == TAlign::alClient) {
            child->setGeometry(area.left(), area.top(), std::max(0, area.width()),
                               std::max(0, area.height()));
        }
    }
    // A hidden window gets no resize events; lay out the nested containers
    // now, so sizes are right before the window is first shown.
    for (QWidget* child : children) {
        if (auto* host = dynamic_cast<AlignHost*>(child)) host->Relayout();
    }
}

void RelayoutParentOf(QWidget* widget) {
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
    FitToViewport();
    LayoutChildren(this, contentsRect());
}

void ScrollContent::FitToViewport() {
    QSize size = area_->maximumViewportSize();
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isHidden() && AlignOf(child) == TAlign::alNone) {
            size =
                size.expandedTo(QSize(child->x() + child->width(), child->y() + child->height()));
        }
    }
    if (size != this->size()) resize(size);
}

ScrollBoxWidget::ScrollBoxWidget(QWidget* parent)
    : QScrollArea(parent), content_(new ScrollContent(this)) {
    setWidgetResizable(false);
    setWidget(content_);
}

void ScrollBoxWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    content_->Relayout();
}

void ScrollBoxWidget::Relayout() { content_->Relayout(); }

void RadioGroupWidget::Relayout() {
    std::vector<QWidget*> buttons;
    for (QObject* object : children()) {
        if (auto* button = qobject_cast<QWidget*>(object)) buttons.push_back(button);
    }
    if (buttons.empty()) return;
    const QRect area = contentsRect();
    const int count = static_cast<int>(buttons.size());
    for (int i = 0; i < count; ++i) {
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

QFont ToQFont(const TFontSpec& spec) {
    QFont font(ToQString(spec.Name));
    font.setPixelSize(std::max(1, spec.Height));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    return font;
}

void MemoWidget::SetFontWhenShown(const QFont& font) {
    font_ = font;
    if (window()->isVisible()) TakeFont();
}

void MemoWidget::TakeFont() {
    if (!font_) return;
    const QFont font = *font_;
    font_.reset();
    setFont(font);
}

bool MemoWidget::event(QEvent* event) {
    if (event->type() == QEvent::Show) TakeFont();
    return QPlainTextEdit::event(event);
}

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
    if (qtKey == Qt::Key_Space) return 0x20;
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
            return virtualKey;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
    return TShiftState{modifiers.testFlag(Qt::ShiftModifier),
                       modifiers.testFlag(Qt::ControlModifier),
                       modifiers.testFlag(Qt::AltModifier)};
}

}  // namespace platform::qt
