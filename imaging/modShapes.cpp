/*
 * Draws numbered shapes into a device context as outlines and fills them by flooding from a seed
 * point. VLDrawShape puts the box, its centre and the drawing settings into namespace variables,
 * selects pen and brush, and calls the routine for the shape. DrawOval, for instance, stores its
 * points in mPoints and sends them out through PolyBezierOver, which also records the call in
 * mOutline. VLDrawShape then floods the inside, or fills the recorded outline as a path if the
 * flood fails. As this state is shared, one shape must be finished before the next begins.
 */
#include "imaging/modShapes.h"

#include "frame/modCommon.h"
#include "frame/modError.h"
#include "imaging/modShapesState.h"

#include <algorithm>

namespace modShapes {

gdi::DeviceContext* mDC = nullptr;
int32_t mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0;
double mWidthD = 0, mHeightD = 0;
int32_t mColor = 0, mLineThick = 0;
bool mFilled = false;
// The last column and row inside the box, not one past them: Left 10 and Width 5 give mRight 14.
int32_t mRight = 0, mBottom = 0, mCenterX = 0, mCenterY = 0;
bool mEvenWidth = false;
int32_t mFillX = 0, mFillY = 0;
std::vector<gdi::Point> mPoints;
std::string mShapeParams;
std::vector<OutlineCall> mOutline;

namespace {

// Coordinates are worked out in 64 bits and narrowed here, so one outside the 32-bit range raises
// Overflow instead of wrapping.
int32_t CheckedLong(int64_t v, const char* routine)
{
    if (v < INT32_MIN || v > INT32_MAX)
        RaiseError(vlerr::Overflow, "Overflow", routine);
    return int32_t(v);
}

// A failed GDI call is reported only for a box with area; for a zero or negative size it is
// ignored.
bool BoxHasArea() { return mWidth > 0 && mHeight > 0; }

// Both ends count from 1 and are included: Slice(2, 4) views the three points at indices 1 to 3.
// The view lasts only until RedimPoints refills mPoints.
std::span<const gdi::Point> Slice(int32_t a, int32_t b)
{
    return std::span<const gdi::Point>(mPoints).subspan(size_t(a - 1), size_t(b - a + 1));
}

void CallOver(bool bezier, int32_t a, int32_t b, const char* failureText, const char* routine)
{
    const auto pts = Slice(a, b);
    // The points are copied because a later RedimPoints may overwrite them before the fill needs
    // them.
    mOutline.push_back(OutlineCall{bezier, std::vector<gdi::Point>(pts.begin(), pts.end())});
    const bool ok = bezier ? mDC->polyBezier(pts) : mDC->polyline(pts);
    if (!ok && BoxHasArea())
        ErrorHandler(-1, failureText + mShapeParams, routine);
}

// Centre column (row): the middle one of an odd extent, the left (upper) of the two
// middle ones of an even extent. Width Mod 2 keeps the sign of Width.
int32_t CentreOf(int32_t origin, int32_t extent, bool& even)
{
    // From origin 20, extent 5 gives 22, the middle of 20 to 24; extent 6 gives 20 + 3 - 1 = 22,
    // the left one of 22 and 23. A negative odd extent has remainder -1 and so counts as even.
    even = extent % 2 != 1;
    return CheckedLong(int64_t(origin) + extent / 2 - (even ? 1 : 0), "VLDrawShape");
}

// Fills the outline just drawn straight from its GDI calls, for when the flood cannot
// start: the centre already has the outline's colour (a tiny box, a thick pen), lies off
// the surface, or the surface cannot be read back.
void FillOutlineDirectly()
{
    if (mOutline.empty())
        return;
    // Between beginPath and endPath the repeated calls build a path instead of drawing. fillPath
    // uses the selected brush, so this must run before VLDrawShape puts the old brush back.
    mDC->beginPath();
    for (const OutlineCall& c : mOutline) {
        if (c.bezier)
            mDC->polyBezier(c.points);
        else
            mDC->polyline(c.points);
    }
    mDC->endPath();
    mDC->fillPath();
}

// A rectangle that holds the whole outline with room to spare (a Bezier lies inside the
// hull of its points). A flood that reaches its edge has found a gap, or a seed outside
// an outline too small to hold it, and would run over the whole surface.
gdi::Rect OutlineBounds()
{
    // The extremes start reversed, so the first point sets all four.
    int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
    for (const OutlineCall& c : mOutline)
        for (const gdi::Point& p : c.points) {
            l = std::min<int64_t>(l, p.x);
            t = std::min<int64_t>(t, p.y);
            r = std::max<int64_t>(r, p.x);
            b = std::max<int64_t>(b, p.y);
        }
    // Without points the start values would remain and give an inverted rectangle.
    if (mOutline.empty())
        return gdi::Rect{};
    // The margin covers the pen's thickness, and the extra 1 is for the exclusive right and bottom
    // edges. Points from x 10 to 50 with a pen of 1 have room 3 and give 7 to 54.
    const int64_t room = std::max(mLineThick, 1) + 2;
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return gdi::Rect{clamp(l - room), clamp(t - room), clamp(r + room + 1), clamp(b + room + 1)};
}

} // namespace

int32_t rnd(double x) { return RoundToLong(x); }

// Every point is reset to (0, 0), so nothing of an earlier outline is left.
void RedimPoints(int32_t n) { mPoints.assign(size_t(n), gdi::Point{}); }

// n runs from 1 to the count last given to RedimPoints, which must come first.
void SetPoint(int32_t n, int64_t x, int64_t y, const char* routine)
{
    mPoints[size_t(n - 1)] = gdi::Point{CheckedLong(x, routine), CheckedLong(y, routine)};
}

void PolylineOver(int32_t a, int32_t b, const char* failureText, const char* routine)
{
    CallOver(false, a, b, failureText, routine);
}

void PolyBezierOver(int32_t a, int32_t b, const char* failureText, const char* routine)
{
    CallOver(true, a, b, failureText, routine);
}

// For shapes whose centre lies inside the outline; the flood starts at that pixel.
void SetFillSeed()
{
    if (mFilled) {
        mFillX = mCenterX;
        mFillY = mCenterY;
    }
}

void DrawRectangle()
{
    ShapeRoutine("modShapes.DrawRectangle", [] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom;
        if (mFilled) {
            // The rectangle call leaves out its right and bottom edges, so 1 is added to cover the
            // same columns and rows as the unfilled outline.
            if (!mDC->rectangle(mLeft, mTop, CheckedLong(R + 1, "DrawRectangle"), CheckedLong(B + 1, "DrawRectangle"))
                && BoxHasArea())
                ErrorHandler(-1, "Rectangle failed" + mShapeParams, "DrawRectangle");
            // The brush has already filled the inside; clearing the flag keeps VLDrawShape from
            // flooding as well.
            mFilled = false;
            return;
        }
        RedimPoints(5);
        SetPoint(1, L, T, "DrawRectangle");
        SetPoint(2, R, T, "DrawRectangle");
        SetPoint(3, R, B, "DrawRectangle");
        SetPoint(4, L, B, "DrawRectangle");
        // A polyline does not close itself, so the fifth point repeats the first.
        SetPoint(5, L, T, "DrawRectangle");
        PolylineOver(1, 5, "Polyline failed", "DrawRectangle");
    });
}

