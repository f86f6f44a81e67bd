// Fonts and text of the device context: GDI's font matching by cell or em height, text
// extents, TextOut with escapement and justification, and DrawText's line layout.

#include "platform/gdi/DeviceContext.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdi {

namespace {

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The stock font of a context: the default face at a 12-point cell at 96 dpi.
constexpr int32_t kStockCellHeight = 16;
const char* const kDefaultFace = "Arial";

// Below the device size from which Qt draws glyphs as filled outlines instead of from its cache.
constexpr double kLargestCachedGlyph = 56.0;

// Cell height (ascent + descent) of a face per pixel of em height, measured once per face
// at a large size so that rounding plays no part.
double cellPerEm(const QFont& base)
{
    // One table shared by every context. The ratio does not depend on the size, so the key holds
    // only family, weight and slant.
    static QHash<QString, double> cache;
    const QString key = base.family() + QLatin1Char('|') + QString::number(base.weight())
                        + (base.italic() ? QLatin1String("i") : QLatin1String(""));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QFont probe(base);
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    double ratio = (fm.ascent() + fm.descent()) / 1000.0;
    // Written as a negation so that a NaN ratio fails the test too. The fallback is cached like a
    // measured value, so such a face is not probed again.
    if (!(ratio > 0.1))
        ratio = 1.15;
    cache.insert(key, ratio);
    return ratio;
}

// Break positions between words: the text is cut at single spaces, so two spaces in a row
// leave an empty word, and joining with one space gives the text back.
std::vector<QString> splitWords(const QString& line)
{
    std::vector<QString> words;
    for (const QString& w : line.split(QLatin1Char(' ')))
        words.push_back(w);
    return words;
}

// Only trailing U+0020 goes, so tabs stay and a line of spaces becomes empty. drawText measures
// lines this way so that spaces at the end do not shift centred or right-aligned text.
QString trimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace

// The font, the vertical resolution and the antialiasing flag together are the cache key; a change
// in one of them rebuilds the font on the next call. The result lives in resolved_, so a reference
// from an earlier call must not be kept across such a change.
const DeviceContext::ResolvedFont& DeviceContext::resolvedFont() const
{
    if (resolved_ && resolved_->font == font_ && resolved_->dpiY == dpiY_ && resolved_->antialias == textAntialias_)
        return *resolved_;
    const LogFont lf = font_.valid ? font_.logFont : LogFont{};
    QFont f(QString::fromUtf8(lf.faceName.empty() ? kDefaultFace : lf.faceName.c_str()));
    // GDI reads weight 0 as "no preference", taken here as the normal 400. The clamp keeps the
    // value within the range Qt accepts.
    f.setWeight(QFont::Weight(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
    f.setItalic(lf.italic != 0);
    f.setUnderline(lf.underline != 0);
    f.setStrikeOut(lf.strikeOut != 0);
    f.setHintingPreference(QFont::PreferNoHinting);
    // GDI's plain text output does not kern, so the advance of a letter must not depend on its
    // neighbour.
    f.setKerning(false);
    f.setStyleStrategy(textAntialias_ ? QFont::PreferAntialias : QFont::NoAntialias);
    int32_t em = 0;
    // GDI's sign convention: a negative height is the em height and is used as it is, a positive
    // one is the cell height and is divided by the face's ratio. With a ratio of 1.15, a cell of
    // 16 gives 13.9, so an em of 14.
    if (lf.height < 0)
        em = -lf.height;
    else {
        // Height 0 asks for the default size, scaled to the device: at 144 dpi it is 16 * 144 / 96
        // = 24.
        const int32_t cell = lf.height > 0 ? lf.height : int32_t(std::lround(kStockCellHeight * dpiY_ / 96.0));
        em = int32_t(std::lround(cell / cellPerEm(f)));
    }
    // Qt refuses a pixel size of zero or less, and a tiny cell can round to 0.
    f.setPixelSize(std::max(em, 1));

    const QFontMetricsF fm(f);
    TextMetrics tm;
    // Ascent and descent are rounded one by one and then added, so height is exactly their sum:
    // 12.5 and 3.5 give 13 + 4 = 17, not 16. Baselines and line steps rely on this.
    tm.ascent = int32_t(std::lround(fm.ascent()));
    tm.descent = int32_t(std::lround(fm.descent()));
    tm.height = tm.ascent + tm.descent;
    // What the cell has beyond the em, for example 16 - 14 = 2; a face whose cell is smaller than
    // its em gives 0.
    tm.internalLeading = std::max(0, tm.height - f.pixelSize());
    tm.externalLeading = std::max(0, int32_t(std::lround(fm.leading())));
    tm.aveCharWidth = int32_t(std::lround(fm.averageCharWidth()));
    tm.maxCharWidth = int32_t(std::lround(fm.maxWidth()));
    resolved_.emplace(ResolvedFont{font_, dpiY_, textAntialias_, f, fm, tm});
    return *resolved_;
}

TextMetrics DeviceContext::getTextMetrics() const
{
    return resolvedFont().tm;
}

std::string DeviceContext::getTextFace() const
{
    // QFontInfo names the family Qt really found, which differs from the requested one when that
    // is not installed.
    return QFontInfo(resolvedFont().qfont).family().toStdString();
}

Size DeviceContext::getTextExtent(const std::string& text) const
{
    const ResolvedFont& font = resolvedFont();
    // The advance is rounded once for the whole text, and justification is not included. An empty
    // text has width 0 but still the full cell height.
    return Size{int32_t(std::lround(font.metrics.horizontalAdvance(toQString(text)))), font.tm.height};
}

std::vector<int32_t> DeviceContext::getPrefixExtents(const std::string& text) const
{
    const QFontMetricsF& fm = resolvedFont().metrics;
    const QString s = toQString(text);
    // Entry 0 is the empty prefix, so the result has one entry more than the text has code points.
    std::vector<int32_t> widths{0};
    for (qsizetype i = 0; i < s.size();) {
        // A surrogate pair is stepped over as one character, so no prefix ends in the middle of
        // it.
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        // Each prefix is measured from the start, so rounding errors do not add up: advances of
        // 5.4 give 5, 11, 16, where adding rounded advances would give 5, 10, 15.
        widths.push_back(int32_t(std::lround(fm.horizontalAdvance(s.left(i)))));
    }
    return widths;
}

bool DeviceContext::setTextJustification(int32_t extra, int32_t breakCount)
{
    record("SetTextJustification", {}, {extra, breakCount});
    // A break count of zero or less switches justification off, and a negative extra counts as
    // none. The values stay in force for later drawing until the next call.
    justifyExtra_ = breakCount > 0 ? std::max(extra, 0) : 0;
    justifyBreaks_ = std::max(breakCount, 0);
    return true;
}

// One line at its reference point (top-left of the first cell), turned about that point
// by the escapement; spaces take their share of the justification extra.
void DeviceContext::drawTextLine(double x, double y, const std::string& text, const QRect* clip, bool opaque)
{
    if (!painter_)
        return;
    const ResolvedFont& font = resolvedFont();
    const QFontMetricsF& fm = font.metrics;
    const TextMetrics& tm = font.tm;
    const QString s = toQString(text);

    painter_->save();
    // Set before the translation and rotation below, so the rectangle is read in the context's
    // coordinates and does not turn with the text. Intersecting applies only when the context has
    // a clip of its own.
    if (clip)
        painter_->setClipRect(*clip, clip_ ? Qt::IntersectClip : Qt::ReplaceClip);
    painter_->setRenderHint(QPainter::TextAntialiasing, textAntialias_);
    painter_->setRenderHint(QPainter::Antialiasing, textAntialias_);
    painter_->translate(x, y);
    const int32_t esc = font_.valid ? font_.logFont.escapement : 0;
    // Escapement is in tenths of a degree counter-clockwise while Qt turns clockwise for positive
    // angles: 900 becomes -90 degrees. Whole turns are skipped.
    if (esc % 3600 != 0)
        painter_->rotate(-esc / 10.0);
    painter_->setFont(font.qfont);
    painter_->setPen(toQColor(textColor_));

    // A text without a space has nowhere to put the extra, so it is drawn as an ordinary line.
    const bool justify = justifyExtra_ > 0 && justifyBreaks_ > 0 && s.contains(QLatin1Char(' '));
    double width = fm.horizontalAdvance(s);
    if (justify)
        width += justifyExtra_;
    if (opaque)
        painter_->fillRect(QRectF(0, 0, width, tm.height), toQColor(bkColor_));
    if (!justify) {
        // The origin is the top of the cell but Qt draws from the baseline, hence the ascent as y.
        painter_->drawText(QPointF(0, tm.ascent), s);
    } else {
        // The extra is split in whole pixels and the remainder goes to the first gaps: 10 over 4
        // breaks is a share of 2 with 2 left over, so the gaps get 3, 3, 2, 2.
        const int32_t share = justifyExtra_ / justifyBreaks_;
        int32_t rest = justifyExtra_ % justifyBreaks_;
        double pen = 0;
        const std::vector<QString> words = splitWords(s);
        const double space = fm.horizontalAdvance(QLatin1Char(' '));
        for (size_t i = 0; i < words.size(); ++i) {
            painter_->drawText(QPointF(pen, tm.ascent), words[i]);
            pen += fm.horizontalAdvance(words[i]);
            // There is a gap after each word but the last. The empty word between two spaces draws
            // nothing but still gets its gap, so both spaces are widened.
            if (i + 1 < words.size()) {
                pen += space + share;
                if (rest > 0) {
                    ++pen;
                    --rest;
                }
            }
        }
    }
    painter_->restore();
}

bool DeviceContext::textOut(int32_t x, int32_t y, const std::string& text)
{
    const Point at{x, y};
    // Recorded before shouldFail is asked, so a call that is made to fail is recorded as well.
    record("TextOut", std::span<const Point>(&at, 1), {}, text);
    if (shouldFail("TextOut"))
        return false;
    drawTextLine(x, y, text, nullptr, bkMode_ == OPAQUE);
    return true;
}

bool DeviceContext::extTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text)
{
    const Point at{x, y};
    std::vector<int64_t> args{int64_t(options)};
    if (rect)
        args.insert(args.end(), {rect->left, rect->top, rect->right, rect->bottom});
    record("ExtTextOut", std::span<const Point>(&at, 1), args, text);
    if (shouldFail("ExtTextOut"))
        return false;
    if (!painter_)
        return true;
    QRect qr;
    // Built from width and height because QRect's own right and bottom are inclusive, unlike the
    // exclusive edges of a GDI rectangle.
    if (rect)
        qr = QRect(rect->left, rect->top, rect->width(), rect->height());
    // ETO_OPAQUE fills the whole rectangle whatever the background mode, and the line below is
    // then drawn without its own background.
    if (rect && (options & ETO_OPAQUE))
        painter_->fillRect(qr, toQColor(bkColor_));
    drawTextLine(x, y, text, rect && (options & ETO_CLIPPED) ? &qr : nullptr,
                 bkMode_ == OPAQUE && !(options & ETO_OPAQUE));
    return true;
}

// Lays out each character by itself, so neighbours do not influence each other's glyphs, and
// gathers the glyphs into stretches of one raw font. The result carries the font, resolution and
// antialiasing it was shaped with, which fits() compares later.
PolyText DeviceContext::shapeCharacters(std::vector<std::string> characters) const
{
    const ResolvedFont& font = resolvedFont();
    PolyText text;
    text.font_ = font.font;
    text.dpiY_ = font.dpiY;
    text.antialias_ = font.antialias;
    // As textOut's drawing would: the font resolved for this device, the painter's direction.
    QPaintDevice* device = painter_ ? painter_->device() : nullptr;
    QTextOption option;
    option.setTextDirection(painter_ ? painter_->layoutDirection() : Qt::LeftToRight);
    for (size_t k = 0; k < characters.size(); ++k) {
        QTextLayout layout(toQString(characters[k]), font.qfont, device);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            continue;
        // Offsets are stored relative to the baseline, so polyTextOut can place them by adding a
        // left edge and its own baseline.
        const double baseline = line.y() + line.ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // A new stretch begins only when the raw font changes, as when a fallback font
            // supplies a glyph. Returning to an earlier font opens another stretch, which keeps
            // the glyphs in text order.
            if (text.stretches_.empty() || text.stretches_.back().run.rawFont() != run.rawFont()) {
                text.stretches_.emplace_back();
                text.stretches_.back().run.setRawFont(run.rawFont());
            }
            PolyText::Stretch& stretch = text.stretches_.back();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < positions.size(); ++i) {
                // character and offset grow together, one entry per glyph. The character index is
                // needed because one character can yield several glyphs.
                stretch.character.push_back(uint32_t(k));
                stretch.offset.push_back(positions.at(i) - QPointF(0, baseline));
            }
            stretch.glyphs.append(run.glyphIndexes());
        }
    }
    for (PolyText::Stretch& stretch : text.stretches_)
        stretch.run.setGlyphIndexes(std::exchange(stretch.glyphs, {}));
    // Moved only now because the loop above reads it. The strings are kept for reshaping and for
    // drawing character by character.
    text.characters_ = std::move(characters);
    return text;
}

