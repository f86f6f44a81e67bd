// The picture panel's crop widget: the thumbnail of the bound picture's whole source image
// (as processed) in the box of 368 x 284 pixels at (16, 186), the crop rectangle on it as a
// sizing frame with eight grabbers, the cut-out outline, the rubber band and moving the
// rectangle. The crop commands (zoom, the crop step, the edge buttons, uncrop and the trim
// to the printable area) are in PictureCropCommands.cpp.
//
// Moving the rectangle is done without the system's drag and drop: a press inside the frame
// shows lblDragRect over it, the mouse grab of the press carries it with the pointer, and
// the release is the drop. 50 ms after the press the pointer is held inside the thumbnail
// as the canvas's sizing handles hold it (gCursorClipped), until the drop.

#include "tools/PictureCrop.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "controls/clsPopupStyle.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "model/clsUniqueInfo.h"
#include "output/modUtilities.h"
#include "platform/Picture.h"

namespace {

// A band that moved less than this across and down is a click.
constexpr int32_t kBandClick = 5;

}  // namespace

// ---- the thumbnail box ----

void CropThumbnailBox::paintEvent(QPaintEvent* event)
{
    // Painted from back to front: thumbnail, cut-out layer, crop or band outline, then the sizing
    // frame's own shapes. The layer is transparent outside the outline, so the picture shows
    // through. Shapes are numbered from 1, hence the loop from 1 up to and including the count.
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.drawImage(0, 0, picture);
    painter.drawImage(0, 0, layer);
    if (shpCropper)
        shpCropper->Paint(painter);
    for (int32_t k = 1; k <= owner_.OutlineShapesMade(); ++k)
        owner_.shpUtility(k)->Paint(painter);
}

// The three mouse handlers only pass the event on to the callbacks that PrepareCropWidget sets.
// The box stays hidden until RenderImage shows it, by which time they are in place.
void CropThumbnailBox::mousePressEvent(QMouseEvent* event)
{
    mouseDown(event->button(), event->position());
}

void CropThumbnailBox::mouseMoveEvent(QMouseEvent* event)
{
    mouseMove(event->position());
}

void CropThumbnailBox::mouseReleaseEvent(QMouseEvent* event)
{
    mouseUp(event->button(), event->position());
}

// ---- set-up ----

void ctlPictureTool::CropDeleter::operator()(Crop* crop) const
{
    // Defined here because the header only declares Crop; deleting it needs the complete type.
    delete crop;
}

// Must run before everything else here, since the accessors and handlers go through crop_ without
// testing it. The sizer is not made yet: SetUpCropSizer adds it later, and RenderImage needs both.
void ctlPictureTool::PrepareCropWidget()
{
    crop_.reset(new Crop(*this));
    Crop& c = *crop_;
    c.box = new CropThumbnailBox(*this);
    pbxImage_ = c.box;
    c.box->setGeometry(kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight);
    c.box->hide();
    c.box->shpCropper = std::make_unique<SizerShape>(c.box);
    c.box->mouseDown = [this](Qt::MouseButton button, QPointF at) { crop_->MouseDown(button, at); };
    c.box->mouseMove = [this](QPointF at) { crop_->MouseMove(at); };
    c.box->mouseUp = [this](Qt::MouseButton button, QPointF at) { crop_->MouseUp(button, at); };
    const char* names[9] = {"DragSurface", "GrabTop",      "GrabBottom",      "GrabLeft",        "GrabRight",
                            "GrabTopLeft", "GrabTopRight", "GrabBottomLeft", "GrabBottomRight"};
    // The order of the names is fixed: lblDragSurface and the lblGrab accessors below pick their
    // label by its index in this array.
    for (size_t i = 0; i < c.sizerLabels.size(); ++i) {
        c.sizerLabels[i] = new QLabel(c.box);
        c.sizerLabels[i]->setObjectName(names[i]);
        c.sizerLabels[i]->hide();
    }
    c.lblDragRect = new QLabel(c.box);
    c.lblDragRect->setObjectName("lblDragRect");
    c.lblDragRect->setText(QString());
    // The label lies right under the pointer while the rectangle is moved; mouse events must pass
    // through it to the box, which handles the move and the drop.
    c.lblDragRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.lblDragRect->setStyleSheet("background: transparent; border: 1px dashed rgb(255, 255, 0);");
    c.lblDragRect->hide();
    c.timerDragRect.setInterval(50);
    // One shot per press: StartRectDrag starts it, and a release before the 50 ms are over stops
    // it, so a quick click never holds the pointer.
    c.timerDragRect.setSingleShot(true);
    c.timerDragRect.stop();
    connect(&c.timerDragRect, &QTimer::timeout, this, [this] { crop_->ClipCursorToImage(); });
}

