// The picture panel's crop widget and crop commands: the thumbnail of the bound picture's
// whole source image (as processed) in the box of 368 x 284 pixels at (16, 186), the crop
// rectangle on it as a sizing frame with eight grabbers, the cut-out outline, the rubber
// band, moving the rectangle, zoom, the crop step, the edge buttons, uncrop and the trim to
// the printable area. The crop is held in source pixels of the turned picture, both ends
// inclusive (cropRowTop_ .. cropRowBottom_, cropColLeft_ .. cropColRight_); every change is
// written to the picture at once (ApplyCropRect) and the page redrawn.
//
// Moving the rectangle is done without the system's drag and drop: a press inside the frame
// shows lblDragRect over it, the mouse grab of the press carries it with the pointer, and
// the release is the drop. 50 ms after the press the pointer is held inside the thumbnail
// as the canvas's sizing handles hold it (gCursorClipped), until the drop.

#include "tools/ctlPictureTool.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "controls/ClickCatcher.h"
#include "controls/clsPopupStyle.h"
#include "controls/clsPushButton.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/modShapes.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsWindowSize.h"
#include "output/modUtilities.h"
#include "platform/Picture.h"
#include "platform/gdi/DeviceContext.h"
#include "tools/ToolDialogs.h"

namespace {

// A side of the crop rectangle.
enum class Side { Left, Right, Top, Bottom };

// The box the thumbnail is fitted into, in panel pixels.
constexpr int32_t kBoxLeft = 16;
constexpr int32_t kBoxTop = 186;
constexpr int32_t kBoxWidth = 368;
constexpr int32_t kBoxHeight = 284;
// The smallest crop, in source pixels, across and down.
constexpr int32_t kMinCrop = 24;
constexpr int32_t kMaxCropStep = 20;
// A band that moved less than this across and down is a click.
constexpr int32_t kBandClick = 5;
// The trim to the printable area needs this much overlap (twips) across and down.
constexpr double kMinOverlapTwips = 100.0;
constexpr int32_t kMaxBottomPasses = 1000;

// The box edges of a crop rectangle: a negative start becomes 0, a start too near the end
// is pushed back so that the crop ends on the last pixel, and a crop shorter than the
// minimum is lengthened.
void LimitCropSpan(int32_t& first, int32_t& last, int32_t size)
{
    if (first < 0)
        first = 0;
    if (first > size - kMinCrop) {
        first = size - kMinCrop;
        last = size - 1;
    }
    if (last < first + kMinCrop - 1)
        last = first + kMinCrop - 1;
}

}  // namespace

