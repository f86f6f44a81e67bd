/*
 * Loads a format's row into members, which the getters then serve without touching the table.
 * ReadOrFill and LoadFormat work on whichever row is current, so a Load must set id_ and call
 * GoToMe first. Setters go through Let, which finds the row itself, and the font setters call
 * FontChanged when Let returns true.
 */
#include "model/clsCaptionFormat.h"

#include "database/RecordModule.h"
#include "frame/modCallStack.h"
#include "model/WriteThrough.h"
#include "model/clsUnit.h"

clsCaptionFormat::clsCaptionFormat(RecordModule& table, const char* className, Rules rules)
    : table_(table), className_(className), rules_(rules)
{
}

void clsCaptionFormat::GoToMe()
{
    const std::string trace = std::string(className_) + ".GoToMe";
    Traced(trace.c_str(), [&] { table_.GoToID(id_); });
}

vldb::Value clsCaptionFormat::ReadOrFill(const char* field, const vldb::Value& fallback)
{
    vldb::Value value = table_.GetValue(field);
    if (value.isNull()) {
        value = fallback;
        // Writing the fallback back means the next load finds a value instead of Null.
        table_.Put(field, value);
    }
    return value;
}

void clsCaptionFormat::PutField(const char* field, const vldb::Value& value)
{
    table_.Put(field, value);
}

void clsCaptionFormat::LoadFormat(const std::function<void()>& afterFont)
{
    alignment_ = ReadOrFill("Alignment", int16_t{1}).toInt32();
    // A stored 0 or 4 becomes 1 in memory and in the row.
    if (alignment_ < 1 || alignment_ > 3) {
        alignment_ = 1;
        table_.Put("Alignment", int16_t{1});
    }
    bgTransparent_ = ReadOrFill("BgTransparent", false).toBool();
    bgRed_ = ReadOrFill("BgRed", int16_t{0}).toInt16();
    bgGreen_ = ReadOrFill("BgGreen", int16_t{0}).toInt16();
    bgBlue_ = ReadOrFill("BgBlue", int16_t{0}).toInt16();
    fgRed_ = ReadOrFill("FgRed", int16_t{255}).toInt16();
    fgGreen_ = ReadOrFill("FgGreen", int16_t{255}).toInt16();
    fgBlue_ = ReadOrFill("FgBlue", int16_t{255}).toInt16();
    fontName_ = ReadOrFill("FontName", "Arial").toString();
    fontSize_ = ReadOrFill("FontSize", 12.0).toDouble();
    // With a stored 80, Caption holds 72 and leaves 80 in the row, User goes through the setter,
    // and Default keeps 80.
    if (fontSize_ > kMaxFontSize) {
        if (rules_ == Rules::Caption)
            fontSize_ = kMaxFontSize;  // the row keeps its value until the size is next set
        else if (rules_ == Rules::User)
            FontSize(kMaxFontSize);
    }
    fontBold_ = ReadOrFill("FontBold", false).toBool();
    fontItalic_ = ReadOrFill("FontItalic", false).toBool();
    // Runs after the size rule, so a font built here uses the capped size, but before margin_ is
    // read.
    afterFont();
    margin_ = ReadOrFill("Margin", 0.0).toDouble();
    // A margin between 0 and 1 twip, such as 0.5, becomes a tenth of the current unit: 144 twips
    // for a unit of 1440. Exactly 0 stays 0. gCurrentUnit must be set by then.
    if (rules_ != Rules::Default && margin_ > 0.0 && margin_ < 1.0)
        Margin(gCurrentUnit->TwipsPerThis() * 0.1);
}

void clsCaptionFormat::Alignment(int32_t v) { Let("Alignment", alignment_, v); }
void clsCaptionFormat::BgTransparent(bool v) { Let("BgTransparent", bgTransparent_, v); }
void clsCaptionFormat::BgRed(int16_t v) { Let("BgRed", bgRed_, v); }
void clsCaptionFormat::BgGreen(int16_t v) { Let("BgGreen", bgGreen_, v); }
void clsCaptionFormat::BgBlue(int16_t v) { Let("BgBlue", bgBlue_, v); }
void clsCaptionFormat::FgRed(int16_t v) { Let("FgRed", fgRed_, v); }
void clsCaptionFormat::FgGreen(int16_t v) { Let("FgGreen", fgGreen_, v); }
void clsCaptionFormat::FgBlue(int16_t v) { Let("FgBlue", fgBlue_, v); }
void clsCaptionFormat::Margin(double v) { Let("Margin", margin_, v); }

void clsCaptionFormat::FontName(const std::string& v)
{
    if (Let("FontName", fontName_, v))
        FontChanged();
}

void clsCaptionFormat::FontSize(double v)
{
    // Capped before Let compares, so asking for 90 while 72 is held counts as no change.
    if (rules_ != Rules::Default && v > kMaxFontSize)
        v = kMaxFontSize;
    if (Let("FontSize", fontSize_, v))
        FontChanged();
}

void clsCaptionFormat::FontBold(bool v)
{
    if (Let("FontBold", fontBold_, v))
        FontChanged();
}

void clsCaptionFormat::FontItalic(bool v)
{
    if (Let("FontItalic", fontItalic_, v))
        FontChanged();
}

// Takes the held values, not the row's, so a caption row storing 80 yields a 72 point font after
// loading.
clsVLFont VLFontOf(const clsCaptionFormat& format)
{
    clsVLFont font;
    font.Name(format.FontName());
    font.Size(format.FontSize());
    font.Bold(format.FontBold());
    font.Italic(format.FontItalic());
    return font;
}
