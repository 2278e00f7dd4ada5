#include "platform/GlyphCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/QtSupport.h"

namespace platform {

namespace {

bool SameFace(const TFontSpec& a, const TFontSpec& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Bold == b.Bold && a.Italic == b.Italic;
}

// Qt's text blending reads an X byte of 0 as a transparent pixel, so the
// text is drawn with it set (0xFF), and it is cleared in the cell: the
// platform's colours keep it 0.
constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

struct TGlyphCanvas::Engine {
    bool haveFont = false;
    TFontSpec face;
    QFont font;
    int ascent = 0;
    // The text is drawn on a picture of the engine's own, with a painter
    // that stays open from one cell to the next, and then copied into the
    // cell.
    QImage picture;
    std::uint32_t* pixels = nullptr;
    std::unique_ptr<QPainter> painter;

    void UseFont(const TFontSpec& spec) {
        if (haveFont && SameFace(face, spec)) return;
        face = spec;
        font = qt::ToQFont(spec);
        ascent = QFontMetrics(font).ascent();
        haveFont = true;
        if (painter) painter->setFont(font);
    }

    void UseSize(int width, int height) {
        if (painter && picture.width() == width && picture.height() == height) return;
        painter.reset();
        picture = QImage(width, height, QImage::Format_RGBX8888);
        if (picture.isNull()) throw Exception(u"Out of memory.");
        // 0x00BBGGRR words are the bytes R, G, B, X; rows follow each other
        // without a gap.
        pixels = reinterpret_cast<std::uint32_t*>(picture.bits());
        painter = std::make_unique<QPainter>(&picture);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        painter->setFont(font);
    }
};

TGlyphCanvas::TGlyphCanvas() : engine_(std::make_unique<Engine>()) {}

TGlyphCanvas::~TGlyphCanvas() = default;

void TGlyphCanvas::DrawCell(TBitmap& cell, int width, int height, const TFontSpec& font,
                            TColor background, int x, int y, const UnicodeString& text) {
    cell.SetSize(width, height);
    if (cell.Empty() || text.empty()) {
        cell.Fill(background);
        return;
    }
    Engine& engine = *engine_;
    engine.UseFont(font);
    engine.UseSize(width, height);
    const std::size_t count = cell.Pixels().size();
    std::fill(engine.pixels, engine.pixels + count, background | kOpaque);
    engine.painter->setPen(qt::ToQColor(font.Color));
    engine.painter->drawText(QPoint(x, y + engine.ascent), qt::ToQString(text));
    std::uint32_t* target = cell.ScanLine(0);
    for (std::size_t i = 0; i < count; ++i) target[i] = engine.pixels[i] & ~kOpaque;
}

void DrawTextsBare(const TFontSpec& font, int width, int height, int x, int y,
                   const std::vector<UnicodeString>& texts) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGBX8888);
    const QFont qfont = qt::ToQFont(font);
    const int baseline = y + QFontMetrics(qfont).ascent();
    QPainter painter(&image);
    painter.setFont(qfont);
    painter.setPen(Qt::black);
    for (const UnicodeString& text : texts) {
        painter.fillRect(image.rect(), Qt::white);
        painter.drawText(QPoint(x, baseline), qt::ToQString(text));
    }
}

}  // namespace platform
