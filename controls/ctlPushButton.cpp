/*
 * Paints picture buttons by display state. A ClickCatcher child covers each control; its press and
 * release go through SetDisplay, which stores the state and repaints, and paintEvent then gets the
 * matching image from the derived class through FaceImage. ButtonSetup has to run before a button
 * is used: it takes the face, sizes the control to it with Place and enables it. Text and colour
 * buttons lay a label over the face, while the shape button draws into the same picture.
 */
#include "controls/ctlPushButton.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include "controls/ClickCatcher.h"
#include "frame/modCallStack.h"
#include "imaging/modShapes.h"
#include "output/ProgramGlobals.h"
#include "output/clsButtonFace.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// The lowest byte is red, so 0x0000FF gives (255, 0, 0) and 0xFF0000 gives pure blue; the top byte
// is dropped.
QColor FromColorValue(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

const QImage& SharedFaceImage(const clsButtonFace& face, FaceState state)
{
    return state == FaceState::Depressed ? face.ImageDepressed()
           : state == FaceState::Grey    ? face.ImageGrey()
                                         : face.ImageReady();
}

} // namespace

// ---------------------------------------------------------------- ctlButtonBase

ctlButtonBase::ctlButtonBase(QWidget* parent) : QWidget(parent), catcher_(new ClickCatcher(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    catcher_->move(0, 0);
    connect(catcher_, &ClickCatcher::MouseDown, this, [this] { SetDisplay(FaceState::Depressed); });
    connect(catcher_, &ClickCatcher::MouseUp, this, [this] { SetDisplay(FaceState::Ready); });
    connect(catcher_, &ClickCatcher::Click, this, [this] { Q_EMIT Click(); });
}

ctlButtonBase::~ctlButtonBase() = default;

// Fills width_ and height_, from which the derived buttons work out their label and shape boxes,
// so it has to come before such layout. Each move sets one coordinate and keeps the other.
void ctlButtonBase::Place(int32_t top, int32_t left, int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
    catcher_->resize(width, height);
    resize(width, height);
    move(left, y());
    move(x(), top);
}

void ctlButtonBase::CopyToolTip()
{
    catcher_->setToolTip(toolTip());
}

// repaint() paints a visible control at once, without waiting for the event loop, so the new face
// shows even if a long handler follows.
void ctlButtonBase::SetDisplay(FaceState state)
{
    state_ = state;
    repaint();
}

// SetEnabled returns early when nothing changes, so on a second set-up of an enabled button it
// would do nothing; clearing the flag first forces the full change. The call is virtual, so the
// colour button also shows its child widgets again.
void ctlButtonBase::EnableAfterSetUp()
{
    enabled_ = false;
    SetEnabled(true);
}

// Only the catcher is disabled, which stops its mouse events; the control itself stays enabled for
// Qt. Before set-up the flag is already false, so SetEnabled(false) leaves state_ at None.
void ctlButtonBase::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    catcher_->setEnabled(value);
    SetDisplay(value ? FaceState::Ready : FaceState::Grey);
}

void ctlButtonBase::PaintFace(gdi::DeviceContext& dc)
{
    DrawFace(dc, FaceImage(state_), 0, 0);
}

void ctlButtonBase::paintEvent(QPaintEvent*)
{
    // Keeps FaceImage from using a shared face too early: face_ is null until ButtonSetup.
    if (!ReadyToPaint() || state_ == FaceState::None)
        return;
    QPainter painter(this);
    gdi::DeviceContext dc(painter);
    PaintFace(dc);
}

// ---------------------------------------------------------------- ctlPushButton

void ctlPushButton::ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension)
{
    Traced("ctlPushButton.ButtonSetup", [&] {
        faces_.Load(baseName, extension);
        faceName_ = baseName;
        Place(top, left, faces_.Width(), faces_.Height());
        CopyToolTip();
        // Set ahead of EnableAfterSetUp, whose repaint goes through ReadyToPaint.
        setUp_ = true;
        EnableAfterSetUp();
    });
}

const QImage& ctlPushButton::FaceImage(FaceState state) const
{
    return faces_.Of(state).image;
}

// ---------------------------------------------------------------- ctlPushButtonText

ctlPushButtonText::ctlPushButtonText(QWidget* parent) : ctlButtonBase(parent), text_(new QLabel(this))
{
    PrepareTextLabel(*text_);
    // The label was made after the catcher and so lies above it; raised, the catcher gets the
    // mouse again.
    catcher_->raise();
}

void ctlPushButtonText::ButtonSetup(int32_t top, int32_t left, std::shared_ptr<clsButtonFace> face,
                                    const std::string& text, int32_t textTopOffset)
{
    Traced("ctlPushButtonText.ButtonSetup", [&] {
        face_ = std::move(face);
        Place(top, left, face_->Width(), face_->Height());
        text_->setText(PlainLabelText(text));
        // With a face 24 pixels high and an offset of 4, the label starts at 4 and is 20 high,
        // ending at the bottom edge. A new set-up also undoes any SetTextLeft inset.
        text_->setGeometry(0, textTopOffset, width_, height_ - textTopOffset);
        CopyToolTip();
        EnableAfterSetUp();
        setUp_ = true;
    });
}

