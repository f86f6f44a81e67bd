#pragma once
// How the skinned popup menus look: the font item texts are measured in, the row height and
// gap, four margins, four colours and, when graphics are on, the ten program pictures every
// menu composes its frame, background and highlight strips from. Menus share one style;
// they read its pictures only while they are laid out, so the owner may release them after.
//
// Colours are single values red + 256 x green + 65536 x blue. Setters only store.

#include <cstdint>
#include <memory>
#include <string>

#include "output/clsVLFont.h"
#include "platform/Picture.h"

class clsPopupStyle {
public:
    clsPopupStyle() = default;

    const PictureRef& BottomImage() const { return bottom_; }
    const PictureRef& TopImage() const { return top_; }
    const PictureRef& RightImage() const { return right_; }
    const PictureRef& LeftImage() const { return left_; }
    const PictureRef& BottomRightImage() const { return bottomRight_; }
    const PictureRef& BottomLeftImage() const { return bottomLeft_; }
    const PictureRef& TopRightImage() const { return topRight_; }
    const PictureRef& TopLeftImage() const { return topLeft_; }
    const PictureRef& HilightImage() const { return hilight_; }
    const PictureRef& BackgroundImage() const { return background_; }

    void FlyoutSpace(int32_t v) { flyoutSpace_ = v; }
    int32_t FlyoutSpace() const { return flyoutSpace_; }
    void ItemSpace(int32_t v) { itemSpace_ = v; }
    int32_t ItemSpace() const { return itemSpace_; }
    void LeftMargin(int32_t v) { leftMargin_ = v; }
    int32_t LeftMargin() const { return leftMargin_; }
    void RightMargin(int32_t v) { rightMargin_ = v; }
    int32_t RightMargin() const { return rightMargin_; }
    void TopMargin(int32_t v) { topMargin_ = v; }
    int32_t TopMargin() const { return topMargin_; }
    void BottomMargin(int32_t v) { bottomMargin_ = v; }
    int32_t BottomMargin() const { return bottomMargin_; }
    void ReversedBackColor(int32_t v) { reversedBack_ = v; }
    int32_t ReversedBackColor() const { return reversedBack_; }
    void ReversedTextColor(int32_t v) { reversedText_ = v; }
    int32_t ReversedTextColor() const { return reversedText_; }
    void NormalTextColor(int32_t v) { normalText_ = v; }
    int32_t NormalTextColor() const { return normalText_; }
    clsVLFont& ItemFont() { return itemFont_; }
    const clsVLFont& ItemFont() const { return itemFont_; }
    int32_t NormalBackColor() const { return normalBack_; }
    void NormalBackColor(int32_t v) { normalBack_ = v; }
    int32_t ItemHeight() const { return itemHeight_; }
    void ItemHeight(int32_t v) { itemHeight_ = v; }

    // Graphics on, and the ten pictures loaded afresh. A missing picture ends the program
    // with the program-graphics message.
    void SetGraphics();
    bool UseGraphics() const { return useGraphics_; }
    // The pictures are let go; the graphics flag stays.
    void ClearGraphics();

private:
    void LoadProgramGraphic(const std::string& fileName, PictureRef& picture);

    clsVLFont itemFont_;
    int32_t itemHeight_ = 0, itemSpace_ = 0, flyoutSpace_ = 0;
    int32_t leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
    int32_t normalBack_ = 0, normalText_ = 0, reversedBack_ = 0, reversedText_ = 0;
    bool useGraphics_ = false;
    PictureRef background_, hilight_, topLeft_, topRight_, bottomLeft_, bottomRight_, left_, right_, top_, bottom_;
};

// The program's one style, as the picture window makes it for its four menus: Arial 9,
// margins 13, 17, 16, 16, rows of 14 without gaps, light blue behind black text, white on
// dark blue highlighted, graphics loaded (release them with ClearGraphics once the menus
// are laid out).
std::shared_ptr<clsPopupStyle> MakeProgramPopupStyle();

// The colour value as Qt's colour.
class QColor;
QColor ColorFromValue(int32_t value);