void DrawOval()
{
    ShapeRoutine("modShapes.DrawOval", [] {
        const int64_t L = mLeft, T = mTop, R = mRight, B = mBottom, CX = mCenterX, CY = mCenterY;
        const int64_t kx = rnd(mWidthD * K), ky = rnd(mHeightD * K);
        // One start point and four curves of three points each, clockwise from the top through
        // right, bottom and left. Neighbouring curves share an end point, and the last point
        // equals the first, so the flood finds no gap.
        const int64_t pts[13][2] = {
            {CX, T}, {CX + kx, T}, {R, CY - ky}, {R, CY}, {R, CY + ky}, {CX + kx, B}, {CX, B},
            {CX - kx, B}, {L, CY + ky}, {L, CY}, {L, CY - ky}, {CX - kx, T}, {CX, T},
        };
        RedimPoints(13);
        for (int32_t i = 0; i < 13; ++i)
            SetPoint(i + 1, pts[i][0], pts[i][1], "DrawOval");
        PolyBezierOver(1, 13, "PolyBezier failed", "DrawOval");
        SetFillSeed();
    });
}

void DrawHeart()
{
    ShapeRoutine("modShapes.DrawHeart", [] {
        const int64_t T = mTop, B = mBottom, CX = mCenterX;
        const int64_t a = rnd(mHeightD * 0.17), b = rnd(mWidthD * 0.47), c = rnd(mWidthD * 0.83);
        const int64_t d = rnd(mHeightD * 0.375), e = rnd(mHeightD * 0.55);
        // The tip sits on the right one of the two middle columns of an even width, from 32 up.
        const int64_t s = (mWidth > 31 && mEvenWidth) ? 1 : 0;
        // Two curves: from the notch down the right side to the tip, and back up the left. In a
        // 100 x 100 box at (0, 0) the notch is (49, 17) and the tip (50, 99). The control points
        // at T - d lie above the box and only pull the curves up towards its top edge.
        const int64_t pts[7][2] = {
            {CX, T + a}, {CX + b, T - d}, {CX + c, T + e}, {CX + s, B}, {CX - c + s, T + e}, {CX - b, T - d}, {CX, T + a},
        };
        RedimPoints(7);
        for (int32_t i = 0; i < 7; ++i)
            SetPoint(i + 1, pts[i][0], pts[i][1], "DrawHeart");
        PolyBezierOver(1, 7, "PolyBezier failed", "DrawHeart");
        SetFillSeed();
    });
}

} // namespace modShapes

