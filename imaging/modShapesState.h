#pragma once
// State and common frame that VLDrawShape shares with its shape routines. One set for the
// process: the drawer is not reentrant, and a shape routine runs only inside VLDrawShape.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/modCallStack.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"

namespace modShapes {

// Half the Bezier circle ratio 0.5522847498308.
inline constexpr double K = 0.2761423749154;

extern gdi::DeviceContext* mDC;
extern int32_t mLeft, mTop, mWidth, mHeight;
extern double mWidthD, mHeightD;
extern int32_t mColor, mLineThick;
extern bool mFilled;
extern int32_t mRight, mBottom, mCenterX, mCenterY;
extern bool mEvenWidth;
extern int32_t mFillX, mFillY;
extern std::vector<gdi::Point> mPoints;     // mPoints[0] is the point numbered 1
extern std::string mShapeParams;

// The GDI calls the running shape made, so that a fill the flood cannot make is made
// straight from the same outline.
struct OutlineCall {
    bool bezier;
    std::vector<gdi::Point> points;
};
extern std::vector<OutlineCall> mOutline;

// The rounding of the geometry: nearest 32-bit whole number, halves to even; overflow raises.
int32_t rnd(double x);

// Re-dimensions mPoints to points 1 to n (old points discarded).
void RedimPoints(int32_t n);
// Sets point n (1-based); a coordinate outside 32 bits raises the overflow error.
void SetPoint(int32_t n, int64_t x, int64_t y, const char* routine);

// Polyline / PolyBezier over points a to b (1-based, inclusive). A failed call goes to the
// error handler with the failure text and the parameter text, the routine as source; on a
// box of no area (nothing to draw) a failed call is not an error.
void PolylineOver(int32_t a, int32_t b, const char* failureText, const char* routine);
void PolyBezierOver(int32_t a, int32_t b, const char* failureText, const char* routine);

// Every shape routine except DrawRectangle seeds the fill at the centre.
void SetFillSeed();

// The common frame of the drawer's routines: traced as "modShapes." + name; an error that
// escapes goes to the error handler with the parameter text after its description.
template <class Body>
void ShapeRoutine(const char* traceName, Body&& body)
{
    Traced(traceName, [&] {
        try {
            body();
        } catch (VLError& e) {
            e.description += mShapeParams;
            throw;
        }
    });
}

void DrawRectangle();
void DrawOval();
void DrawHeart();
void DrawRow1(int32_t RowShape);
void DrawRow2(int32_t RowShape);
void DrawRow3(int32_t RowShape);
void DrawRow4(int32_t RowShape);
void DrawRow5(int32_t RowShape);
void DrawRow6(int32_t RowShape);
void DrawRow7(int32_t RowShape);
void DrawRow8(int32_t RowShape);
void DrawRow9(int32_t RowShape);

} // namespace modShapes
