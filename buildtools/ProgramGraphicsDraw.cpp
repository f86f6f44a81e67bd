/*
 * Turns one table row into a QImage. DrawGraphic sends face kinds to DrawFace, which paints a
 * rounded button in one of three states, and other rows to DrawOther, which paints by kind and,
 * for menu pieces and stored pictures, by name. Tints come from TabAccent through Mix; signs and
 * words go through PaintGlyph and PaintWord. These helpers change the painter's pen, brush and
 * font without restoring them, so a later step must set what it needs. DrawContactSheet calls
 * DrawFace for each face row in all three states.
 */
#include "buildtools/ProgramGraphicsDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>

namespace {

// Blends linearly: t = 0 gives a, t = 1 gives b. The album accent's red, 59, mixed with white at
// 0.85 becomes 59 * 0.15 + 255 * 0.85, about 226. Alpha is not carried over, so the result is
// opaque.
QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// Reduces the colour to its weighted brightness, then moves that 35% toward white, so a grey face
// is paler as well as colourless. Even black comes out at about 89.
QColor Grey(const QColor& c)
{
    const int y = qGray(c.rgb());
    return Mix(QColor(y, y, y), Qt::white, 0.35);
}

// The size is in pixels, not points, so a face comes out the same whatever the screen resolution.
// The floor of 6 also keeps zero or negative sizes from reaching setPixelSize.
QFont UiFont(int pixelSize, bool bold)
{
    QFont f("Liberation Sans");
    f.setPixelSize(std::max(6, pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The glyph in the box, in the colour.
void PaintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& ink)
{
    // The sign is scaled to the shorter side and centred, so a wide box does not stretch it. h is
    // its half-size: a box 20 by 10 gives s = 10 and h = 3.6.
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const double h = s * 0.36;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPolygonF tri;
    switch (glyph) {
    case Glyph::None:
        return;
    case Glyph::Up:
        // y grows downward, so the tip of the upward triangle has the smaller y. The triangle
        // cases only fill tri and break to the shared drawPolygon; the other cases draw for
        // themselves and return.
        tri << QPointF(c.x() - h, c.y() + h * 0.6) << QPointF(c.x() + h, c.y() + h * 0.6) << QPointF(c.x(), c.y() - h * 0.7);
        break;
    case Glyph::Down:
        tri << QPointF(c.x() - h, c.y() - h * 0.6) << QPointF(c.x() + h, c.y() - h * 0.6) << QPointF(c.x(), c.y() + h * 0.7);
        break;
    case Glyph::Left:
        tri << QPointF(c.x() + h * 0.6, c.y() - h) << QPointF(c.x() + h * 0.6, c.y() + h) << QPointF(c.x() - h * 0.7, c.y());
        break;
    case Glyph::Right:
        tri << QPointF(c.x() - h * 0.6, c.y() - h) << QPointF(c.x() - h * 0.6, c.y() + h) << QPointF(c.x() + h * 0.7, c.y());
        break;
    case Glyph::First:
    case Glyph::Last: {
        // A triangle against a bar: to the first or the last.
        const double dir = glyph == Glyph::First ? -1.0 : 1.0;
        // dir mirrors the shape: -1 points the triangle left for First, +1 points it right for
        // Last.
        tri << QPointF(c.x() - dir * h * 0.5, c.y() - h) << QPointF(c.x() - dir * h * 0.5, c.y() + h)
            << QPointF(c.x() + dir * h * 0.6, c.y());
        p.drawPolygon(tri);
        const double barX = c.x() + dir * h * 0.6;
        // The bar starts at the triangle's tip and runs outward by h * 0.4. For First that is
        // leftward, so std::min picks the left edge and the width stays positive.
        p.fillRect(QRectF(std::min(barX, barX + dir * h * 0.4), c.y() - h, h * 0.4, 2 * h), ink);
        return;
    }
    case Glyph::Close: {
        QPen pen(ink, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(c.x() - h * 0.8, c.y() - h * 0.8), QPointF(c.x() + h * 0.8, c.y() + h * 0.8));
        p.drawLine(QPointF(c.x() - h * 0.8, c.y() + h * 0.8), QPointF(c.x() + h * 0.8, c.y() - h * 0.8));
        return;
    }
    case Glyph::Minimize:
        // The lower limit keeps the bar visible on tiny buttons: at s = 8 the scaled thickness
        // would be 1.12, so 1.5 is used.
        p.drawRect(QRectF(c.x() - h, c.y() + h * 0.4, 2 * h, std::max(1.5, s * 0.14)));
        return;
    case Glyph::Help: {
        p.setPen(ink);
        p.setFont(UiFont(int(s * 0.9), true));
        p.drawText(box, Qt::AlignCenter, "?");
        return;
    }
    case Glyph::Dot:
        p.drawEllipse(c, h * 0.7, h * 0.7);
        return;
    }
    p.drawPolygon(tri);
}

// Largest font size up to maxPx at which every line of the word fits the box.
int FitWord(const QStringList& lines, const QRectF& box, int maxPx)
{
    // Tries sizes downward and stops at the first that fits, which makes it the largest. A maxPx
    // of 6 or less skips the loop.
    for (int px = maxPx; px > 6; --px) {
        QFontMetrics fm(UiFont(px, true));
        int w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        // Width is tested on the widest line, height on all lines together with 2 pixels of slack.
        // Two lines in a box 37 high fit while the font height is at most 19.
        if (w <= box.width() && fm.height() * lines.size() <= box.height() + 2)
            return px;
    }
    // 6 is returned without a fit test, so a very long word can still overrun its box.
    return 6;
}

void PaintWord(QPainter& p, const char* word, const QRectF& box, const QColor& ink, int maxPx)
{
    // The word is UTF-8, which the degree signs of the rotation buttons need. It is split so
    // FitWord can measure each line, then joined again because drawText breaks at the newlines
    // itself.
    const QStringList lines = QString::fromUtf8(word).split('\n');
    const int px = FitWord(lines, box, maxPx);
    p.setFont(UiFont(px, true));
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, lines.join('\n'));
}

// Paints the background, the rounded face, the pressed shadow and then the content, each over the
// last. Some kinds return early because their content is not part of the image.
QImage DrawFace(const GraphicRow& row, GraphicFace state)
{
    QImage img(row.width, row.height, QImage::Format_RGB32);
    const QColor accent = TabAccent(row.tab);
    QColor top = Mix(accent, Qt::white, 0.85);
    QColor bottom = Mix(accent, Qt::white, 0.62);
    QColor edge = accent.darker(125);
    QColor ink = accent.darker(170);
    const double shift = state == GraphicFace::Depressed ? 1.0 : 0.0;
    if (state == GraphicFace::Depressed) {
        top = Mix(accent, Qt::white, 0.55);
        bottom = Mix(accent, Qt::white, 0.35);
        edge = accent.darker(160);
        ink = accent.darker(230);
    } else if (state == GraphicFace::Grey) {
        top = Grey(top);
        bottom = Grey(bottom);
        edge = Grey(edge);
        // The ink is darkened after greying; otherwise the 35% of white added by Grey would bring
        // it too near the pale face.
        ink = Grey(ink).darker(130);
    }
    // The face covers every pixel: the corners show the neutral panel colour.
    img.fill(QColor(0xE8, 0xEB, 0xEF));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    const QRectF r(0.5, 0.5, row.width - 1.0, row.height - 1.0);
    // Small faces get a smaller radius: 13 high gives 3.25 instead of 5, so the corners do not
    // swallow the sides.
    const double radius = std::min(5.0, std::min(row.width, row.height) / 4.0);
    QLinearGradient g(0, 0, 0, row.height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(edge, 1));
    p.drawRoundedRect(r, radius, radius);
    if (state == GraphicFace::Depressed) {
        // An inner shadow along the top and left edges: the face looks pushed in.
        p.setPen(QPen(accent.darker(200), 1));
        p.drawLine(QPointF(radius, 1.5), QPointF(row.width - radius, 1.5));
        p.drawLine(QPointF(1.5, radius), QPointF(1.5, row.height - radius));
    }
    // shift is added to all four sides, so a pressed face moves its content one pixel right and
    // down without resizing it. An 88 x 25 face has an inner box of 83 x 22 in each state.
    const QRectF inner = r.adjusted(2 + shift, 1 + shift, -2 + shift, -1 + shift);
    if (row.kind == GraphicKind::ColorFace) {
        // The swatch goes at 8, 8, 34 x 19; a frame around it shows where.
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        // The outline falls on columns 6 and 43 and rows 6 and 28 when not pressed, leaving one
        // free pixel on each side of the swatch. Changing the swatch position or size means
        // changing this too.
        p.drawRect(QRectF(6.5 + shift, 6.5 + shift, 37, 22));
        return img;
    }
    // These faces stay blank inside, so a word or glyph given to such a row would not be drawn.
    if (row.kind == GraphicKind::TextFace || row.kind == GraphicKind::ShapeFace)
        return img;
    const bool hasWord = row.word && *row.word;
    // Glyph and word share the face: the glyph box is at most 18 wide and the word box starts
    // where it ends. This test comes before the ring below, so a Dot row with a word would show
    // its dot in every state.
    if (row.glyph != Glyph::None && hasWord) {
        const double gw = std::min(inner.height(), 18.0);
        PaintGlyph(p, row.glyph, QRectF(inner.left() + 2, inner.top(), gw, inner.height()), ink);
        PaintWord(p, row.word, inner.adjusted(gw + 2, 0, 0, 0), ink, 12);
    } else if (row.glyph == Glyph::Dot && state != GraphicFace::Depressed) {
        // A choice not taken shows an empty ring: only the pressed face of a choice carries
        // the dot, so that one of a group of choices shows it.
        const double s = std::min(inner.width(), inner.height());
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        // The radius nearly equals that of the filled dot, 0.36 * 0.7 = 0.252 of the side, so the
        // mark does not change size when pressed.
        p.drawEllipse(inner.center(), s * 0.25, s * 0.25);
    } else if (row.glyph != Glyph::None) {
        PaintGlyph(p, row.glyph, inner, ink);
    } else if (hasWord) {
        PaintWord(p, row.word, inner, ink, 12);
    }
    return img;
}

// Expects a row that is not a face kind; a kind without a case here comes back as a plain white
// image.
QImage DrawOther(const GraphicRow& row)
{
    const QColor accent = TabAccent(row.tab);
    QImage img(row.width, row.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(0, 0, row.width, row.height);
    switch (row.kind) {
    case GraphicKind::TabIcon: {
        QLinearGradient g(0, 0, 0, row.height);
        g.setColorAt(0, accent.lighter(130));
        g.setColorAt(1, accent);
        p.fillRect(all, QColor(0x3A, 0x40, 0x48));
        p.setBrush(g);
        p.setPen(QPen(accent.darker(140), 1));
        // On a 39-high icon the rectangle reaches down to 39.5, so its bottom outline falls
        // outside the image and the tab looks open below.
        p.drawRoundedRect(QRectF(1.5, 2.5, row.width - 3.0, row.height - 2.0), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(row.width / 2.0, 12), 4.5, 4.5);
        PaintWord(p, row.word, QRectF(2, 19, row.width - 4, 17), Qt::white, 11);
        break;
    }
    case GraphicKind::PanelBody: {
        QLinearGradient g(0, 0, 0, row.height);
        g.setColorAt(0, Mix(accent, Qt::white, 0.90));
        g.setColorAt(1, Mix(accent, Qt::white, 0.80));
        p.fillRect(all, g);
        p.setPen(QPen(Mix(accent, Qt::white, 0.55), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6.5, 4.5, row.width - 13.0, row.height - 11.0), 8, 8);
        p.setPen(QPen(accent.darker(130), 2));
        p.drawLine(QPointF(0, row.height - 1.0), QPointF(row.width, row.height - 1.0));
        break;
    }
    case GraphicKind::TitleBar: {
        QLinearGradient g(0, 0, 0, row.height);
        g.setColorAt(0, accent.lighter(120));
        g.setColorAt(1, accent.darker(115));
        p.fillRect(all, g);
        p.setFont(UiFont(11, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(8, 0, 200, row.height), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(row.word));
        break;
    }
    case GraphicKind::Background: {
        // Width alone decides: up to 64 is a repeating tile, wider is a framed dialog background.
        // A narrow dialog added to the table would therefore lose its frame.
        const bool tile = row.width <= 64;
        if (tile) {
            const QColor base = row.height <= 15 ? QColor(0x35, 0x4A, 0x63) : QColor(0x9A, 0xA4, 0xB0);
            p.fillRect(all, base);
            p.setPen(QPen(base.lighter(112), 1));
            // Starting at minus the height covers the upper left corner. The stripes repeat every
            // 8 pixels, so a tile whose width is a multiple of 8, such as 64, joins its neighbour
            // without a break.
            for (int d = -row.height; d < row.width; d += 8)
                p.drawLine(QPointF(d, row.height), QPointF(d + row.height, 0));
            if (row.height <= 15) {
                p.setPen(QPen(base.lighter(140), 1));
                p.drawLine(0, 0, row.width, 0);
                p.setPen(QPen(base.darker(140), 1));
                p.drawLine(0, row.height - 1, row.width, row.height - 1);
            }
            break;
        }
        QLinearGradient g(0, 0, 0, row.height);
        g.setColorAt(0, Mix(accent, Qt::white, 0.92));
        g.setColorAt(1, Mix(accent, Qt::white, 0.78));
        p.fillRect(all, g);
        p.setPen(QPen(accent.darker(120), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, row.width - 2.0, row.height - 2.0));
        p.setPen(QPen(Mix(accent, Qt::white, 0.5), 1));
        p.drawRoundedRect(QRectF(5.5, 5.5, row.width - 11.0, row.height - 11.0), 6, 6);
        break;
    }
    case GraphicKind::MenuPiece: {
        // The name picks the colour, and any name without these two prefixes gets the edge colour.
        const QString n = QString::fromUtf8(row.name);
        const QColor edge(0x44, 0x55, 0x6A);
        if (n.startsWith("MnuBackground"))
            p.fillRect(all, QColor(0xF4, 0xF6, 0xF9));
        else if (n.startsWith("MnuHilight"))
            p.fillRect(all, QColor(0x24, 0x48, 0x8C));  // deep blue: the reversed text is white
        else
            p.fillRect(all, edge);
        break;
    }
    case GraphicKind::Mark:
        p.fillRect(all, Mix(accent, Qt::white, 0.85));
        PaintGlyph(p, row.glyph, all, accent.darker(150));
        break;
    case GraphicKind::Stored: {
        const QString n = QString::fromUtf8(row.name);
        if (n.startsWith("InputBox") || n == "FormatSample") {
            p.fillRect(all, Qt::white);
            p.setPen(QPen(QColor(0x6B, 0x7B, 0x8C), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0.5, 0.5, row.width - 1.0, row.height - 1.0));
            p.setPen(QPen(QColor(0xC0, 0xC8, 0xD2), 1));
            p.drawRect(QRectF(1.5, 1.5, row.width - 3.0, row.height - 3.0));
            break;
        }
        const QColor deep(0x2E, 0x4A, 0x6E);
        QLinearGradient g(0, 0, 0, row.height);
        g.setColorAt(0, Mix(deep, Qt::white, 0.88));
        g.setColorAt(1, Mix(deep, Qt::white, 0.70));
        p.fillRect(all, g);
        p.setPen(QPen(deep, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, row.width - 2.0, row.height - 2.0));
        if (n == "Splash" || n == "About") {
            // A stack of three pages: the album. The about box keeps it small, above the
            // labels that start 92 pixels down its left side.
            const bool splash = n == "Splash";
            const double x = splash ? 40 : 48, y = splash ? 60 : 12, k = splash ? 1.0 : 0.5;
            // Draws from the back page to the front so that the white page ends on top. In the
            // about box the rearmost page starts at y = 12 + 8 = 20 and is 60 high, ending at 80,
            // clear of the labels.
            for (int i = 2; i >= 0; --i) {
                p.setPen(QPen(deep, 1.5));
                p.setBrush(i == 0 ? QColor(Qt::white) : Mix(deep, Qt::white, 0.75 + 0.08 * i));
                p.drawRoundedRect(QRectF(x + 10 * k * i, y + 8 * k * i, 96 * k, 120 * k), 4 * k, 4 * k);
            }
            const QColor a[] = {TabAccent(GraphicTab::Album), TabAccent(GraphicTab::Picture),
                                TabAccent(GraphicTab::FX)};
            for (int i = 0; i < 3; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(a[i]);
                // The three strips stay within the front page: the last starts at 80 and ends at
                // 108 of 120, before scaling by k.
                p.drawRect(QRectF(x + 10 * k, y + (12 + 34 * i) * k, 76 * k, 28 * k));
            }
        }
        break;
    }
    default:
        break;
    }
    return img;
}

} // namespace

QColor TabAccent(GraphicTab tab)
{
    switch (tab) {
    case GraphicTab::Album: return QColor(0x3B, 0x7D, 0xD8);
    case GraphicTab::Page: return QColor(0x2E, 0x9D, 0x6A);
    case GraphicTab::Picture: return QColor(0xD9, 0x82, 0x2B);
    case GraphicTab::Caption: return QColor(0x8E, 0x5B, 0xD0);
    case GraphicTab::Align: return QColor(0xC2, 0x41, 0x7A);
    case GraphicTab::FX: return QColor(0x1F, 0x9F, 0xB0);
    case GraphicTab::Printing: return QColor(0x5B, 0x6B, 0x7C);
    case GraphicTab::Common: break;
    }
    // Common rows, and any value outside the enum, get this neutral blue-grey.
    return QColor(0x4A, 0x5A, 0x70);
}

QImage DrawGraphic(const GraphicRow& row, GraphicFace state)
{
    return IsFaceKind(row.kind) ? DrawFace(row, state) : DrawOther(row);
}

QImage DrawContactSheet()
{
    // Cells in rows: name on the left, the three faces after it, each cell as wide as the
    // widest face.
    int maxW = 0, rows = 0;
    for (const GraphicRow& row : ProgramGraphicsTable())
        if (IsFaceKind(row.kind)) {
            maxW = std::max(maxW, row.width);
            ++rows;
        }
    const int nameW = 200, cellW = maxW + 12, columns = 2;
    // Rounds up so that no row lands in a third column: 7 rows give 4 per column, while rounding
    // down to 3 would put the seventh at index 2, past the end of columnHeight.
    const int blockW = nameW + 3 * cellW, perColumn = (rows + columns - 1) / columns;
    int heights = 0;
    std::vector<int> tops;
    std::vector<const GraphicRow*> faceRows;
    for (const GraphicRow& row : ProgramGraphicsTable())
        if (IsFaceKind(row.kind))
            faceRows.push_back(&row);
    // Each column starts at 30 to leave room for the headings, whose baseline is at 20.
    std::vector<int> columnHeight(columns, 30);
    std::vector<std::pair<int, int>> place;
    for (size_t i = 0; i < faceRows.size(); ++i) {
        const int c = int(i) / perColumn;
        place.emplace_back(c * blockW, columnHeight[size_t(c)]);
        // Rows lower than 14 still take 14, the height of their label, plus a gap of 8. A 13-high
        // arrow thus advances the column by 22.
        columnHeight[size_t(c)] += std::max(faceRows[i]->height, 14) + 8;
    }
    heights = *std::max_element(columnHeight.begin(), columnHeight.end()) + 10;
    QImage sheet(columns * blockW, heights, QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    p.setFont(UiFont(13, true));
    p.setPen(Qt::black);
    for (int c = 0; c < columns; ++c) {
        p.drawText(c * blockW + nameW, 20, "Ready");
        p.drawText(c * blockW + nameW + cellW, 20, "Depressed");
        p.drawText(c * blockW + nameW + 2 * cellW, 20, "Grey");
    }
    p.setFont(UiFont(11, false));
    for (size_t i = 0; i < faceRows.size(); ++i) {
        const GraphicRow& row = *faceRows[i];
        // place was filled in the order of faceRows, so the same index fits both.
        const auto [x, y] = place[i];
        p.setPen(Qt::black);
        p.drawText(QRect(x + 4, y, nameW - 8, std::max(row.height, 14)), Qt::AlignVCenter | Qt::AlignLeft,
                   QString("%1  %2x%3").arg(row.name).arg(row.width).arg(row.height));
        const GraphicFace states[] = {GraphicFace::Ready, GraphicFace::Depressed, GraphicFace::Grey};
        for (int s = 0; s < 3; ++s)
            p.drawImage(x + nameW + s * cellW, y, DrawFace(row, states[s]));
    }
    return sheet;
}
