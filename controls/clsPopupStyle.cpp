/*
 * Fills a menu style with fonts, sizes, colours and pictures, and converts its packed colours for
 * Qt. MakeProgramPopupStyle stores the plain values and then loads the pictures through
 * SetGraphics, so the style it returns is ready for laying out menus.
 */
#include "controls/clsPopupStyle.h"

#include <QColor>

#include "frame/modCallStack.h"
#include "output/modUtilities.h"

void clsPopupStyle::SetGraphics()
{
    useGraphics_ = true;
    LoadProgramGraphic("MnuBackground.jpg", background_);
    LoadProgramGraphic("MnuHilight.jpg", hilight_);
    LoadProgramGraphic("MnuTopLeft.png", topLeft_);
    LoadProgramGraphic("MnuTopRight.png", topRight_);
    LoadProgramGraphic("MnuBottomLeft.png", bottomLeft_);
    LoadProgramGraphic("MnuBottomRight.png", bottomRight_);
    LoadProgramGraphic("MnuLeft.png", left_);
    LoadProgramGraphic("MnuRight.png", right_);
    LoadProgramGraphic("MnuTop.png", top_);
    LoadProgramGraphic("MnuBottom.png", bottom_);
}

void clsPopupStyle::ClearGraphics()
{
    // Only this style's references are dropped. UseGraphics still answers true, so menus must be
    // laid out before this call, or after SetGraphics has loaded the pictures again.
    for (PictureRef* p : {&background_, &hilight_, &topLeft_, &topRight_, &bottomLeft_, &bottomRight_, &left_,
                          &right_, &top_, &bottom_})
        p->reset();
}

void clsPopupStyle::LoadProgramGraphic(const std::string& fileName, PictureRef& picture)
{
    Traced("clsPopupStyle.LoadProgramGraphic", [&] { picture = LoadProgramPicture(fileName); });
}

QColor ColorFromValue(int32_t value)
{
    // Red sits in the lowest byte: 8388608 is 128 x 65536 and gives red 0, green 0, blue 128.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::shared_ptr<clsPopupStyle> MakeProgramPopupStyle()
{
    // The reverse of ColorFromValue, for parts from 0 to 255: 200, 200, 255 give 200 + 51200 +
    // 16711680 = 16763080.
    const auto rgb = [](int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; };
    auto style = std::make_shared<clsPopupStyle>();
    clsVLFont& font = style->ItemFont();
    font.Name("Arial");
    font.Size(9);
    font.Bold(false);
    font.Italic(false);
    style->TopMargin(13);
    style->BottomMargin(17);
    style->LeftMargin(16);
    style->RightMargin(16);
    style->ItemHeight(14);
    style->ItemSpace(0);
    style->FlyoutSpace(0);
    style->NormalBackColor(rgb(200, 200, 255));
    style->NormalTextColor(rgb(0, 0, 0));
    style->ReversedBackColor(rgb(0, 0, 128));
    style->ReversedTextColor(rgb(255, 255, 255));
    style->SetGraphics();
    return style;
}
