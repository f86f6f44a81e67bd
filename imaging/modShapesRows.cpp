// The row routines of the shape drawer: rounded and wavy outlines (shapes 2 to 12) and the
// arrows, arches and polygons (shapes 13 to 35). Each computes its rounded sizes, sets its
// points and makes its GDI calls in order over slices of the points.

#include "imaging/modShapes.h"
#include "imaging/modShapesState.h"

#include <array>

namespace modShapes {

namespace {

using XY = std::array<int64_t, 2>;

// pts[0] becomes point 1, so the slice numbers given to PolylineOver and PolyBezierOver are one
// higher than the array index. Coordinates travel as 64-bit values so that sums such as R - a + ca
// cannot wrap before SetPoint checks the range.
template <size_t N>
void SetPoints(const std::array<XY, N>& pts, const char* routine)
{
    RedimPoints(int32_t(N));
    for (size_t i = 0; i < N; ++i)
        SetPoint(int32_t(i + 1), pts[i][0], pts[i][1], routine);
}

// Sixths of the box, shared by the banners and the one-wave frames.
struct Sixths {
    // The middle is missing because the outlines take it from mCenterX and mCenterY. DrawRow2 and
    // DrawRow3 unpack the members by position, so a new order here must be carried into both and
    // into SixthsOfBox.
    int64_t x1, x2, x4, x5, y1, y2, y4, y5;
};

Sixths SixthsOfBox()
{
    // Each mark is rounded from the full size so that errors do not add up: a width of 100 gives
    // 17, 33, 67 and 83, while twice 17 would be 34.
    return Sixths{rnd(mWidthD / 6), rnd(mWidthD * 2 / 6), rnd(mWidthD * 4 / 6), rnd(mWidthD * 5 / 6),
                  rnd(mHeightD / 6), rnd(mHeightD * 2 / 6), rnd(mHeightD * 4 / 6), rnd(mHeightD * 5 / 6)};
}

} // namespace

// Rounded rectangle, clockwise from the left end of the top edge. RowShape changes only the corner
// size; values other than 1 and 2 give 5 percent.
void DrawRow1(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow1", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom;
        const int64_t p = RowShape == 1 ? 20 : RowShape == 2 ? 10 : 5;
        const int64_t a = rnd(mWidthD * double(p) / 100), b = rnd(mHeightD * double(p) / 100);
        // K is half the circle ratio, hence the doubled radius. For a 200 x 100 box at 20 percent,
        // a = 40 and b = 20, so ca = rnd(22.09) = 22 and cb = rnd(11.05) = 11.
        const int64_t ca = rnd(double(2 * a) * K), cb = rnd(double(2 * b) * K);
        SetPoints(std::array<XY, 17>{{
            {L + a, T}, {R - a, T}, {R - a + ca, T}, {R, T + b - cb}, {R, T + b}, {R, B - b}, {R, B - b + cb},
            {R - a + ca, B}, {R - a, B}, {L + a, B}, {L + a - ca, B}, {L, B - b + cb}, {L, B - b}, {L, T + b},
            {L, T + b - cb}, {L + a - ca, T}, {L + a, T},
        }}, "DrawRow1");
        // Neighbouring slices share their end point, so edge and corner meet without a gap. A
        // Bezier slice needs 3n + 1 points: 2 to 5 is one curve with 3 and 4 as its controls.
        // Point 17 repeats point 1 and closes the outline.
        PolylineOver(1, 2, "Polyline Top failed a", "DrawRow1");
        PolyBezierOver(2, 5, "PolyBezier Top Right failed a", "DrawRow1");
        PolylineOver(5, 6, "Polyline Right failed b", "DrawRow1");
        PolyBezierOver(6, 9, "PolyBezier Bot Right failed b", "DrawRow1");
        PolylineOver(9, 10, "Polyline Bot failed c", "DrawRow1");
        PolyBezierOver(10, 13, "PolyBezier Bot Left failed c", "DrawRow1");
        PolylineOver(13, 14, "Polyline Left failed d", "DrawRow1");
        PolyBezierOver(14, 17, "PolyBezier Top Left failed d", "DrawRow1");
        SetFillSeed();
    });
}