// The thumbnail box (pbxImage): the thumbnail, the drawing layer of outlines over it, the
// rubber band and the sizing frame's shapes; its mouse events go to the panel.
class CropThumbnailBox : public QWidget {
public:
    explicit CropThumbnailBox(ctlPictureTool& owner) : QWidget(&owner), owner_(owner)
    {
        setObjectName("pbxImage");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The panel's handlers of a press, a move and a release (X and Y in thumbnail pixels).
    std::function<void(Qt::MouseButton, QPointF)> mouseDown, mouseUp;
    std::function<void(QPointF)> mouseMove;

    QImage picture;
    // The persistent drawing layer: transparent but for the outlines drawn on it.
    QImage layer;
    std::unique_ptr<SizerShape> shpCropper;

    void ClearLayer()
    {
        if (layer.size() != size())
            layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ctlPictureTool& owner_;
};

struct ctlPictureTool::Crop {
    explicit Crop(ctlPictureTool& panel) : p(panel) {}

    ctlPictureTool& p;
    CropThumbnailBox* box = nullptr;
    // DragSurface, GrabTop, GrabBottom, GrabLeft, GrabRight, GrabTopLeft, GrabTopRight,
    // GrabBottomLeft, GrabBottomRight.
    std::array<QLabel*, 9> sizerLabels{};
    QLabel* lblDragRect = nullptr;
    QTimer timerDragRect;
    QTimer timerSizer;
    std::unique_ptr<clsVLSizer> objCropSizer;

    double widgetScale = 1.0;
    int32_t widgetWidth = 0, widgetHeight = 0;
    int32_t bandAnchorX = 0, bandAnchorY = 0, bandX = 0, bandY = 0;
    bool bandDrawing = false;
    int32_t grabX = 0, grabY = 0;
    // The frame's box when the move started (lblDragRect's place before it follows the pointer).
    QRect dragFrom;
    bool rectDragging = false;
    int32_t outlineColor = 0;
    double boxAspect = double(kBoxWidth) / kBoxHeight;
    int32_t cropStep = 6;

    std::unique_ptr<clsPushButtonText> pbutJump;
    std::unique_ptr<clsPushButton> pbuJumpUp, pbuJumpDown;
    // pbuLeftSideToLeft, pbuLeftSideToRight, pbuRightSideToLeft, pbuRightSideToRight,
    // pbuTopSideUp, pbuTopSideDown, pbuBottomSideUp, pbuBottomSideDown.
    std::array<std::unique_ptr<clsPushButton>, 8> edgeButtons;
    std::unique_ptr<clsPushButton> pbuZoomIn, pbuZoomOut, pbuUnCrop, pbuCropToPrintable;

    clsImageClip* Clip() const { return p.ImageClip(); }
    bool Usable() const { return p.ImageClip() && p.BoundSourceImage(); }
    int32_t W() const { return p.BoundSourceImage()->PixelsWide(); }
    int32_t H() const { return p.BoundSourceImage()->PixelsHigh(); }

    // Draws the cut-out outline into the box on the drawing layer.
    void DrawOutline(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        gdi::DeviceContext dc(box->layer);
        VLDrawShape(Clip()->ShapeNumber(), dc, left, top, width, height, outlineColor, 2, false);
    }
    void DrawOutlineOverThumbnail() { DrawOutline(0, 0, box->width(), box->height()); }

    void SyncCutoutToCropperWidget();
    void SetCropFromBox(int32_t left, int32_t top, int32_t width, int32_t height);
    void ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height);
    void MouseDown(Qt::MouseButton button, QPointF at);
    void MouseMove(QPointF at);
    void MouseUp(Qt::MouseButton button, QPointF at);
    void StartRectDrag(QPointF at);
    void MoveDragRect(QPoint at);
    void ClipCursorToImage();
    // The pointer held where the clipped cursor would be: inside the thumbnail.
    QPoint HeldInside(QPoint at) const;
    void DropCropRect(int32_t x, int32_t y);
    void ZoomIn();
    void ZoomOut();
    void ShowCropStep();
    void StoreCropStep(int32_t step);
    void JumpClick();
    // An edge button: moves one side out (not past the picture) or in (not below the
    // smallest crop; at the smallest crop it does nothing at all) by the step, and applies.
    void MoveSide(Side side, bool outward);
    void UnCrop();
};

// ---- the thumbnail box ----

void CropThumbnailBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.drawImage(0, 0, picture);
    painter.drawImage(0, 0, layer);
    if (shpCropper)
        shpCropper->Paint(painter);
    for (int32_t k = 1; k <= owner_.OutlineShapesMade(); ++k)
        owner_.shpUtility(k)->Paint(painter);
}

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
    delete crop;
}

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
    for (size_t i = 0; i < c.sizerLabels.size(); ++i) {
        c.sizerLabels[i] = new QLabel(c.box);
        c.sizerLabels[i]->setObjectName(names[i]);
        c.sizerLabels[i]->hide();
    }
    c.lblDragRect = new QLabel(c.box);
    c.lblDragRect->setObjectName("lblDragRect");
    c.lblDragRect->setText(QString());
    c.lblDragRect->setAttribute(Qt::WA_TransparentForMouseEvents);
    c.lblDragRect->setStyleSheet("background: transparent; border: 1px dashed rgb(255, 255, 0);");
    c.lblDragRect->hide();
    c.timerDragRect.setInterval(50);
    c.timerDragRect.setSingleShot(true);
    c.timerDragRect.stop();
    connect(&c.timerDragRect, &QTimer::timeout, this, [this] { crop_->ClipCursorToImage(); });
}