// Glyph indexes and offsets mean something only for the font they were shaped with, so the same
// three values are compared that key the cache in resolvedFont().
bool DeviceContext::fits(const PolyText& text) const
{
    const ResolvedFont& font = resolvedFont();
    return text.font_ == font.font && text.dpiY_ == font.dpiY && text.antialias_ == font.antialias;
}

bool DeviceContext::polyTextOut(const PolyText& text, std::span<const int32_t> lefts, int32_t top)
{
    if (recording_) {
        std::vector<Point> points;
        std::string all;
        // Bounded by both sizes because the check that there are enough left edges comes only
        // after recording.
        for (size_t k = 0; k < text.characters_.size() && k < lefts.size(); ++k) {
            points.push_back({lefts[k], top});
            all += text.characters_[k];
        }
        record("PolyTextOut", points, {}, all);
    }
    if (shouldFail("PolyTextOut") || lefts.size() < text.size())
        return false;
    if (!painter_)
        return true;
    const ResolvedFont& font = resolvedFont();
    // What one glyph run cannot give as the characters' own drawing would: a filled
    // background, a turned baseline, justification, lines under or through the text, and
    // glyphs so large on the device that Qt fills their outlines (from 64 pixels), where a
    // run's positions round otherwise than each character's own.
    const LogFont& lf = font.font.logFont;
    // The square root of the determinant is the mean scale of the transform: a 20-pixel font under
    // a scale of 2 both ways has determinant 4 and so 40 device pixels.
    const double devicePixels =
        font.qfont.pixelSize() * std::sqrt(std::abs(painter_->combinedTransform().determinant()));
    const bool plain = bkMode_ != OPAQUE && (!font.font.valid || lf.escapement % 3600 == 0) && justifyExtra_ == 0 &&
                       !lf.underline && !lf.strikeOut && devicePixels < kLargestCachedGlyph;
    // The slower way draws each character through drawTextLine, which handles all the cases
    // excluded above.
    if (!plain) {
        for (size_t k = 0; k < text.size(); ++k)
            drawTextLine(lefts[k], top, text.characters_[k], nullptr, bkMode_ == OPAQUE);
        return true;
    }
    if (!fits(text)) {
        const PolyText shaped = shapeCharacters(text.characters_);
        return polyTextOut(shaped, lefts, top);
    }

    painter_->save();
    painter_->setRenderHint(QPainter::TextAntialiasing, textAntialias_);
    painter_->setRenderHint(QPainter::Antialiasing, textAntialias_);
    painter_->setFont(font.qfont);
    painter_->setPen(toQColor(textColor_));
    const double baseline = top + font.tm.ascent;
    for (const PolyText::Stretch& stretch : text.stretches_) {
        QList<QPointF> positions(qsizetype(stretch.offset.size()));
        for (size_t i = 0; i < stretch.offset.size(); ++i)
            positions[qsizetype(i)] = QPointF(lefts[stretch.character[i]], baseline) + stretch.offset[i];
        // The positions go into a copy, so the shaped text stays unchanged and can be drawn again
        // elsewhere.
        QGlyphRun run = stretch.run;
        run.setPositions(positions);
        painter_->drawGlyphRun(QPointF(0, 0), run);
    }
    painter_->restore();
    return true;
}