// Banner with two opposite waved edges joined by straight lines. RowShape 0 and 2 wave the top and
// bottom, the others the right and left; within each pair the wave swings first outward or first
// inward.
void DrawRow2(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow2", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        // a and b are the depth of the controls' swing, ha and hb the half depth where two curves
        // meet. A height of 100 gives a = 7 and ha = rnd(3.5) = 4.
        const int64_t a = rnd(mHeightD * 7 / 100), ha = rnd(mHeightD * 7 / 200);
        const int64_t b = rnd(mWidthD * 7 / 100), hb = rnd(mWidthD * 7 / 200);
        const auto [x1, x2, x4, x5, y1, y2, y4, y5] = SixthsOfBox();
        std::array<XY, 15> pts{};
        switch (RowShape) {
        // In a 300 x 200 box the top controls lie at L + 50 and L + 100 on row T, then at L + 200
        // and L + 250 on row T + 14, with the joint midway on row T + 7. Joint and neighbouring
        // controls are in line, which keeps the wave smooth. The bottom, listed right to left,
        // runs parallel.
        case 0:
            pts = {{{L, T + a}, {L + x1, T}, {L + x2, T}, {CX, T + ha}, {L + x4, T + a}, {L + x5, T + a}, {R, T},
                    {R, B - a}, {R - x1, B}, {R - x2, B}, {CX, B - ha}, {R - x4, B - a}, {R - x5, B - a}, {L, B},
                    {L, T + a}}};
            break;
        case 1:
            pts = {{{R - b, T}, {R, T + y1}, {R, T + y2}, {R - hb, CY}, {R - b, T + y4}, {R - b, T + y5}, {R, B},
                    {L + b, B}, {L, B - y1}, {L, B - y2}, {L + hb, CY}, {L + b, B - y4}, {L + b, B - y5}, {L, T},
                    {R - b, T}}};
            break;
        case 2:
            pts = {{{L, T}, {L + x1, T + a}, {L + x2, T + a}, {CX, T + ha}, {L + x4, T}, {L + x5, T}, {R, T + a},
                    {R, B}, {R - x1, B - a}, {R - x2, B - a}, {CX, B - ha}, {R - x4, B}, {R - x5, B}, {L, B - a},
                    {L, T}}};
            break;
        default:
            pts = {{{R, T}, {R - b, T + y1}, {R - b, T + y2}, {R - hb, CY}, {R, T + y4}, {R, T + y5}, {R - b, B},
                    {L, B}, {L + b, B - y1}, {L + b, B - y2}, {L + hb, CY}, {L, B - y4}, {L, B - y5}, {L + b, T},
                    {R, T}}};
            break;
        }
        SetPoints(pts, "DrawRow2");
        static const char* const texts[4][4] = {
            {"PolyBezier Top Right failed a", "Polyline failed a", "PolyBezier Top Right failed b", "Polyline failed b"},
            {"PolyBezier Top Right failed c", "Polyline failed c", "PolyBezier Top Right failed d", "Polyline failed d"},
            {"PolyBezier Top Right failed e", "Polyline failed e", "PolyBezier Top Right failed f", "Polyline failed f"},
            {"PolyBezier Top Right failed g", "Polyline failed g", "PolyBezier Top Right failed h", "Polyline failed h"},
        };
        const auto& t = texts[RowShape & 3];
        // Points 1 to 7 and 8 to 14 are two curves each, joined at 4 and 11. Point 15 repeats
        // point 1, so the last line closes the outline.
        PolyBezierOver(1, 7, t[0], "DrawRow2");
        PolylineOver(7, 8, t[1], "DrawRow2");
        PolyBezierOver(8, 14, t[2], "DrawRow2");
        PolylineOver(14, 15, t[3], "DrawRow2");
        SetFillSeed();
    });
}

