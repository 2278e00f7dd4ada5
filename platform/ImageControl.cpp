#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cassert>
#include <utility>

#include "platform/Controls.h"
#include "platform/QtSupport.h"

namespace platform {

using qt::ClientOf;
using qt::EventHook;
using qt::MouseButtonOf;

// ------------------------------------------------------------------ TImage

namespace {

// The image's widget. It paints the exposed part of the picture from the
// bitmap's pixels, so no second copy of a whole picture (a pixmap of the
// same size) is held, and a change costs nothing until it is painted. The
// picture is read through the image, which draws one still pending.
class ImageWidget : public QWidget {
  public:
    ImageWidget(QWidget* parent, const TImage& image) : QWidget(parent), image_(image) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        const TBitmap& picture = image_.Picture();
        const QRect area = event->rect() & QRect(0, 0, picture.Width(), picture.Height());
        if (area.isEmpty()) return;
        // 0x00BBGGRR words become opaque 0xFFRRGGBB, the painter's own
        // format; only the exposed part is converted.
        QImage part(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            const std::uint32_t* from = picture.ScanLine(area.top() + y) + area.left();
            auto* to = reinterpret_cast<std::uint32_t*>(part.scanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                const std::uint32_t bgr = from[x];
                to[x] =
                    0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
            }
        }
        QPainter painter(this);
        painter.drawImage(area.topLeft(), part);
    }

  private:
    const TImage& image_;
};

}  // namespace

TImage::TImage(TWinControl* parent, const char* name)
    : TControl(new ImageWidget(ClientOf(parent), *this), name) {
    parent->Own(this);
    widget_->setMouseTracking(true);
    new EventHook(widget_, [this](QObject*, QEvent* event) {
        const auto type = event->type();
        // Before the widget is first painted.
        if (type == QEvent::Show) DrawPendingPicture();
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
    Redraw();
}

void TImage::SetPicture(TBitmap picture) {
    pendingDraw_ = nullptr;
    picture_ = std::move(picture);
    Redraw();
}

void TImage::SetPictureLater(int width, int height, std::function<TBitmap()> draw) {
    pendingDraw_ = std::move(draw);
    pendingWidth_ = width;
    pendingHeight_ = height;
    Redraw();
    if (widget_->isVisible()) DrawPendingPicture();
}

void TImage::DrawPendingPicture() const {
    if (!pendingDraw_) return;
    // Taken out before it runs, so that what it reads of this image does
    // not run it again.
    const std::function<TBitmap()> draw = std::exchange(pendingDraw_, nullptr);
    picture_ = draw();
    // The image was sized and laid out for this picture when it was set, so
    // a draw on the image's show or paint leaves its container alone.
    assert(picture_.Width() == pendingWidth_ && picture_.Height() == pendingHeight_);
    widget_->update();
}

void TImage::Invalidate() { Redraw(); }

void TImage::Redraw() const {
    widget_->update();
    if (autoSize_) {
        const bool pending = static_cast<bool>(pendingDraw_);
        widget_->resize(pending ? pendingWidth_ : picture_.Width(),
                        pending ? pendingHeight_ : picture_.Height());
        qt::RelayoutParentOf(widget_);
        if (auto* content = dynamic_cast<qt::ScrollContent*>(widget_->parentWidget())) {
            content->FitToViewport();
        }
    }
}

TBitmap TImage::Painted() const { return qt::BitmapOf(widget_->grab().toImage()); }

}  // namespace platform
