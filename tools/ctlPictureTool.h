#pragma once
// The picture panel: works on one picture at a time, the topmost selected picture of the
// page on the canvas, which the album model binds to it (SetImageClip) or takes away
// (ClearImageClip). It shows the picture's file and pixel size, sets its printed size in the
// current unit, its cut-out shape from a row of the recently used shapes or the shape picker,
// and its crop on a thumbnail of the whole picture (the crop widget, ctlPictureToolCrop.cpp,
// and the crop commands, PictureCropCommands.cpp). With no picture, or one whose file cannot be used, the panel's
// class buttons lie under the greyed cover and the shape buttons are disabled. The effects
// panel follows the binding of this panel.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/clsVLSizer.h"
#include "tools/ToolPanel.h"

class QImage;
class QLabel;
class QTimer;
class QWidget;
class clsButtonFace;
class clsByteArrayImage;
class clsImageClip;
class clsPushButton;
class clsPushButtonText;
class clsSourceImage;
class ctlMarkUnMark;
class ctlPushButton;
class ctlPushButtonShape;

class ctlPictureTool : public ToolPanel, public SizerHost {
    Q_OBJECT
public:
    explicit ctlPictureTool(QWidget* parent = nullptr);
    ~ctlPictureTool() override;

    // ---- frame ----
    void PseudoFormLoad() override;
    // Releases the shape faces and the shape picker's background; the tool window's unload.
    void PseudoFormUnLoad();
    // Size steps and unit captions of the current unit.
    void SetupUnits() override;

    // ---- binding and information ----
    // Binds the picture; the same picture again without force only moves the canvas's sizing
    // handles onto it.
    void SetImageClip(clsImageClip* clip, bool force);
    void ClearImageClip();
    // The bound picture; null when none.
    clsImageClip* ImageClip() const { return imageClip_.get(); }
    // The bound picture's source image while it is usable; else null.
    clsSourceImage* BoundSourceImage() const { return sourceImage_; }
    // Shows the bound picture's size again (after a unit change or a crop).
    void NotifySizeChange();
    void cpbuAdd_Click();

    // ---- size on the page ----
    // The canvas's sizing handles finished resizing the picture: its new width in twips.
    void ExternalSetWidth(double twips);
    void pbutWidth_Click();
    void pbutHeight_Click();
    void pbuWidthUpBig_Click();
    void pbuWidthDownBig_Click();
    void pbuWidthUpLittle_Click();
    void pbuWidthDownLittle_Click();
    void pbuHeightUpBig_Click();
    void pbuHeightDownBig_Click();
    void pbuHeightUpLittle_Click();
    void pbuHeightDownLittle_Click();

    // ---- size matching of the selected pictures (the align panel's buttons) ----
    void SynWidest();
    void SynThinnest();
    void SynTallest();
    void SynShortest();

    // ---- cut-out shapes ----
    void pbusShapeRect_Click();
    // index 1 to 6: pbusMRUShape01 to pbusMRUShape06.
    void pbusMRUShape_Click(int index);
    void pbutMoreShapes_Click();
    // The shape picker closed (a pick or a cancel); unloads it.
    void ShapePickComplete();
    // A new outline shape on the thumbnail for the crop sizing frame (shpUtility 1, 2, ...).
    SizerShape* NextShape() override;

    // ---- crop widget (ctlPictureToolCrop.cpp) and crop commands (PictureCropCommands.cpp) ----
    // Rebuilds the thumbnail and the frame or outline; hides it when nothing usable is bound.
    void RenderImage();
    // Trims the bound picture to the printable area of the page.
    void CropToPrintable();
    // The crop step typed in, one up or down; zoom in and out; the whole picture again.
    void pbutJump_Click();
    void pbuJumpUp_Click();
    void pbuJumpDown_Click();
    void pbuZoomIn_Click();
    void pbuZoomOut_Click();
    void pbuUnCrop_Click();
    // The edge buttons: one side of the crop out (not past the picture) or in (not below the
    // smallest crop; at the smallest crop nothing at all) by the crop step.
    void pbuLeftSideToLeft_Click();
    void pbuLeftSideToRight_Click();
    void pbuRightSideToLeft_Click();
    void pbuRightSideToRight_Click();
    void pbuTopSideUp_Click();
    void pbuTopSideDown_Click();
    void pbuBottomSideUp_Click();
    void pbuBottomSideDown_Click();
    QLabel* lblDragSurface() override;
    QLabel* lblGrabTop() override;
    QLabel* lblGrabBottom() override;
    QLabel* lblGrabLeft() override;
    QLabel* lblGrabRight() override;
    QLabel* lblGrabTopLeft() override;
    QLabel* lblGrabTopRight() override;
    QLabel* lblGrabBottomLeft() override;
    QLabel* lblGrabBottomRight() override;