std::string ctlPushButtonText::TextContent() const
{
    return text_->text().toStdString();
}

void ctlPushButtonText::SetTextContent(const std::string& text)
{
    text_->setText(PlainLabelText(text));
}

int32_t ctlPushButtonText::Alignment() const
{
    return LabelAlignment(*text_);
}

void ctlPushButtonText::SetAlignment(int32_t value)
{
    SetLabelAlignment(*text_, value);
}

int32_t ctlPushButtonText::TextLeft() const
{
    return text_->x();
}

// On a face 100 wide, a value of 5 leaves a label 90 wide, so centred text stays centred on the
// button. The width comes from ButtonSetup, which has to run first.
void ctlPushButtonText::SetTextLeft(int32_t value)
{
    text_->setGeometry(value, text_->y(), width_ - 2 * value, text_->height());
}

const QImage& ctlPushButtonText::FaceImage(FaceState state) const
{
    return SharedFaceImage(*face_, state);
}

// ---------------------------------------------------------------- ctlPushButtonColor

ctlPushButtonColor::ctlPushButtonColor(QWidget* parent) : ctlButtonBase(parent), swatch_(new QLabel(this))
{
    swatch_->setText(QString());
    swatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShowSwatch();
    swatch_->show();
    catcher_->raise();
}

void ctlPushButtonColor::ButtonSetup(int32_t top, int32_t left, const std::string& baseName,
                                     const std::string& extension, int32_t swatchColor, int32_t swatchLeft,
                                     int32_t swatchTop, int32_t swatchWidth, int32_t swatchHeight, bool swatchVisible)
{
    Traced("ctlPushButtonColor.ButtonSetup", [&] {
        faces_.Load(baseName, extension);
        faceName_ = baseName;
        Place(top, left, faces_.Width(), faces_.Height());
        swatchColor_ = swatchColor;
        swatch_->setGeometry(swatchLeft, swatchTop, swatchWidth, swatchHeight);
        SetSwatchVisible(swatchVisible);
        CopyToolTip();
        EnableAfterSetUp();
    });
}

void ctlPushButtonColor::ShowSwatch()
{
    // Without the fill the label paints no background and the face shows through, while the
    // palette still holds the colour.
    swatch_->setAutoFillBackground(swatchVisible_);
    QPalette p = swatch_->palette();
    p.setColor(QPalette::Window, FromColorValue(swatchColor_));
    swatch_->setPalette(p);
    swatch_->update();
}

void ctlPushButtonColor::SetSwatchVisible(bool value)
{
    swatchVisible_ = value;
    ShowSwatch();
}

void ctlPushButtonColor::SetSwatchColor(int32_t color)
{
    swatchColor_ = color;
    ShowSwatch();
}

// Leaves enabled_ to the base, which would return early and skip the change of face if the flag
// were set here. Hiding the label does not touch swatchVisible_, so a transparent swatch is still
// transparent when enabled again.
void ctlPushButtonColor::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    catcher_->setVisible(value);
    swatch_->setVisible(value);
    ctlButtonBase::SetEnabled(value);
}

const QImage& ctlPushButtonColor::FaceImage(FaceState state) const
{
    return faces_.Of(state).image;
}

// ---------------------------------------------------------------- ctlPushButtonShape

void ctlPushButtonShape::ButtonSetup(int32_t top, int32_t left, int32_t margin, std::shared_ptr<clsButtonFace> face)
{
    Traced("ctlPushButtonShape.ButtonSetup", [&] {
        face_ = std::move(face);
        Place(top, left, face_->Width(), face_->Height());
        CopyToolTip();
        margin_ = margin;
        shapeColor_ = 0;
        shapeNumber_ = 0;
        EnableAfterSetUp();
        setUp_ = true;
    });
}

void ctlPushButtonShape::SetShapeNumber(int32_t value)
{
    if (value == shapeNumber_)
        return;
    shapeNumber_ = value;
    repaint();
}

void ctlPushButtonShape::SetShapeColor(int32_t value)
{
    if (value == shapeColor_)
        return;
    shapeColor_ = value;
    repaint();
}

const QImage& ctlPushButtonShape::FaceImage(FaceState state) const
{
    return SharedFaceImage(*face_, state);
}

void ctlPushButtonShape::PaintFace(gdi::DeviceContext& dc)
{
    // Composed off screen, then copied in one transfer.
    auto memory = gdi::DeviceContext::createMemory(width_, height_, &dc);
    // The face goes first, as it would cover the shape. On a 32 by 32 face with margin 4, the
    // shape box starts at (4, 4) and is 24 by 24.
    DrawFace(*memory, FaceImage(state_), 0, 0);
    // A disabled button keeps its shape, in grey on its grey face, so it never stands empty.
    VLDrawShape(shapeNumber_, *memory, margin_, margin_, width_ - 2 * margin_, height_ - 2 * margin_,
                enabled_ ? shapeColor_ : gColorGrey, 2, true);
    dc.bitBlt(0, 0, width_, height_, *memory, 0, 0, gdi::SRCCOPY);
}