// Returns the height of all lines, or 0 on failure. The rectangle is changed only with
// DT_CALCRECT.
int32_t DeviceContext::drawText(const std::string& text, Rect& rect, uint32_t format)
{
    record("DrawText", {}, {rect.left, rect.top, rect.right, rect.bottom, int64_t(format)}, text);
    if (shouldFail("DrawText"))
        return 0;
    const ResolvedFont& font = resolvedFont();
    const QFontMetricsF& fm = font.metrics;
    const int32_t lineH = font.tm.height;
    auto widthOf = [&](const QString& s) { return int32_t(std::lround(fm.horizontalAdvance(s))); };

    // Lines: at CR LF, CR or LF (one line only with DT_SINGLELINE), then between words.
    QString all = toQString(text);
    std::vector<QString> paragraphs;
    if (format & DT_SINGLELINE)
        paragraphs.push_back(all);
    else {
        // The pairs must be replaced first; otherwise each CR LF would become two line feeds and
        // add an empty line.
        all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& p : all.split(QLatin1Char('\n')))
            paragraphs.push_back(p);
    }
    const int32_t boxW = rect.width();
    std::vector<QString> lines;
    for (const QString& para : paragraphs) {
        if (!(format & DT_WORDBREAK)) {
            lines.push_back(para);
            continue;
        }
        // An empty paragraph still gives one empty word and so one empty line, which keeps the
        // height of blank lines.
        const std::vector<QString> words = splitWords(para);
        size_t i = 0;
        while (i < words.size()) {
            // The first word is taken without measuring, so a word wider than the box gets its own
            // line and the loop always moves on.
            QString line = words[i++];
            while (i < words.size()) {
                const QString candidate = line + QLatin1Char(' ') + words[i];
                // Words are added while the line fits. With 20-pixel words, 5-pixel spaces and a
                // box of 50, two words take 45 and a third would need 70, so it starts the next
                // line.
                if (widthOf(trimRight(candidate)) > boxW)
                    break;
                line = candidate;
                ++i;
            }
            lines.push_back(line);
            // The spaces at a break belong to neither line.
            while (i < words.size() && words[i].isEmpty() && i + 1 < words.size())
                ++i;
        }
    }

    const int32_t textH = lineH * int32_t(lines.size());
    if (format & DT_CALCRECT) {
        // Nothing is drawn here: the rectangle keeps its top-left corner and shrinks or grows to
        // the widest line, trailing spaces left out. Wrapping has already used the width passed
        // in.
        int32_t maxW = 0;
        for (const QString& l : lines)
            maxW = std::max(maxW, widthOf(trimRight(l)));
        rect.right = rect.left + maxW;
        rect.bottom = rect.top + textH;
        return textH;
    }
    if (!painter_)
        return textH;
    const QRect box(rect.left, rect.top, rect.width(), rect.height());
    for (size_t i = 0; i < lines.size(); ++i) {
        // A left-aligned line starts at the left edge whatever its width.
        int32_t x = rect.left;
        // A line wider than the box gets a negative offset and sticks out equally on both sides:
        // (100 - 140) / 2 = -20.
        if (format & DT_CENTER)
            x = rect.left + (boxW - widthOf(trimRight(lines[i]))) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - widthOf(trimRight(lines[i]));
        const int32_t y = rect.top + lineH * int32_t(i);
        drawTextLine(x, y, lines[i].toStdString(), (format & DT_NOCLIP) ? nullptr : &box, bkMode_ == OPAQUE);
    }
    return textH;
}

} // namespace gdi