using namespace modShapes;

// The signs repeat every six steps: 8 leaves 2 and gives -1, 10 leaves 4 and gives 1. A negative n
// has a negative or zero remainder and gives 0.
int32_t ShapeSignBySixth(int32_t n)
{
    switch (n % 6) {
    case 1: case 2: return -1;
    case 4: case 5: return 1;
    default: return 0;
    }
}

void VLDrawShape(int32_t ShapeNumber, gdi::DeviceContext& hDC, int32_t Left, int32_t Top, int32_t Width,
                 int32_t Height, int32_t Color, int32_t LineThick, bool Filled)
{
    Traced("modShapes.VLDrawShape", [&] {
        try {
            // Built before anything can fail, because the error messages of the shape routines
            // append it.
            mShapeParams = " Shape=" + std::to_string(ShapeNumber) + " T,L,H,W=" + std::to_string(Top) + ","
                           + std::to_string(Left) + "," + std::to_string(Height) + "," + std::to_string(Width)
                           + " Color=" + std::to_string(Color) + " LineThick=" + std::to_string(LineThick)
                           + (Filled ? " Filled" : "");
            mDC = &hDC;
            mLeft = Left;
            mTop = Top;
            mWidth = Width;
            mHeight = Height;
            mWidthD = Width;
            mHeightD = Height;
            mColor = Color;
            mLineThick = LineThick;
            mFilled = Filled;
            mRight = CheckedLong(int64_t(Left) + Width - 1, "VLDrawShape");
            mBottom = CheckedLong(int64_t(Top) + Height - 1, "VLDrawShape");
            mCenterX = CentreOf(Left, Width, mEvenWidth);
            bool evenHeight = false;
            mCenterY = CentreOf(Top, Height, evenHeight);
            // Otherwise the fill would take in the outline of the previous shape.
            mOutline.clear();

            // Only the low 24 bits are kept. Pen, brush and flood border share this value; the
            // flood stops only where it meets exactly the pen's colour.
            const gdi::COLORREF colour = gdi::COLORREF(Color) & 0xFFFFFF;
            const gdi::Pen oldPen = hDC.selectPen(gdi::Pen::solid(LineThick, colour));
            const gdi::Brush oldBrush = hDC.selectBrush(gdi::Brush::solid(colour));
            // An antialiased outline has edge pixels of other colours that the flood would leak through.
            const bool oldAntialias = Filled ? hDC.setAntialias(false) : hDC.antialias();

            // Each row routine gets the shape's place in its row, from 0 in rows 2 to 9: shape 7
            // calls DrawRow2(2). Row 1 counts from 1, so shape 3 calls DrawRow1(2).
            switch (ShapeNumber) {
            case 0: DrawRectangle(); break;
            case 1: DrawOval(); break;
            case 2: case 3: case 4: DrawRow1(ShapeNumber - 1); break;
            case 5: case 6: case 7: case 8: DrawRow2(ShapeNumber - 5); break;
            case 9: case 10: case 11: case 12: DrawRow3(ShapeNumber - 9); break;
            case 13: case 14: case 15: case 16: DrawRow4(ShapeNumber - 13); break;
            case 17: case 18: case 19: case 20: DrawRow5(ShapeNumber - 17); break;
            case 21: case 22: case 23: case 24: DrawRow6(ShapeNumber - 21); break;
            case 25: case 26: case 27: case 28: DrawRow7(ShapeNumber - 25); break;
            case 29: case 30: case 31: case 32: DrawRow8(ShapeNumber - 29); break;
            case 33: case 34: case 35: DrawRow9(ShapeNumber - 33); break;
            case 36: DrawHeart(); break;
            default: ErrorHandler(-1, "Bad Shape Number" + mShapeParams, "VLDrawShape");
            }

            // Tests mFilled, not Filled, because a routine may have done the filling itself. The
            // new pen and brush must still be selected here, for the flood as well as for the path
            // fill.
            if (mFilled && !hDC.extFloodFill(mFillX, mFillY, colour, gdi::FLOODFILLBORDER, OutlineBounds()))
                FillOutlineDirectly();

            hDC.setAntialias(oldAntialias);
            hDC.selectPen(oldPen);
            hDC.selectBrush(oldBrush);
        } catch (VLError& e) {
            e.description += mShapeParams;
            throw;
        }
    });
}
