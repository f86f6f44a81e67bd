#pragma once
// The outline-shape drawer: the 37 shapes (0 the plain rectangle, 1 to 36 the cut-out
// outlines a picture can carry) drawn scaled to a box of a device context with a solid pen,
// optionally filled in the same colour. Used for cut-out masks, the outlines of shaped
// pictures on every surface, the shape picker and the rectangles of pages and captions.

#include <cstdint>

namespace gdi { class DeviceContext; }

inline constexpr int32_t kShapeCount = 37;

// Draws shape ShapeNumber into the box Left, Top, Width x Height (device pixels; the outline
// runs from column Left to Left + Width - 1). The context's pen and brush are the same after
// the call as before. Failures go to the central error handler.
void VLDrawShape(int32_t ShapeNumber, gdi::DeviceContext& hDC, int32_t Left, int32_t Top, int32_t Width,
                 int32_t Height, int32_t Color, int32_t LineThick, bool Filled);

// Phase of the waves of shapes 11 and 12: 0, -1, -1, 0, +1, +1 for n mod 6 = 0 .. 5; 0 for negative n.
int32_t ShapeSignBySixth(int32_t n);
