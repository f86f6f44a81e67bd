#pragma once
// The button controls: skinned buttons that are small windows of their own. Each paints
// the face of its display state (1 ready, 2 depressed, 3 grey) in its paint event and
// raises Click at once from its click catcher; no click host, no saved background.
//
//   ctlPushButton        a picture button with its own faces
//   ctlPushButtonText    a text over a shared face
//   ctlPushButtonColor   a picture button with a colour swatch
//   ctlPushButtonShape   an outline shape over a shared face
//
// ButtonSetup takes the top before the left, in pixels of the container. A tool tip the
// container gives the control before set-up is handed to the click catcher.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/FaceBytes.h"

class ClickCatcher;
class QLabel;
class clsButtonFace;
namespace gdi { class DeviceContext; }

class ctlButtonBase : public QWidget {
    Q_OBJECT
public:
    ~ctlButtonBase() override;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);
    void DisplayImgUp() { SetDisplay(FaceState::Ready); }
    FaceState DisplayState() const { return state_; }
    ClickCatcher* Catcher() const { return catcher_; }
    // The base name of the faces the control shows (empty for a face handed in).
    const std::string& FaceName() const { return faceName_; }

Q_SIGNALS:
    void Click();

protected:
    explicit ctlButtonBase(QWidget* parent);
    // Sizes the click catcher and the control to the face and places the control.
    void Place(int32_t top, int32_t left, int32_t width, int32_t height);
    void CopyToolTip();
    void SetDisplay(FaceState state);
    // Clears the enabled flag and enables: the ready face.
    void EnableAfterSetUp();

    virtual bool ReadyToPaint() const { return setUp_; }
    virtual const QImage& FaceImage(FaceState state) const = 0;
    // Draws the face of the display state; the shape button composes more on it.
    virtual void PaintFace(gdi::DeviceContext& dc);
    void paintEvent(QPaintEvent* event) override;

    ClickCatcher* catcher_;
    std::string faceName_;
    FaceState state_ = FaceState::None;
    bool enabled_ = false;
    bool setUp_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

class ctlPushButton : public ctlButtonBase {
public:
    explicit ctlPushButton(QWidget* parent = nullptr) : ctlButtonBase(parent) {}
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension);

protected:
    const QImage& FaceImage(FaceState state) const override;
    FaceBytes faces_;
};

class ctlPushButtonText : public ctlButtonBase {
public:
    explicit ctlPushButtonText(QWidget* parent = nullptr);
    void ButtonSetup(int32_t top, int32_t left, std::shared_ptr<clsButtonFace> face, const std::string& text,
                     int32_t textTopOffset);

    std::string TextContent() const;
    void SetTextContent(const std::string& text);
    // 0 left, 1 right, 2 centre.
    int32_t Alignment() const;
    void SetAlignment(int32_t value);
    // An inset from both sides: the text label starts at value and is face width - 2 x value wide.
    int32_t TextLeft() const;
    void SetTextLeft(int32_t value);
    QLabel* TextLabel() const { return text_; }

protected:
    const QImage& FaceImage(FaceState state) const override;
    std::shared_ptr<clsButtonFace> face_;
    QLabel* text_;
};

class ctlPushButtonColor : public ctlButtonBase {
public:
    explicit ctlPushButtonColor(QWidget* parent = nullptr);
    // swatchColor is a colour value (red + 256 x green + 65536 x blue); the swatch
    // rectangle is in pixels of the control.
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension,
                     int32_t swatchColor, int32_t swatchLeft, int32_t swatchTop, int32_t swatchWidth,
                     int32_t swatchHeight, bool swatchVisible);

    // Opaque swatch: shown; transparent: the colour is kept but not shown.
    bool SwatchVisible() const { return swatchVisible_; }
    void SetSwatchVisible(bool value);
    int32_t SwatchColor() const { return swatchColor_; }
    void SetSwatchColor(int32_t color);
    // Disabled, the swatch and the click catcher are hidden as well.
    void SetEnabled(bool value) override;
    QLabel* Swatch() const { return swatch_; }

protected:
    bool ReadyToPaint() const override { return state_ != FaceState::None; }
    const QImage& FaceImage(FaceState state) const override;
    void ShowSwatch();
    FaceBytes faces_;
    QLabel* swatch_;
    int32_t swatchColor_ = 0x0000FF;
    bool swatchVisible_ = true;
};

class ctlPushButtonShape : public ctlButtonBase {
public:
    explicit ctlPushButtonShape(QWidget* parent = nullptr) : ctlButtonBase(parent) {}
    // margin: the inset of the shape box from every edge of the face.
    void ButtonSetup(int32_t top, int32_t left, int32_t margin, std::shared_ptr<clsButtonFace> face);

    int32_t ShapeNumber() const { return shapeNumber_; }
    void SetShapeNumber(int32_t value);
    int32_t ShapeColor() const { return shapeColor_; }
    void SetShapeColor(int32_t value);

protected:
    const QImage& FaceImage(FaceState state) const override;
    void PaintFace(gdi::DeviceContext& dc) override;
    std::shared_ptr<clsButtonFace> face_;
    int32_t margin_ = 0;
    int32_t shapeNumber_ = 0;
    int32_t shapeColor_ = 0;
};