void ctlPictureTool::SetUpCropSizer()
{
    Crop& c = *crop_;
    // The sizing frame on the thumbnail: thin outline, small grabbers, 24 pixels at least,
    // free aspect, in the outline colour.
    c.outlineColor = ColourValue(255, 255, 0);
    c.box->shpCropper->SetBorderColor(ColorFromValue(c.outlineColor));
    // Reset before the sizer is tied to this panel as its host, so that the shapes it asks for
    // through NextShape count from 1, as the paint loop expects.
    outlineShapesMade_ = 0;
    c.objCropSizer = std::make_unique<clsVLSizer>();
    c.objCropSizer->SetControls(*this, c.box, &c.timerSizer);
    c.objCropSizer->SetShapeParams(2, 1, 8, kMinCrop, false);
    c.objCropSizer->SetColor(c.outlineColor);
    // The sizer reports its final rectangle in thumbnail pixels; Crop::ReSizeDone turns it into
    // source pixels and applies it.
    connect(c.objCropSizer.get(), &clsVLSizer::ReSizeDone, this,
            [this](int32_t l, int32_t t, int32_t w, int32_t h) { crop_->ReSizeDone(l, t, w, h); });
}

QLabel* ctlPictureTool::lblDragSurface() { return crop_->sizerLabels[0]; }
QLabel* ctlPictureTool::lblGrabTop() { return crop_->sizerLabels[1]; }
QLabel* ctlPictureTool::lblGrabBottom() { return crop_->sizerLabels[2]; }
QLabel* ctlPictureTool::lblGrabLeft() { return crop_->sizerLabels[3]; }
QLabel* ctlPictureTool::lblGrabRight() { return crop_->sizerLabels[4]; }
QLabel* ctlPictureTool::lblGrabTopLeft() { return crop_->sizerLabels[5]; }
QLabel* ctlPictureTool::lblGrabTopRight() { return crop_->sizerLabels[6]; }
QLabel* ctlPictureTool::lblGrabBottomLeft() { return crop_->sizerLabels[7]; }
QLabel* ctlPictureTool::lblGrabBottomRight() { return crop_->sizerLabels[8]; }

clsVLSizer& ctlPictureTool::objCropSizer() const { return *crop_->objCropSizer; }
QLabel* ctlPictureTool::lblDragRect() const { return crop_->lblDragRect; }
const SizerShape& ctlPictureTool::shpCropper() const { return *crop_->box->shpCropper; }
double ctlPictureTool::WidgetScale() const { return crop_->widgetScale; }
int32_t ctlPictureTool::WidgetWidth() const { return crop_->widgetWidth; }
int32_t ctlPictureTool::WidgetHeight() const { return crop_->widgetHeight; }
int32_t ctlPictureTool::CropStep() const { return crop_->cropStep; }
bool ctlPictureTool::BandDrawing() const { return crop_->bandDrawing; }
clsPushButtonText& ctlPictureTool::pbutJump() const { return *crop_->pbutJump; }

QImage ctlPictureTool::ThumbnailLayer() const
{
    return crop_->box->layer;
}

// ---- the thumbnail ----

