/*
 * Keeps one frame row and its object in step. Load takes the ID, moves the table to that row and
 * fills the members. Each setter hands its member, the new value and a write-back step to
 * LetField, and the step moves to the row again before it writes. The Put calls name no row, so
 * they depend on that move.
 */
#include "model/clsImageFrame.h"

#include "database/tblImageFrame.h"
#include "model/WriteThrough.h"

void clsImageFrame::GoToMe()
{
    Traced("clsImageFrame.GoToMe", [&] { tblImageFrameGoToID(id_); });
}

// The ID is stored before GoToMe because GoToMe reads it. The Null write-backs need no second
// move, since the row is still the current one.
void clsImageFrame::Load(int32_t id)
{
    Traced("clsImageFrame.Load", [&] {
        id_ = id;
        GoToMe();
        bool isNull = false;
        imageClipID_ = tblImageFrameGetImageClipID(isNull);
        if (isNull)
            NullFieldFatal("ImageClipID", id);
        red_ = tblImageFrameGetRed(isNull);
        if (isNull)
            tblImageFramePutRed(red_);
        green_ = tblImageFrameGetGreen(isNull);
        if (isNull)
            tblImageFramePutGreen(green_);
        blue_ = tblImageFrameGetBlue(isNull);
        if (isNull)
            tblImageFramePutBlue(blue_);
        thickness_ = tblImageFrameGetThickness(isNull);
        if (isNull)
            tblImageFramePutThickness(thickness_);
    });
}

void clsImageFrame::ImageClipID(int32_t v)
{
    // The write-back takes the member, not v, so it counts on LetField having stored v first.
    LetField("clsImageFrame.Let ImageClipID", imageClipID_, v, [&] {
        GoToMe();
        tblImageFramePutImageClipID(imageClipID_);
    });
}

void clsImageFrame::Red(int16_t v)
{
    LetField("clsImageFrame.Let Red", red_, v, [&] {
        GoToMe();
        tblImageFramePutRed(red_);
    });
}

void clsImageFrame::Green(int16_t v)
{
    LetField("clsImageFrame.Let Green", green_, v, [&] {
        GoToMe();
        tblImageFramePutGreen(green_);
    });
}

void clsImageFrame::Blue(int16_t v)
{
    LetField("clsImageFrame.Let Blue", blue_, v, [&] {
        GoToMe();
        tblImageFramePutBlue(blue_);
    });
}

void clsImageFrame::Thickness(double v)
{
    LetField("clsImageFrame.Let Thickness", thickness_, v, [&] {
        GoToMe();
        tblImageFramePutThickness(thickness_);
    });
}

void clsImageFrame::Delete()
{
    // Deletes by ID without moving to the row; the members keep their last values.
    Traced("clsImageFrame.Delete", [&] { tblImageFrameDeleteByID(id_); });
}