// Frame waved on all four sides, drawn as one Bezier run in which each corner point ends one side
// and starts the next. RowShape 0 and 1 have one wave a side in opposite phase, 2 has two, and any
// other value four.
void DrawRow3(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow3", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        if (RowShape == 0 || RowShape == 1) {
            const int64_t a = rnd(mHeightD * 10 / 100), ha = rnd(mHeightD * 10 / 200);
            const int64_t b = rnd(mWidthD * 10 / 100), hb = rnd(mWidthD * 10 / 200);
            const auto [x1, x2, x4, x5, y1, y2, y4, y5] = SixthsOfBox();
            if (RowShape == 0)
                SetPoints(std::array<XY, 25>{{
                    {L, T + a}, {L + x1, T}, {L + x2, T}, {CX, T + ha}, {L + x4, T + a}, {L + x5, T + a},
                    {R - b, T}, {R, T + y1}, {R, T + y2}, {R - hb, CY}, {R - b, T + y4}, {R - b, T + y5},
                    {R, B - a}, {R - x1, B}, {R - x2, B}, {CX, B - ha}, {R - x4, B - a}, {R - x5, B - a},
                    {L + b, B}, {L, B - y1}, {L, B - y2}, {L + hb, CY}, {L + b, B - y4}, {L + b, B - y5},
                    {L, T + a},
                }}, "DrawRow3");
            else
                SetPoints(std::array<XY, 25>{{
                    {L + b, T}, {L + x1, T + a}, {L + x2, T + a}, {CX, T + ha}, {L + x4, T}, {L + x5, T},
                    {R, T + a}, {R - b, T + y1}, {R - b, T + y2}, {R - hb, CY}, {R, T + y4}, {R, T + y5},
                    {R - b, B}, {R - x1, B - a}, {R - x2, B - a}, {CX, B - ha}, {R - x4, B}, {R - x5, B},
                    {L, B - a}, {L + b, B - y1}, {L + b, B - y2}, {L + hb, CY}, {L, B - y4}, {L, B - y5},
                    {L + b, T},
                }}, "DrawRow3");
            PolyBezierOver(1, 25, RowShape == 0 ? "PolyBezier failed a" : "PolyBezier failed b", "DrawRow3");
        } else {
            // m steps per edge, six steps (two Bezier segments) to a wave.
            const int32_t m = RowShape == 2 ? 12 : 24;
            const double pct = RowShape == 2 ? 4 : 2;
            const int64_t a = rnd(mHeightD * pct / 100), b = rnd(mWidthD * pct / 100);
            RedimPoints(4 * m + 1);
            // m is a multiple of 6, so every side starts at phase 0, and phase -1 is its outward
            // swing. In a 240 x 200 box with m = 12, a = 8 and a step is 20 wide: the rows run T +
            // 8, T, T, T + 8, T + 16, T + 16 and never leave the box.
            for (int32_t i = 1; i <= m; ++i)
                SetPoint(i, L + rnd(double(i - 1) * mWidthD / m), T + a + ShapeSignBySixth(i - 1) * a, "DrawRow3");
            // A side stops one step short of its corner; the first point of the next side, here (R
            // - b, T), completes its last curve.
            for (int32_t i = m + 1; i <= 2 * m; ++i)
                SetPoint(i, R - b - ShapeSignBySixth(i - 1) * b, T + rnd(double(i - m - 1) * mHeightD / m), "DrawRow3");
            for (int32_t i = 2 * m + 1; i <= 3 * m; ++i)
                SetPoint(i, R - rnd(double(i - 2 * m - 1) * mWidthD / m), B - a - ShapeSignBySixth(i - 1) * a, "DrawRow3");
            for (int32_t i = 3 * m + 1; i <= 4 * m; ++i)
                SetPoint(i, L + b + ShapeSignBySixth(i - 1) * b, B - rnd(double(i - 3 * m - 1) * mHeightD / m), "DrawRow3");
            // Set apart to equal point 1, because the left side's formula would end on column L +
            // b and leave the outline open. The 49 or 97 points make 16 or 32 whole curves.
            SetPoint(4 * m + 1, L, T + a, "DrawRow3");
            PolyBezierOver(1, 4 * m + 1, RowShape == 2 ? "PolyBezier failed c" : "PolyBezier failed d", "DrawRow3");
        }
        SetFillSeed();
    });
}