void ctlPictureTool::RenderImage()
{
    Traced("psfrmPictureTool.RenderImage", [&] {
        Crop& c = *crop_;
        CropThumbnailBox& box = *c.box;
        // Leaving here keeps the scale and widget size of the last picture shown, so they mean
        // something only while the box is visible. It also keeps unusable pictures away from the
        // divisions below.
        if (!c.Usable() || !ImageClip()->SourceImageUsable()) {
            box.hide();
            return;
        }
        const int32_t w = c.W(), h = c.H();
        // Fits the whole picture into the box and centres it along the side with room to spare. A
        // picture of 3000 x 4000 takes the full height: scale 284 / 4000 = 0.071, width 213, left
        // (368 - 213) / 2 + 16 = 93.5, cut to 93. One of 4000 x 3000 takes the full width: scale
        // 0.092, height 276, top 190.
        if (double(w) / double(h) < c.boxAspect) {
            c.widgetHeight = kBoxHeight;
            c.widgetScale = double(kBoxHeight) / h;
            c.widgetWidth = RoundToLong(w * c.widgetScale);
            box.setGeometry(int32_t((kBoxWidth - c.widgetWidth) / 2.0 + kBoxLeft), kBoxTop, c.widgetWidth,
                            kBoxHeight);
        } else {
            c.widgetWidth = kBoxWidth;
            c.widgetScale = double(kBoxWidth) / w;
            c.widgetHeight = RoundToLong(h * c.widgetScale);
            box.setGeometry(kBoxLeft, int32_t((kBoxHeight - c.widgetHeight) / 2.0 + kBoxTop), kBoxWidth,
                            c.widgetHeight);
        }
        box.ClearLayer();

        QImage processed = ImageClip()->ProceessedBitmap();
        // Without caching, the model's bitmap is dropped at once to save memory. The local QImage
        // shares the pixel data by reference count, so it stays valid for the thumbnail.
        if (!gUniqueInfo.CacheProcessedImage())
            ImageClip()->DeleteProcessedBitmap();
        if (processed.isNull()) {
            // The picture failed while being prepared (the model has told the user).
            box.hide();
            return;
        }
        {
            ImgX thumbnail;
            gdi::DeviceContext dc(processed);
            // The processed bitmap may be smaller than the source size, so the copied area is
            // limited to what both have.
            thumbnail.Import().FromDeviceContext(&dc, 0, 0, std::min(w, processed.width()),
                                                 std::min(h, processed.height()));
            thumbnail.Effects().Resize(c.widgetWidth, c.widgetHeight, true, -1);
            box.picture = thumbnail.Export().ToPicture()->image();
        }

        // Without a crop there is no frame, and the cut-out outline spans the whole thumbnail.
        // With a crop, ShowCroppingWidget places the frame and draws the outline inside it.
        if (!ImageClip()->IsCropped()) {
            c.objCropSizer->DeActivate();
            box.shpCropper->SetVisible(false);
            if (ImageClip()->ShapeNumber() >= 1)
                c.DrawOutlineOverThumbnail();
        } else {
            ShowCroppingWidget();
        }
        box.update();
        box.show();
    });
}

// ---- the frame and the outline ----

void ctlPictureTool::ShowCroppingWidget()
{
    Traced("psfrmPictureTool.ShowCroppingWidget", [&] {
        Crop& c = *crop_;
        // The same shape serves as the rubber band, so it is hidden before the sizer's frame takes
        // over.
        c.box->shpCropper->SetVisible(false);
        if (ImageClip() && ImageClip()->IsCropped()) {
            const double s = c.widgetScale;
            // Both crop ends are inclusive, so a span is right - left + 1. Columns 500 to 1499 at
            // scale 0.092 give left 46 and width 1000 * 0.092 = 92.
            c.objCropSizer->PlaceAllShapes(RoundToLong(cropColLeft_ * s), RoundToLong(cropRowTop_ * s),
                                           RoundToLong((cropColRight_ - cropColLeft_ + 1) * s),
                                           RoundToLong((cropRowBottom_ - cropRowTop_ + 1) * s));
            c.objCropSizer->PlaceAllGrabbers();
            c.objCropSizer->Activate();
            // Comes after PlaceAllShapes, because the outline is drawn into the rectangle the
            // sizer holds at that moment.
            c.SyncCutoutToCropperWidget();
        } else {
            c.objCropSizer->DeActivate();
        }
    });
}

void ctlPictureTool::Crop::SyncCutoutToCropperWidget()
{
    Traced("psfrmPictureTool.SyncCutoutToCropperWidget", [&] {
        if (!Clip())
            return;
        box->ClearLayer();
        if (Clip()->ShapeNumber() >= 1) {
            DrawOutline(objCropSizer->Left(), objCropSizer->Top(), objCropSizer->Width(), objCropSizer->Height());
            box->update();
        }
    });
}

// The common end of each crop change here: the caller first writes the four crop members in source
// pixels, then calls this to store them in the picture and refresh page, size display and outline.
// It needs a bound picture. Pass showFrame as false when the sizer's frame already stands where it
// should, as after a resize.
void ctlPictureTool::ApplyCropRect(bool showFrame)
{
    Crop& c = *crop_;
    clsImageClip& clip = *ImageClip();
    // The model takes position and size, while the members hold inclusive ends, hence the + 1.
    clip.AdjustCropping(cropColLeft_, cropRowTop_, cropColRight_ - cropColLeft_ + 1, cropRowBottom_ - cropRowTop_ + 1);
    clip.CreateViewingImage();
    RedrawPage();
    // The model may have clamped the rectangle: the members follow what it stored.
    ReadCropFromPicture();
    if (showFrame)
        ShowCroppingWidget();
    NotifySizeChange();
    // Three cases for the outline: an uncropped picture gets it over the whole thumbnail; a
    // cropped one with showFrame already got it from ShowCroppingWidget; otherwise it is redrawn
    // in the sizer's present rectangle.
    if (clip.ShapeNumber() >= 1) {
        if (!clip.IsCropped()) {
            c.box->ClearLayer();
            c.DrawOutlineOverThumbnail();
        } else if (!showFrame) {
            c.box->ClearLayer();
            c.DrawOutline(c.objCropSizer->Left(), c.objCropSizer->Top(), c.objCropSizer->Width(),
                          c.objCropSizer->Height());
        }
        c.box->update();
    } else {
        c.box->ClearLayer();
    }
}

