/*
 * Draws lines, shapes, text and pictures into the 32-bit rows of a bitmap the canvas only refers
 * to. Lines, rectangles, fills and picture copies are worked out here, while ellipses and text go
 * through a QPainter on an image that shares the bitmap's memory. Qt and the platform disagree
 * about the top byte of a pixel, so both Qt paths end by clearing it, and text also sets it
 * beforehand.
 */
#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/QtSupport.h"

namespace platform {

namespace {

// A view of the bitmap's rows that Qt paints into without copying:
// 0x00BBGGRR words are the bytes R, G, B, X.
QImage ViewOf(TBitmap& bitmap) {
    // The image owns no pixels, so the bitmap must stay in place while it is used. The rows have
    // to follow one another from ScanLine(0), and callers rule out an empty bitmap first.
    return QImage(reinterpret_cast<uchar*>(bitmap.ScanLine(0)), bitmap.Width(), bitmap.Height(),
                  bitmap.Width() * 4, QImage::Format_RGBX8888);
}

// Qt fills the X byte with 0xFF; the platform's colours keep it 0.
void ClearFillerBytes(TBitmap& bitmap, int left, int top, int right, int bottom) {
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(bitmap.Width(), right);
    bottom = std::min(bitmap.Height(), bottom);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (int x = left; x < right; ++x) row[x] &= 0x00FFFFFFu;
    }
}

// Qt's text blending reads an X byte of 0 as a transparent pixel and covers
// the glyph's whole box with the text colour: the pixels it may touch are
// made opaque for the drawing.
void SetFillerBytes(TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) row[x] |= 0xFF000000u;
    }
}

void Order(int& low, int& high) {
    if (low > high) std::swap(low, high);
}

}  // namespace

void TCanvas::MoveTo(int x, int y) { pen_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
    // Bresenham from the pen position, the end point left out.
    int x0 = pen_.X;
    int y0 = pen_.Y;
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // error holds the drift from the true line; both tests below use the same doubled value, so
    // one pass can step x and y together. From (0,0) to (3,1) it starts at 3 - 1 = 2, and the
    // pixels drawn are (0,0), (1,0) and (2,1).
    int error = dx + dy;
    while (x0 != x || y0 != y) {
        bitmap_.SetPixel(x0, y0, PenColor);
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    pen_ = TPoint{x, y};
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Order(left, right);
    Order(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    // The fill comes first, so that the outline stays on top of it.
    if (BrushStyle == TBrushStyle::bsSolid) FillRect(TRect{left, top, right, bottom});
    for (int x = left; x < right; ++x) {
        bitmap_.SetPixel(x, top, PenColor);
        bitmap_.SetPixel(x, bottom - 1, PenColor);
    }
    for (int y = top; y < bottom; ++y) {
        bitmap_.SetPixel(left, y, PenColor);
        bitmap_.SetPixel(right - 1, y, PenColor);
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    Order(left, right);
    Order(top, bottom);
    if (right - left < 1 || bottom - top < 1 || bitmap_.Empty()) return;
    QImage view = ViewOf(bitmap_);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(qt::ToQColor(PenColor), std::max(1, PenWidth)));
    painter.setBrush(BrushStyle == TBrushStyle::bsSolid ? QBrush(qt::ToQColor(BrushColor))
                                                        : QBrush(Qt::NoBrush));
    // Qt's outline covers width + 1 pixels: one less leaves out the right
    // and bottom edge.
    painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    painter.end();
    // A thick pen reaches beyond the box, so the cleared area grows by the pen width on each side:
    // a pen of 3 on columns 10 to 20 clears from 7 up to 23.
    const int spread = std::max(1, PenWidth);
    ClearFillerBytes(bitmap_, left - spread, top - spread, right + spread, bottom + spread);
}

void TCanvas::FillRect(const TRect& rect) {
    const int left = std::max(0, std::min(rect.Left, rect.Right));
    const int right = std::min(bitmap_.Width(), std::max(rect.Left, rect.Right));
    const int top = std::max(0, std::min(rect.Top, rect.Bottom));
    const int bottom = std::min(bitmap_.Height(), std::max(rect.Top, rect.Bottom));
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = bitmap_.ScanLine(y);
        // A rectangle left of the bitmap gives a right below left, which max turns into an empty
        // range: columns -20 to -10 become left 0 and right -10, and nothing is filled.
        std::fill(row + left, row + std::max(left, right), BrushColor);
    }
}

void TCanvas::TextOut(int x, int y, const UnicodeString& text) {
    if (bitmap_.Empty() || text.empty()) return;
    const QFont font = qt::ToQFont(Font);
    const QFontMetrics metrics(font);
    const QString qtext = qt::ToQString(text);
    if (BrushStyle == TBrushStyle::bsSolid) {
        FillRect(TRect{x, y, x + metrics.horizontalAdvance(qtext), y + metrics.height()});
    }
    // Comes after FillRect, whose brush colour would put the top byte back to 0.
    SetFillerBytes(bitmap_);
    QImage view = ViewOf(bitmap_);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::TextAntialiasing, SmoothText);
    QFont drawn = font;
    if (!SmoothText) drawn.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(drawn);
    painter.setPen(qt::ToQColor(Font.Color));
    // drawText takes the baseline, so the ascent is added to the top of the cell.
    painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
    painter.end();
    ClearFillerBytes(bitmap_, 0, 0, bitmap_.Width(), bitmap_.Height());
}

int TCanvas::TextWidth(const UnicodeString& text) const {
    return QFontMetrics(qt::ToQFont(Font)).horizontalAdvance(qt::ToQString(text));
}

int TCanvas::TextHeight(const UnicodeString&) const {
    return QFontMetrics(qt::ToQFont(Font)).height();
}

void TCanvas::Draw(int x, int y, const TBitmap& picture) {
    for (int row = 0; row < picture.Height(); ++row) {
        const int target = y + row;
        if (target < 0 || target >= bitmap_.Height()) continue;
        // from and to are columns of the picture. With x = -3, a picture 10 wide and a bitmap 5
        // wide they are 3 and 8, so columns 3 to 7 land on 0 to 4.
        const int from = std::max(0, -x);
        const int to = std::min(picture.Width(), bitmap_.Width() - x);
        if (from >= to) continue;
        const std::uint32_t* source = picture.ScanLine(row);
        std::copy(source + from, source + to, bitmap_.ScanLine(target) + x + from);
    }
}

}  // namespace platform