// Block arrow pointing up, right, down or, for any other RowShape, left; the eighth point repeats
// the first.
void DrawRow4(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow4", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        const bool vertical = RowShape == 0 || RowShape == 2;
        // s narrows the shaft on both sides and is measured across the arrow; h is the length of
        // the head, measured along it. Pointing up in a 200 x 100 box, s = 20 and h = 25, so the
        // shaft runs from L + 20 to R - 20 below row T + 25.
        const int64_t s = vertical ? rnd(mWidthD * 10 / 100) : rnd(mHeightD * 10 / 100);
        const int64_t h = vertical ? rnd(mHeightD * 25 / 100) : rnd(mWidthD * 25 / 100);
        std::array<XY, 8> pts{};
        switch (RowShape) {
        case 0:
            pts = {{{CX, T}, {R, T + h}, {R - s, T + h}, {R - s, B}, {L + s, B}, {L + s, T + h}, {L, T + h}, {CX, T}}};
            break;
        case 1:
            pts = {{{R, CY}, {R - h, B}, {R - h, B - s}, {L, B - s}, {L, T + s}, {R - h, T + s}, {R - h, T}, {R, CY}}};
            break;
        case 2:
            pts = {{{CX, B}, {L, B - h}, {L + s, B - h}, {L + s, T}, {R - s, T}, {R - s, B - h}, {R, B - h}, {CX, B}}};
            break;
        default:
            pts = {{{L, CY}, {L + h, T}, {L + h, T + s}, {R, T + s}, {R, B - s}, {L + h, B - s}, {L + h, B}, {L, CY}}};
            break;
        }
        SetPoints(pts, "DrawRow4");
        PolylineOver(1, 8, "Polyline failed", "DrawRow4");
        SetFillSeed();
    });
}

// Arch with its round end at the top, right, bottom or, for any other RowShape, left. Points 2 to
// 8 are the round end, two curves meeting at its crown, point 5.
void DrawRow5(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow5", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        const int64_t c = rnd(mHeightD * 35 / 100), d = rnd(mWidthD * 35 / 100);
        // Both handles come from the full side, also along the arch, where the round end is only
        // 35 percent deep; that makes the shoulders fuller. For a height of 100, c = 35 and ky =
        // 28, so the control stands 7 below the top. K below 0.35 keeps the controls inside the
        // box.
        const int64_t kx = rnd(mWidthD * K), ky = rnd(mHeightD * K);
        std::array<XY, 10> pts{};
        switch (RowShape) {
        case 0:
            pts = {{{L, B}, {L, T + c}, {L, T + c - ky}, {CX - kx, T}, {CX, T}, {CX + kx, T}, {R, T + c - ky},
                    {R, T + c}, {R, B}, {L, B}}};
            break;
        case 1:
            pts = {{{L, T}, {R - d, T}, {R - d + kx, T}, {R, CY - ky}, {R, CY}, {R, CY + ky}, {R - d + kx, B},
                    {R - d, B}, {L, B}, {L, T}}};
            break;
        case 2:
            pts = {{{R, T}, {R, B - c}, {R, B - c + ky}, {CX + kx, B}, {CX, B}, {CX - kx, B}, {L, B - c + ky},
                    {L, B - c}, {L, T}, {R, T}}};
            break;
        default:
            pts = {{{R, B}, {L + d, B}, {L + d - kx, B}, {L, CY + ky}, {L, CY}, {L, CY - ky}, {L + d - kx, T},
                    {L + d, T}, {R, T}, {R, B}}};
            break;
        }
        SetPoints(pts, "DrawRow5");
        static const char* const before[4] = {"Polyline failed, line before arc a", "Polyline failed, line before arc b",
                                              "Polyline failed, line before arc c", "Polyline failed, line before arc d"};
        static const char* const arc[4] = {"PolyBezier failed a", "PolyBezier failed b", "PolyBezier failed c",
                                           "PolyBezier failed d"};
        PolylineOver(1, 2, before[RowShape & 3], "DrawRow5");
        PolyBezierOver(2, 8, arc[RowShape & 3], "DrawRow5");
        PolylineOver(8, 10, "Polyline failed", "DrawRow5");
        SetFillSeed();
    });
}