// ---- the mouse on the thumbnail ----

void ctlPictureTool::Crop::SetCropFromBox(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Thumbnail to source pixels. The right and bottom ends are inclusive, so 1 is taken off
    // before dividing: left 92 and width 184 at scale 0.092 give columns 1000 to 2989 (275 / 0.092
    // = 2989.1).
    const double s = widgetScale;
    p.cropColLeft_ = RoundToLong(left / s);
    p.cropColRight_ = RoundToLong((left + width - 1) / s);
    p.cropRowTop_ = RoundToLong(top / s);
    p.cropRowBottom_ = RoundToLong((top + height - 1) / s);
}

void ctlPictureTool::Crop::ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (!Usable())
        return;
    SetCropFromBox(left, top, width, height);
    SyncCutoutToCropperWidget();
    p.ApplyCropRect(false);
}

// A left press starts one of two gestures: inside the frame of a cropped picture it moves the
// rectangle, anywhere else it draws a new band. MouseMove and MouseUp tell them apart by
// rectDragging and bandDrawing.
void ctlPictureTool::Crop::MouseDown(Qt::MouseButton button, QPointF at)
{
    p.Command("pbxImage_MouseDown", [&] {
        if (button != Qt::LeftButton || !Usable())
            return;
        objCropSizer->DeActivate();
        // Read after DeActivate: the code relies on the sizer keeping its rectangle while
        // inactive, both here and in StartRectDrag.
        const double fl = objCropSizer->Left(), ft = objCropSizer->Top();
        if (Clip()->IsCropped() && fl <= at.x() && at.x() <= fl + objCropSizer->Width() - 1 && ft <= at.y() &&
            at.y() <= ft + objCropSizer->Height() - 1) {
            StartRectDrag(at);
            return;
        }
        bandDrawing = true;
        // The anchor stays at the press point while bandX and bandY follow the pointer, so the
        // band can grow in any direction.
        bandAnchorX = bandX = RoundToLong(at.x());
        bandAnchorY = bandY = RoundToLong(at.y());
        box->shpCropper->Move(at.x(), at.y());
        box->shpCropper->Resize(1, 1);
        box->shpCropper->SetVisible(true);
    });
}

void ctlPictureTool::Crop::MouseMove(QPointF at)
{
    p.Command("pbxImage_MouseMove", [&] {
        if (rectDragging) {
            MoveDragRect(at.toPoint());
            return;
        }
        // No rectangle is being moved, so a pointer hold that is still set is ended before going
        // on.
        if (gCursorClipped)
            ReleaseCursorClip();
        if (!bandDrawing)
            return;
        SizerShape& band = *box->shpCropper;
        band.SetVisible(true);
        // Held to the last thumbnail pixel on the right and bottom only; above or left of the box
        // the values go negative.
        bandY = std::min(RoundToLong(at.y()), widgetHeight - 1);
        bandX = std::min(RoundToLong(at.x()), widgetWidth - 1);
        band.Move(std::min(bandAnchorX, bandX), std::min(bandAnchorY, bandY));
        // Both end pixels belong to the band, so a pointer still on the anchor gives 1 x 1.
        band.Resize(std::abs(bandX - bandAnchorX) + 1, std::abs(bandY - bandAnchorY) + 1);
    });
}