void ctlPictureTool::SetUpCropControls()
{
    Crop& c = *crop_;
    c.boxAspect = double(kBoxWidth) / kBoxHeight;
    c.cropStep = gUniqueInfo.CropAdjustPixels();

    // The crop step, with its prompts on either side.
    MakeLabel("Adjust cropping by increments of:", 16, 479);
    c.pbutJump = MakeTextButton(473, 200, "PictureCroppingSetIncrement", std::to_string(c.cropStep),
                                "Choose how many pixels to adjust the cropping rectangle");
    c.pbuJumpUp = MakePushButton(473, 232, "PictureCroppingIncrementUp", "");
    c.pbuJumpDown = MakePushButton(486, 232, "PictureCroppingIncrementDown", "");
    MakeLabel("pixels", 254, 479);

    // The edge buttons in pairs, the one pointing left or up first, with the side's mark
    // between the two.
    struct EdgeButton {
        const char* face;
        const char* traceName;
        Side side;
        bool outward;
    };
    const EdgeButton edges[8] = {
        {"PictureLeftEdgeLeft", "psfrmPictureTool.pbuLeftSideToLeft_Click", Side::Left, true},
        {"PictureLeftEdgeRight", "psfrmPictureTool.pbuLeftSideToRight_Click", Side::Left, false},
        {"PictureRightEdgeLeft", "psfrmPictureTool.pbuRightSideToLeft_Click", Side::Right, false},
        {"PictureRightEdgeRight", "psfrmPictureTool.pbuRightSideToRight_Click", Side::Right, true},
        {"PictureTopEdgeUp", "psfrmPictureTool.pbuTopSideUp_Click", Side::Top, true},
        {"PictureTopEdgeDown", "psfrmPictureTool.pbuTopSideDown_Click", Side::Top, false},
        {"PictureBottomEdgeUp", "psfrmPictureTool.pbuBottomSideUp_Click", Side::Bottom, false},
        {"PictureBottomEdgeDown", "psfrmPictureTool.pbuBottomSideDown_Click", Side::Bottom, true},
    };
    const char* marks[4] = {"PictureMoveLeftEdge.png", "PictureMoveRightEdge.png", "PictureMoveTopEdge.png",
                            "PictureMoveBottomEdge.png"};
    for (size_t k = 0; k < 8; ++k) {
        const int32_t left = 16 + 62 * int32_t(k / 2) + (k % 2 ? 36 : 0);
        c.edgeButtons[k] = MakePushButton(503, left, edges[k].face, "");
        if (k % 2 == 0)
            PaintPicture(LoadProgramPicture(marks[k / 2])->image(), left + 22, 507);
        const EdgeButton edge = edges[k];
        connect(c.edgeButtons[k].get(), &ClassButton::Click, this, [this, edge] {
            Traced(edge.traceName, [&] { crop_->MoveSide(edge.side, edge.outward); });
        });
    }
    c.pbuZoomIn = MakePushButton(527, 16, "PictureZoomIn", "Move all four edges of the cropping rectangle inward");
    c.pbuZoomOut =
        MakePushButton(527, 52, "PictureZoomOut", "Move all four edges of the cropping rectangle outward");
    c.pbuUnCrop = MakePushButton(473, 296, "PictureRemoveCropping", "Show the entire picture");
    c.pbuCropToPrintable = MakePushButton(503, 296, "PictureCropToPrintable",
                                          "Crop out areas of the picture that are outside the printable area");
    RefreshMe();

    const auto on = [this](const std::unique_ptr<clsPushButton>& button, auto handler) {
        connect(button.get(), &ClassButton::Click, this, handler);
    };
    connect(c.pbutJump.get(), &ClassButton::Click, this, [this] { crop_->JumpClick(); });
    on(c.pbuJumpUp, [this] {
        Traced("psfrmPictureTool.pbuJumpUp_Click", [&] {
            if (crop_->cropStep < kMaxCropStep)
                crop_->StoreCropStep(crop_->cropStep + 1);
        });
    });
    on(c.pbuJumpDown, [this] {
        Traced("psfrmPictureTool.pbuJumpDown_Click", [&] {
            if (crop_->cropStep > 1)
                crop_->StoreCropStep(crop_->cropStep - 1);
        });
    });
    on(c.pbuZoomIn, [this] { Traced("psfrmPictureTool.pbuZoomIn_Click", [&] { crop_->ZoomIn(); }); });
    on(c.pbuZoomOut, [this] { Traced("psfrmPictureTool.pbuZoomOut_Click", [&] { crop_->ZoomOut(); }); });
    on(c.pbuUnCrop, [this] { Traced("psfrmPictureTool.pbuUnCrop_Click", [&] { crop_->UnCrop(); }); });
    on(c.pbuCropToPrintable, [this] { CropToPrintable(); });

    // The sizing frame on the thumbnail: thin outline, small grabbers, 24 pixels at least,
    // free aspect, in the outline colour.
    c.outlineColor = ColourValue(255, 255, 0);
    c.box->shpCropper->SetBorderColor(ColorFromValue(c.outlineColor));
    outlineShapesMade_ = 0;
    c.objCropSizer = std::make_unique<clsVLSizer>();
    c.objCropSizer->SetControls(*this, c.box, &c.timerSizer);
    c.objCropSizer->SetShapeParams(2, 1, 8, kMinCrop, false);
    c.objCropSizer->SetColor(c.outlineColor);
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
        if (!c.Usable() || !ImageClip()->SourceImageUsable()) {
            box.hide();
            return;
        }
        const int32_t w = c.W(), h = c.H();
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
            thumbnail.Import().FromDeviceContext(&dc, 0, 0, std::min(w, processed.width()),
                                                 std::min(h, processed.height()));
            thumbnail.Effects().Resize(c.widgetWidth, c.widgetHeight, true, -1);
            box.picture = thumbnail.Export().ToPicture()->image();
        }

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
        c.box->shpCropper->SetVisible(false);
        if (ImageClip() && ImageClip()->IsCropped()) {
            const double s = c.widgetScale;
            c.objCropSizer->PlaceAllShapes(RoundToLong(cropColLeft_ * s), RoundToLong(cropRowTop_ * s),
                                           RoundToLong((cropColRight_ - cropColLeft_ + 1) * s),
                                           RoundToLong((cropRowBottom_ - cropRowTop_ + 1) * s));
            c.objCropSizer->PlaceAllGrabbers();
            c.objCropSizer->Activate();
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

void ctlPictureTool::ApplyCropRect(bool showFrame)
{
    Crop& c = *crop_;
    clsImageClip& clip = *ImageClip();
    clip.AdjustCropping(cropColLeft_, cropRowTop_, cropColRight_ - cropColLeft_ + 1, cropRowBottom_ - cropRowTop_ + 1);
    clip.CreateViewingImage();
    GetWindowServices().pictureWindow.renderPage();
    // The model may have clamped the rectangle: the members follow what it stored.
    ReadCropFromPicture();
    if (showFrame)
        ShowCroppingWidget();
    NotifySizeChange();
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

void ctlPictureTool::Crop::MouseDown(Qt::MouseButton button, QPointF at)
{
    Traced("psfrmPictureTool.pbxImage_MouseDown", [&] {
        if (button != Qt::LeftButton || !Usable())
            return;
        objCropSizer->DeActivate();
        const double fl = objCropSizer->Left(), ft = objCropSizer->Top();
        if (Clip()->IsCropped() && fl <= at.x() && at.x() <= fl + objCropSizer->Width() - 1 && ft <= at.y() &&
            at.y() <= ft + objCropSizer->Height() - 1) {
            StartRectDrag(at);
            return;
        }
        bandDrawing = true;
        bandAnchorX = bandX = RoundToLong(at.x());
        bandAnchorY = bandY = RoundToLong(at.y());
        box->shpCropper->Move(at.x(), at.y());
        box->shpCropper->Resize(1, 1);
        box->shpCropper->SetVisible(true);
    });
}

void ctlPictureTool::Crop::MouseMove(QPointF at)
{
    Traced("psfrmPictureTool.pbxImage_MouseMove", [&] {
        if (rectDragging) {
            MoveDragRect(at.toPoint());
            return;
        }
        if (gCursorClipped)
            ReleaseCursorClip();
        if (!bandDrawing)
            return;
        SizerShape& band = *box->shpCropper;
        band.SetVisible(true);
        bandY = std::min(RoundToLong(at.y()), widgetHeight - 1);
        bandX = std::min(RoundToLong(at.x()), widgetWidth - 1);
        band.Move(std::min(bandAnchorX, bandX), std::min(bandAnchorY, bandY));
        band.Resize(std::abs(bandX - bandAnchorX) + 1, std::abs(bandY - bandAnchorY) + 1);
    });
}

void ctlPictureTool::Crop::MouseUp(Qt::MouseButton button, QPointF at)
{
    Traced("psfrmPictureTool.pbxImage_MouseUp", [&] {
        if (rectDragging && button == Qt::LeftButton) {
            // The drop: on the thumbnail (or the moving rectangle on it) it moves the crop;
            // elsewhere it changes nothing and the frame comes back.
            rectDragging = false;
            timerDragRect.stop();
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
        if (std::abs(bandX - bandAnchorX) < kBandClick && std::abs(bandY - bandAnchorY) < kBandClick) {
            p.ShowCroppingWidget();
            return;
        }
        const double s = widgetScale;
        p.cropColLeft_ = RoundToLong(std::min(bandAnchorX, bandX) / s);
        p.cropColRight_ = RoundToLong(std::max(bandAnchorX, bandX) / s);
        p.cropRowTop_ = RoundToLong(std::min(bandAnchorY, bandY) / s);
        p.cropRowBottom_ = RoundToLong(std::max(bandAnchorY, bandY) / s);
        LimitCropSpan(p.cropColLeft_, p.cropColRight_, W());
        LimitCropSpan(p.cropRowTop_, p.cropRowBottom_, H());
        p.ApplyCropRect(true);
    });
}

void ctlPictureTool::Crop::StartRectDrag(QPointF at)
{
    grabX = RoundToLong(at.x());
    grabY = RoundToLong(at.y());
    dragFrom = QRect(objCropSizer->Left(), objCropSizer->Top(), objCropSizer->Width(), objCropSizer->Height());
    lblDragRect->setGeometry(dragFrom);
    lblDragRect->show();
    lblDragRect->raise();
    rectDragging = true;
    timerDragRect.start();
}

QPoint ctlPictureTool::Crop::HeldInside(QPoint at) const
{
    return QPoint(std::clamp(at.x(), 1, std::max(1, box->width() - 1)),
                  std::clamp(at.y(), 1, std::max(1, box->height() - 1)));
}

void ctlPictureTool::Crop::MoveDragRect(QPoint at)
{
    if (gCursorClipped) {
        const QPoint held = HeldInside(at);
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
    if (rectDragging)
        gCursorClipped = true;
}

void ctlPictureTool::Crop::DropCropRect(int32_t x, int32_t y)
{
    Traced("psfrmPictureTool.lblDragRect_DragDrop", [&] {
        lblDragRect->hide();
        const int32_t innerWidth = box->width(), innerHeight = box->height();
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
        ReleaseCursorClip();
    });
}

// ---- zoom ----

void ctlPictureTool::Crop::ZoomIn()
{
    if (!Usable())
        return;
    const int32_t w = p.cropColRight_ - p.cropColLeft_ + 1, h = p.cropRowBottom_ - p.cropRowTop_ + 1;
    if (w <= kMinCrop && h <= kMinCrop)
        return;
    if (h > kMinCrop) {
        const int32_t d = std::min(h - kMinCrop, cropStep), half = RoundToLong(d / 2.0);
        p.cropRowTop_ += d - half;
        p.cropRowBottom_ -= half;
    }
    if (w > kMinCrop) {
        const int32_t d = std::min(w - kMinCrop, cropStep), half = RoundToLong(d / 2.0);
        p.cropColLeft_ += d - half;
        p.cropColRight_ -= half;
    }
    p.ApplyCropRect(true);
}

void ctlPictureTool::Crop::ZoomOut()
{
    if (!Usable() || !Clip()->IsCropped())
        return;
    const int32_t half = std::max(RoundToLong(cropStep / 2.0), 1);
    const int32_t rest = std::max(cropStep - half, 1);
    p.cropRowTop_ = std::max(p.cropRowTop_ - rest, 0);
    p.cropRowBottom_ = std::min(p.cropRowBottom_ + half, H() - 1);
    p.cropColLeft_ = std::max(p.cropColLeft_ - rest, 0);
    p.cropColRight_ = std::min(p.cropColRight_ + half, W() - 1);
    p.ApplyCropRect(true);
}

// ---- crop commands ----

void ctlPictureTool::Crop::ShowCropStep()
{
    pbutJump->SetTextContent(std::to_string(cropStep));
}

void ctlPictureTool::Crop::StoreCropStep(int32_t step)
{
    cropStep = step;
    gUniqueInfo.CropAdjustPixels(step);
    ShowCropStep();
}

void ctlPictureTool::Crop::JumpClick()
{
    Traced("psfrmPictureTool.pbutJump_Click", [&] {
        if (!Clip())
            return;
        const std::optional<int32_t> typed = GetToolDialogs().pixIncrement(cropStep);
        if (!typed)
            return;
        const int32_t step = std::clamp(*typed, 1, kMaxCropStep);
        if (step != cropStep)
            StoreCropStep(step);
    });
}

void ctlPictureTool::Crop::MoveSide(Side side, bool outward)
{
    if (!Usable())
        return;
    const bool first = side == Side::Left || side == Side::Top;
    const bool across = side == Side::Left || side == Side::Right;
    int32_t& end = across ? (first ? p.cropColLeft_ : p.cropColRight_) : (first ? p.cropRowTop_ : p.cropRowBottom_);
    const int32_t other = across ? (first ? p.cropColRight_ : p.cropColLeft_) : (first ? p.cropRowBottom_ : p.cropRowTop_);
    const int32_t size = across ? W() : H();
    // The outward direction of this side.
    const int32_t out = first ? -1 : 1;
    if (outward) {
        end = std::clamp(end + out * cropStep, 0, size - 1);
    } else {
        const int32_t span = std::abs(other - end) + 1;
        if (span <= kMinCrop)
            return;
        end = span >= cropStep + kMinCrop ? end - out * cropStep : other + out * (kMinCrop - 1);
    }
    p.ApplyCropRect(true);
}

void ctlPictureTool::Crop::UnCrop()
{
    if (!Usable())
        return;
    p.cropRowTop_ = 0;
    p.cropRowBottom_ = Clip()->SourcePixelsHigh() - 1;
    p.cropColLeft_ = 0;
    p.cropColRight_ = Clip()->SourcePixelsWide() - 1;
    p.ApplyCropRect(true);
}

// Trims the picture to the printable area: the parts hanging over the top, left, right and
// bottom margins (as the canvas shows them) are cut from the crop. Cutting the top or left
// keeps the rest where it was on the page; cutting the right or bottom keeps the top-left
// corner. A side that is 0 pixels on the canvas is not trimmed (there is no crop per pixel
// to take from it).
void ctlPictureTool::CropToPrintable()
{
    Traced("psfrmPictureTool.CropToPrintable", [&] {
        Crop& c = *crop_;
        if (!c.Usable())
            return;
        PictureWindowServices& pw = GetWindowServices().pictureWindow;
        const clsWindowSize* size = pw.currentSize();
        clsPage* page = pw.currentPage();
        if (!size || !page)
            return;
        clsImageClip& clip = *ImageClip();
        const bool portrait = page->IsPortrait();
        const double lm = gPrinterInfo->LeftMargin(portrait), tm = gPrinterInfo->TopMargin(portrait);
        const double printWidth = gPrinterInfo->PrintWidth(portrait), printHeight = gPrinterInfo->PrintHeight(portrait);
        const double rl = clip.RenderLeft(), rt = clip.RenderTop(), rw = clip.RenderWidth(), rh = clip.RenderHeight();
        if (!(rl + rw >= lm + kMinOverlapTwips && rl <= lm + printWidth - kMinOverlapTwips &&
              rt + rh >= tm + kMinOverlapTwips && rt <= tm + printHeight - kMinOverlapTwips)) {
            GetToolDialogs().beep();
            return;
        }
        const double xs = size->ScrPixPerPrnTwipX(), ys = size->ScrPixPerPrnTwipY();
        const int32_t leftBound = size->CanvasLeftPix(), rightBound = leftBound + size->CanvasWidthPix() - 1;
        const int32_t topBound = size->CanvasTopPix(), bottomBound = topBound + size->CanvasHeightPix() - 1;

        // Top.
        const int32_t hPix = RoundToLong(rh * ys), topPix = RoundToLong(rt * ys);
        if (hPix > 0 && topPix < topBound) {
            const double rowsPerPix = double(clip.CropHeight()) / hPix;
            clip.RenderTop(tm);
            cropRowTop_ += RoundToLong((topBound - topPix) * rowsPerPix);
            clip.CropTop(cropRowTop_);
        }
        // Left.
        int32_t wPix = RoundToLong(clip.RenderWidth() * xs);
        const int32_t leftPix = RoundToLong(clip.RenderLeft() * xs);
        if (wPix > 0 && leftPix < leftBound) {
            const double colsPerPix = double(clip.CropWidth()) / wPix;
            clip.RenderWidth(clip.RenderWidth() - (lm - clip.RenderLeft()));
            clip.RenderLeft(lm);
            cropColLeft_ += RoundToLong((leftBound - leftPix) * colsPerPix);
            clip.CropLeft(cropColLeft_);
        }
        // Right.
        wPix = RoundToLong(clip.RenderWidth() * xs);
        const int32_t rightPix = RoundToLong(clip.RenderLeft() * xs) + wPix - 1;
        if (wPix > 0 && rightPix > rightBound) {
            const double colsPerPix = double(clip.CropWidth()) / wPix;
            const int32_t d = rightPix - rightBound;
            cropColRight_ -= RoundToLong(d * colsPerPix);
            clip.CropWidth(cropColRight_ - cropColLeft_ + 1);
            clip.RenderWidth(clip.RenderWidth() - d / xs);
        }
        ApplyCropRect(false);
        // Bottom: each pass cuts the rows the overhang stands for and lets the printed
        // height follow, until the last row is inside. A pass that cuts nothing (an overhang
        // of half a row or less) would be repeated unchanged, so it ends the passes.
        for (int32_t pass = 0; pass < kMaxBottomPasses; ++pass) {
            QApplication::processEvents();
            const int32_t heightPix = RoundToLong(clip.RenderHeight() * ys);
            const int32_t bottomPix = RoundToLong(clip.RenderTop() * ys) + heightPix - 1;
            if (heightPix <= 0 || bottomPix <= bottomBound)
                break;
            const double rowsPerPix = double(clip.CropHeight()) / heightPix;
            const int32_t cut = RoundToLong((bottomPix - bottomBound) * rowsPerPix);
            if (cut == 0)
                break;
            cropRowBottom_ -= cut;
            clip.CropHeight(cropRowBottom_ - cropRowTop_ + 1);
        }
        LimitCropSpan(cropColLeft_, cropColRight_, c.W());
        LimitCropSpan(cropRowTop_, cropRowBottom_, c.H());
        ApplyCropRect(true);
    });
}
