/*
 * Loads and renames the two kinds of named caption style, each over its own table, and makes a
 * canvas font for showing a user style. Both Load methods set id_, make the row current and then
 * read name and format in one pass. They differ in the rules given to the base class and in the
 * InUse flag, which the user style alone reads.
 */
#include "model/clsCaptionStyle.h"

#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "frame/modCommon.h"
#include "model/clsCaptionStyleFixed.h"
#include "output/WindowServices.h"
#include "output/clsVLPrinter.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"

std::string MissingStyleName(int32_t id)
{
    return "Caption Style " + std::to_string(id) + " Name Missing";
}

clsCaptionStyle::clsCaptionStyle() : clsCaptionFormat(tblCaptionStyle, "clsCaptionStyle", Rules::User) {}

void clsCaptionStyle::Load(int32_t id)
{
    Traced("clsCaptionStyle.Load", [&] {
        id_ = id;
        GoToMe();
        name_ = ReadOrFill("Name", MissingStyleName(id)).toString();
        // No caption depends on a style's font, so nothing has to run after the font fields.
        LoadFormat([] {});
        inUse_ = ReadOrFill("InUse", false).toBool();
    });
}

void clsCaptionStyle::Name(const std::string& v) { Let("Name", name_, v); }
void clsCaptionStyle::InUse(bool v) { Let("InUse", inUse_, v); }

clsCaptionStyleFixed::clsCaptionStyleFixed()
    : clsCaptionFormat(tblCaptionStyleFixed, "clsCaptionStyleFixed", Rules::Default)
{
}

void clsCaptionStyleFixed::Load(int32_t id)
{
    Traced("clsCaptionStyleFixed.Load", [&] {
        id_ = id;
        GoToMe();
        name_ = ReadOrFill("Name", MissingStyleName(id)).toString();
        LoadFormat([] {});
    });
}

void clsCaptionStyleFixed::Name(const std::string& v) { Let("Name", name_, v); }

gdi::Font clsCaptionStyle::CreateViewingFont(const std::string& sample)
{
    PictureWindowInterface& pw = GetPictureWindow();
    const clsVLFont font = VLFontOf(*this);
    gdi::LogFont lf = VLFontToLogFont(font, pw.scrPixPerPrnTwipY() * 1440.0);
    // The printer's width of the sample sets the target: 2000 twips at 0.05 canvas pixels per twip
    // ask for 100 pixels.
    const double twips = gVLPrinter->TextWidthTwips(sample, font);
    gdi::DeviceContext& canvas = pw.canvasDC();
    FitFontToWidth(canvas, sample, RoundToLong(pw.scrPixPerPrnTwipX() * twips), lf);
    return CreateFontIndirect(canvas, lf);
}