    // ---- what tests and the other panels read ----
    QLabel* lblPictureInfo() const { return lblPictureInfo_; }
    QLabel* lblWidthUnit() const { return lblWidthUnit_; }
    QLabel* lblHeightUnit() const { return lblHeightUnit_; }
    clsPushButtonText& pbutWidth() const { return *pbutWidth_; }
    clsPushButtonText& pbutHeight() const { return *pbutHeight_; }
    // 0: pbusShapeRect, 1 to 6: pbusMRUShape01 to pbusMRUShape06.
    ctlPushButtonShape* ShapeButton(int index) const { return shapeButtons_.at(size_t(index)); }
    ctlPushButton* cpbuAdd() const { return cpbuAdd_; }
    ctlMarkUnMark* cMuM() const { return cMuM_; }
    double BigStep() const { return bigStep_; }
    double LittleStep() const { return littleStep_; }
    int32_t OutlineShapesMade() const { return outlineShapesMade_; }
    // A shape handed out by NextShape (1 up); null for others.
    SizerShape* shpUtility(int index) const;
    int32_t CropRowTop() const { return cropRowTop_; }
    int32_t CropRowBottom() const { return cropRowBottom_; }
    int32_t CropColLeft() const { return cropColLeft_; }
    int32_t CropColRight() const { return cropColRight_; }
    // The crop widget as the tests and the screen sheets read it (ctlPictureToolCrop.cpp).
    QWidget* pbxImage() const { return pbxImage_; }
    clsVLSizer& objCropSizer() const;
    QLabel* lblDragRect() const;
    const SizerShape& shpCropper() const;
    clsPushButtonText& pbutJump() const;
    // Thumbnail pixels per source pixel, and the thumbnail's size.
    double WidgetScale() const;
    int32_t WidgetWidth() const;
    int32_t WidgetHeight() const;
    // The crop step in source pixels (1 to 20).
    int32_t CropStep() const;
    // A rubber band is being drawn (from the press to the release).
    bool BandDrawing() const;
    // The drawing layer over the thumbnail (the cut-out outline), transparent elsewhere.
    QImage ThumbnailLayer() const;

protected:
    void EnableSubjectControls(bool enabled) override;

private:
    // ---- binding ----
    void ShowAllValues();
    void ShowPictureInfo();
    void ShowImageSize();
    // The crop members from the bound picture's crop (both ends inclusive).
    void ReadCropFromPicture();
    void ShowShapeButtons();

    // ---- size ----
    void SetWidth(double units);
    void SetHeight(double units);
    double TwipsPerUnit() const;
    // The four commands: the target once, then each selected picture that the test picks.
    enum class Match { Widest, Thinnest, Tallest, Shortest };
    void SynchroniseSizes(Match match);

    // ---- set-up ----
    void SetUpSizeControls();
    void SetUpShapeControls();

    // ---- crop widget (ctlPictureToolCrop.cpp) and crop commands (PictureCropCommands.cpp) ----
    // Load step 3: the thumbnail box and what lies on it, before the class buttons.
    void PrepareCropWidget();
    // Load steps 9 to 11: crop step, edge, zoom, uncrop and trim buttons, the sizing frame.
    void SetUpCropControls();
    // The sizing frame on the thumbnail, after the buttons.
    void SetUpCropSizer();
    void ShowCroppingWidget();
    void ApplyCropRect(bool showFrame);

    // Bound picture (kept alive while bound) and its usable source image.
    std::shared_ptr<clsImageClip> imageClip_;
    clsSourceImage* sourceImage_ = nullptr;
    bool initialising_ = false;

    ctlMarkUnMark* cMuM_;
    ctlPushButton* cpbuAdd_;
    QLabel* lblSelectPrompt_ = nullptr;
    QLabel* lblPictureInfo_ = nullptr;
    QLabel* lblWidthPrompt_ = nullptr;
    QLabel* lblWidthUnit_ = nullptr;
    QLabel* lblHeightPrompt_ = nullptr;
    QLabel* lblHeightUnit_ = nullptr;

    // The width's four steps, then the height's.
    std::vector<std::unique_ptr<clsPushButton>> sizeSteps_;
    std::unique_ptr<clsPushButtonText> pbutWidth_;
    std::unique_ptr<clsPushButtonText> pbutHeight_;
    double bigStep_ = 0.5;
    double littleStep_ = 0.1;
    std::string unitCaption_ = "inches";

    std::array<ctlPushButtonShape*, 7> shapeButtons_{};
    std::unique_ptr<clsPushButtonText> pbutMoreShapes_;
    std::shared_ptr<clsButtonFace> shapeFaceSmall_;
    std::shared_ptr<clsButtonFace> shapeFaceLarge_;
    std::unique_ptr<clsByteArrayImage> shapesDialogBackground_;
    int32_t outlineShapesMade_ = 0;
    std::vector<std::unique_ptr<SizerShape>> shpUtility_;

    // ---- crop state (tools/PictureCrop.h) ----
    int32_t cropRowTop_ = 0, cropRowBottom_ = 0, cropColLeft_ = 0, cropColRight_ = 0;
    // The thumbnail box; NextShape puts its shapes on it. Made by PrepareCropWidget.
    QWidget* pbxImage_ = nullptr;
    // Everything else of the crop widget and the crop commands; made by PrepareCropWidget.
    struct Crop;
    struct CropDeleter {
        void operator()(Crop* crop) const;
    };
    std::unique_ptr<Crop, CropDeleter> crop_;
};