void ctlPictureTool::Crop::MouseUp(Qt::MouseButton button, QPointF at)
{
    p.Command("pbxImage_MouseUp", [&] {
        if (rectDragging && button == Qt::LeftButton) {
            // The drop: on the thumbnail (or the moving rectangle on it) it moves the crop;
            // elsewhere it changes nothing and the frame comes back.
            rectDragging = false;
            timerDragRect.stop();
            // While the pointer is held, the drop point is held too, so it counts as on the
            // thumbnail even if the pointer slipped out. In the first 50 ms there is no hold, and
            // a release outside cancels the move.
            const QPoint held = gCursorClipped ? HeldInside(at.toPoint()) : at.toPoint();
            if (box->rect().contains(held)) {
                DropCropRect(held.x(), held.y());
            } else {
                lblDragRect->hide();
                p.ShowCroppingWidget();
                ReleaseCursorClip();
            }
            return;
        }
        if (!bandDrawing)
            return;
        bandDrawing = false;
        bandY = std::min(RoundToLong(at.y()), widgetHeight - 1);
        bandX = std::min(RoundToLong(at.x()), widgetWidth - 1);
        // Both directions must be under the limit: 4 across and 4 down is a click and brings back
        // the former frame, 5 across and 0 down makes a crop.
        if (std::abs(bandX - bandAnchorX) < kBandClick && std::abs(bandY - bandAnchorY) < kBandClick) {
            p.ShowCroppingWidget();
            return;
        }
        const double s = widgetScale;
        p.cropColLeft_ = RoundToLong(std::min(bandAnchorX, bandX) / s);
        p.cropColRight_ = RoundToLong(std::max(bandAnchorX, bandX) / s);
        p.cropRowTop_ = RoundToLong(std::min(bandAnchorY, bandY) / s);
        p.cropRowBottom_ = RoundToLong(std::max(bandAnchorY, bandY) / s);
        // The rounded ends can lie outside the picture: one 100 pixels wide is enlarged by 3.68,
        // and a band ending at 367 gives 99.7, so column 100, where the last is 99. The limits are
        // therefore applied before the crop is stored.
        LimitCropSpan(p.cropColLeft_, p.cropColRight_, W());
        LimitCropSpan(p.cropRowTop_, p.cropRowBottom_, H());
        p.ApplyCropRect(true);
    });
}

void ctlPictureTool::Crop::StartRectDrag(QPointF at)
{
    grabX = RoundToLong(at.x());
    grabY = RoundToLong(at.y());
    // Position and size at the press. The moves and the drop are both worked out from this and the
    // grab point, so no rounding adds up along the way.
    dragFrom = QRect(objCropSizer->Left(), objCropSizer->Top(), objCropSizer->Width(), objCropSizer->Height());
    lblDragRect->setGeometry(dragFrom);
    lblDragRect->show();
    lblDragRect->raise();
    rectDragging = true;
    timerDragRect.start();
}

QPoint ctlPictureTool::Crop::HeldInside(QPoint at) const
{
    // In a box 368 wide, x is held from 1 to 367. The inner max keeps the upper bound from falling
    // below 1, since std::clamp requires ordered bounds.
    return QPoint(std::clamp(at.x(), 1, std::max(1, box->width() - 1)),
                  std::clamp(at.y(), 1, std::max(1, box->height() - 1)));
}

void ctlPictureTool::Crop::MoveDragRect(QPoint at)
{
    if (gCursorClipped) {
        const QPoint held = HeldInside(at);
        // The real pointer is put back only when it left the held area; the rectangle then follows
        // the held position.
        if (held != at)
            QCursor::setPos(box->mapToGlobal(held));
        at = held;
    }
    lblDragRect->move(dragFrom.left() + at.x() - grabX, dragFrom.top() + at.y() - grabY);
}

// The clip itself is emulated, as for the sizing handles: while the flag is set the pointer
// is held inside the thumbnail until the drop.
void ctlPictureTool::Crop::ClipCursorToImage()
{
    timerDragRect.stop();
    // The flag is set only if the move is still going on, as nothing would end the hold after a
    // finished drop.
    if (rectDragging)
        gCursorClipped = true;
}

void ctlPictureTool::Crop::DropCropRect(int32_t x, int32_t y)
{
    p.Command("lblDragRect_DragDrop", [&] {
        lblDragRect->hide();
        const int32_t innerWidth = box->width(), innerHeight = box->height();
        // The rectangle moves by the pointer's travel and is pushed back inside without changing
        // size. With left 92, width 184, grabbed at 150 and dropped at 300, left becomes 242; 242
        // + 184 passes 368, so left ends at 184.
        int32_t left = dragFrom.left() + (x - grabX);
        if (left < 0)
            left = 0;
        else if (innerWidth < left + dragFrom.width())
            left = innerWidth - dragFrom.width();
        int32_t top = dragFrom.top() + (y - grabY);
        if (top < 0)
            top = 0;
        else if (innerHeight < top + dragFrom.height())
            top = innerHeight - dragFrom.height();
        SetCropFromBox(left, top, dragFrom.width(), dragFrom.height());
        p.ApplyCropRect(true);
        // MouseUp ends the hold itself only for a drop outside the thumbnail, so this path must do
        // it here.
        ReleaseCursorClip();
    });
}

