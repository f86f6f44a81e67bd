// Bitmaps made for the drawing routines.

#include <gtest/gtest.h>

#include "output/modWin32api.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"

TEST(VLCreateDIBSection, BlackBitmapAtTheReferenceResolution)
{
    QImage printerLike(10, 10, QImage::Format_RGB32);
    gdi::DeviceContext reference(printerLike);
    reference.setResolution(300, 300);
    const QImage bitmap = VLCreateDIBSection(&reference, 7, 5);
    EXPECT_EQ(bitmap.size(), QSize(7, 5));
    // The last pixel of a 7 x 5 bitmap; the mask drops the top byte, alpha in a QRgb, so only the
    // colour must be zero.
    EXPECT_EQ(bitmap.pixel(6, 4) & 0xFFFFFF, 0u);
    gdi::DeviceContext drawn(const_cast<QImage&>(bitmap));
    EXPECT_EQ(drawn.dpiX(), 300);
}

TEST(VLCreateDIBSection, RefusedSizeRaisesFailed)
{
    // An empty width, a negative height and 40,000,000,000 pixels, a count that no longer fits in
    // 32 bits; each must throw even with a null reference.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{200000, 200000}}) {
        try {
            VLCreateDIBSection(nullptr, w, h);
            ADD_FAILURE() << w << "x" << h << " gave a bitmap";
        } catch (const VLError& e) {
            EXPECT_EQ(e.number, -1);
            EXPECT_EQ(e.description, "Failed");
            EXPECT_EQ(e.source, "VLCreateDIBSection");
        }
    }
}
