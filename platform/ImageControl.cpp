#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/Controls.h"
#include "platform/QtSupport.h"

namespace platform {

using qt::ClientOf;
using qt::EventHook;
using qt::MouseButtonOf;

// ------------------------------------------------------------------ TImage

namespace {

// The image's widget. Turning a picture into a pixmap copies and converts
// every pixel; in a hidden window (windows are made hidden at start, many
// never opened) that waits until the image is first shown.
class ImageLabel : public QLabel {
  public:
    explicit ImageLabel(QWidget* parent) : QLabel(parent) {}

    void ShowPicture(const TBitmap* picture) {
        picture_ = picture;
        stale_ = true;
        if (window()->isVisible()) Refresh();
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Show) Refresh();
        return QLabel::event(event);
    }

  private:
    void Refresh() {
        if (!stale_) return;
        stale_ = false;
        if (picture_->Empty()) {
            setPixmap(QPixmap());
            return;
        }
        // 0x00BBGGRR words are the bytes R, G, B, X in memory.
        const QImage view(reinterpret_cast<const uchar*>(picture_->ScanLine(0)), picture_->Width(),
                          picture_->Height(), picture_->Width() * 4, QImage::Format_RGBX8888);
        setPixmap(QPixmap::fromImage(view));
    }

    const TBitmap* picture_ = nullptr;
    bool stale_ = false;
};

}  // namespace

TImage::TImage(TWinControl* parent, const char* name)
    : TControl(new ImageLabel(ClientOf(parent)), name) {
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
    auto* label = static_cast<ImageLabel*>(widget_);
    label->ShowPicture(&picture_);
    if (autoSize_) {
        label->resize(picture_.Width(), picture_.Height());
        qt::RelayoutParentOf(label);
        if (auto* content = dynamic_cast<qt::ScrollContent*>(label->parentWidget())) {
            content->FitToViewport();
        }
    }
}

}  // namespace platform
