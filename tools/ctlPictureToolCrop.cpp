// The picture panel's crop widget and crop commands: the least version until they are built.
// The thumbnail box stays hidden and a crop change is written and shown on the page.

#include <QLabel>
#include <array>

#include "model/clsImageClip.h"
#include "output/WindowServices.h"
#include "tools/ctlPictureTool.h"

struct ctlPictureTool::Crop {
    std::array<QLabel*, 9> labels{};
};

void ctlPictureTool::CropDeleter::operator()(Crop* crop) const
{
    delete crop;
}

void ctlPictureTool::PrepareCropWidget()
{
    crop_.reset(new Crop);
    pbxImage_ = new QWidget(this);
    pbxImage_->setObjectName("pbxImage");
    pbxImage_->hide();
    for (QLabel*& label : crop_->labels) {
        label = new QLabel(pbxImage_);
        label->hide();
    }
}

void ctlPictureTool::SetUpCropControls()
{
    outlineShapesMade_ = 0;
}

void ctlPictureTool::RenderImage()
{
    if (pbxImage_)
        pbxImage_->hide();
}

void ctlPictureTool::ShowCroppingWidget() {}

void ctlPictureTool::ApplyCropRect(bool /*showFrame*/)
{
    if (!imageClip_)
        return;
    imageClip_->AdjustCropping(cropColLeft_, cropRowTop_, cropColRight_ - cropColLeft_ + 1,
                               cropRowBottom_ - cropRowTop_ + 1);
    imageClip_->CreateViewingImage();
    GetWindowServices().pictureWindow.renderPage();
    NotifySizeChange();
    ReadCropFromPicture();
    ShowImageSize();
}

void ctlPictureTool::CropToPrintable() {}

QLabel* ctlPictureTool::lblDragSurface() { return crop_->labels[0]; }
QLabel* ctlPictureTool::lblGrabTop() { return crop_->labels[1]; }
QLabel* ctlPictureTool::lblGrabBottom() { return crop_->labels[2]; }
QLabel* ctlPictureTool::lblGrabLeft() { return crop_->labels[3]; }
QLabel* ctlPictureTool::lblGrabRight() { return crop_->labels[4]; }
QLabel* ctlPictureTool::lblGrabTopLeft() { return crop_->labels[5]; }
QLabel* ctlPictureTool::lblGrabTopRight() { return crop_->labels[6]; }
QLabel* ctlPictureTool::lblGrabBottomLeft() { return crop_->labels[7]; }
QLabel* ctlPictureTool::lblGrabBottomRight() { return crop_->labels[8]; }