// Trapezoid whose short edge is the top, right, bottom or, for any other RowShape, left. That edge
// loses 15 percent at both ends: in a box 200 wide the top runs from L + 30 to R - 30.
void DrawRow6(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow6", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom;
        const int64_t s = rnd(mWidthD * 15 / 100), t = rnd(mHeightD * 15 / 100);
        std::array<XY, 5> pts{};
        switch (RowShape) {
        case 0: pts = {{{L + s, T}, {R - s, T}, {R, B}, {L, B}, {L + s, T}}}; break;
        case 1: pts = {{{L, T}, {R, T + t}, {R, B - t}, {L, B}, {L, T}}}; break;
        case 2: pts = {{{L, T}, {R, T}, {R - s, B}, {L + s, B}, {L, T}}}; break;
        default: pts = {{{L, T + t}, {R, T}, {R, B}, {L, B - t}, {L, T + t}}}; break;
        }
        SetPoints(pts, "DrawRow6");
        PolylineOver(1, 5, "Polyline failed", "DrawRow6");
        SetFillSeed();
    });
}

// Parallelogram with one corner on each side of the box. RowShape 0 and 1 raise the top edge
// towards the right, the others lower it; 0 and 3 tilt by 10 percent, the rest by 20.
void DrawRow7(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow7", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom;
        const double p = (RowShape == 0 || RowShape == 3) ? 10 : 20;
        const int64_t s = rnd(mWidthD * p / 100), t = rnd(mHeightD * p / 100);
        if (RowShape == 0 || RowShape == 1)
            SetPoints(std::array<XY, 5>{{{L, T + t}, {R - s, T}, {R, B - t}, {L + s, B}, {L, T + t}}}, "DrawRow7");
        else
            SetPoints(std::array<XY, 5>{{{L + s, T}, {R, T + t}, {R - s, B}, {L, B - t}, {L + s, T}}}, "DrawRow7");
        PolylineOver(1, 5, "Polyline failed", "DrawRow7");
        SetFillSeed();
    });
}

// Hexagon pointing left and right, or for RowShape 3 a diamond through the middles of the sides.
void DrawRow8(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow8", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        if (RowShape == 3) {
            SetPoints(std::array<XY, 5>{{{CX, T}, {R, CY}, {CX, B}, {L, CY}, {CX, T}}}, "DrawRow8");
            PolylineOver(1, 5, "Polyline failed, diamond", "DrawRow8");
        } else {
            // The share must stay below 50 percent, or the ends of the flat edges would pass each
            // other. At 40 percent in a box 200 wide they run from L + 80 to R - 80.
            const double p = RowShape == 0 ? 15 : RowShape == 1 ? 25 : 40;
            const int64_t s = rnd(mWidthD * p / 100);
            SetPoints(std::array<XY, 7>{{{L + s, T}, {R - s, T}, {R, CY}, {R - s, B}, {L + s, B}, {L, CY}, {L + s, T}}},
                      "DrawRow8");
            PolylineOver(1, 7, "Polyline failed, hexagon", "DrawRow8");
        }
        SetFillSeed();
    });
}

// The hexagon of DrawRow8 turned upright: it points up and down, and the same shares are taken
// from the height.
void DrawRow9(int32_t RowShape)
{
    ShapeRoutine("modShapes.DrawRow9", [RowShape] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX;
        const double p = RowShape == 0 ? 15 : RowShape == 1 ? 25 : 40;
        const int64_t t = rnd(mHeightD * p / 100);
        SetPoints(std::array<XY, 7>{{{CX, T}, {R, T + t}, {R, B - t}, {CX, B}, {L, B - t}, {L, T + t}, {CX, T}}},
                  "DrawRow9");
        PolylineOver(1, 7, "Polyline failed, hexagon", "DrawRow9");
        SetFillSeed();
    });
}

} // namespace modShapes
