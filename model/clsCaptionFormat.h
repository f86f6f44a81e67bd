#pragma once
// The thirteen properties of a caption format, shared by the three classes that carry them
// over their own tables: a caption's own format (clsCaptionExtra), the user's named formats
// (clsCaptionStyle) and the default formats (clsCaptionStyleFixed). Each property is read
// with its Null default on load and written through by its setter; the classes differ only
// in the size and margin rules and in what a change of font does.

#include <cstdint>
#include <functional>
#include <string>

#include "model/WriteThrough.h"
#include "output/clsVLFont.h"
#include "platform/db/DbValue.h"

class RecordModule;
class clsCaptionFormat;

// A font description of the format's font (name, size, bold, italic).
clsVLFont VLFontOf(const clsCaptionFormat& format);

class clsCaptionFormat {
public:
    virtual ~clsCaptionFormat() = default;
    clsCaptionFormat(const clsCaptionFormat&) = delete;
    clsCaptionFormat& operator=(const clsCaptionFormat&) = delete;

    int32_t ID() const { return id_; }

    // 1 left, 2 centre, 3 right.
    int32_t Alignment() const { return alignment_; }
    void Alignment(int32_t value);
    bool BgTransparent() const { return bgTransparent_; }
    void BgTransparent(bool value);
    int16_t BgRed() const { return bgRed_; }
    void BgRed(int16_t value);
    int16_t BgGreen() const { return bgGreen_; }
    void BgGreen(int16_t value);
    int16_t BgBlue() const { return bgBlue_; }
    void BgBlue(int16_t value);
    int16_t FgRed() const { return fgRed_; }
    void FgRed(int16_t value);
    int16_t FgGreen() const { return fgGreen_; }
    void FgGreen(int16_t value);
    int16_t FgBlue() const { return fgBlue_; }
    void FgBlue(int16_t value);
    const std::string& FontName() const { return fontName_; }
    void FontName(const std::string& value);
    // Points.
    double FontSize() const { return fontSize_; }
    void FontSize(double value);
    bool FontBold() const { return fontBold_; }
    void FontBold(bool value);
    bool FontItalic() const { return fontItalic_; }
    void FontItalic(bool value);
    // Twips between the frame and the text on every side.
    double Margin() const { return margin_; }
    void Margin(double value);

    // The largest font size of the caption and user formats.
    static constexpr double kMaxFontSize = 72.0;

protected:
    enum class Rules {
        Caption,  // size above 72 held as 72 on load (row kept), set as 72; small margins fixed
        User,     // size above 72 set as 72 on load and by the setter; small margins fixed
        Default,  // no size limit, no margin rule
    };
    clsCaptionFormat(RecordModule& table, const char* className, Rules rules);

    // Makes the row current (traced as "<class>.GoToMe").
    void GoToMe();
    // Reads the format fields of the current row with their defaults and rules; afterFont
    // runs once the four font fields are read.
    void LoadFormat(const std::function<void()>& afterFont);
    // The field of the current row; a Null one gets the fallback, written back at once.
    vldb::Value ReadOrFill(const char* field, const vldb::Value& fallback);
    // Setter rule: trace "<class>.Let <field>", compare, hold, GoToMe, write.
    template <class T, class U>
    bool Let(const char* field, T& held, const U& value)
    {
        const std::string trace = std::string(className_) + ".Let " + field;
        return LetField(trace.c_str(), held, value, [&] {
            GoToMe();
            PutField(field, vldb::Value(held));
        });
    }
    void PutField(const char* field, const vldb::Value& value);
    // Runs after a font field changed (the caption format refits its screen font).
    virtual void FontChanged() {}

    RecordModule& table_;
    const char* className_;
    Rules rules_;
    int32_t id_ = 0;

private:
    int32_t alignment_ = 1;
    bool bgTransparent_ = false;
    int16_t bgRed_ = 0, bgGreen_ = 0, bgBlue_ = 0;
    int16_t fgRed_ = 255, fgGreen_ = 255, fgBlue_ = 255;
    std::string fontName_ = "Arial";
    double fontSize_ = 12.0;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    double margin_ = 0.0;
};
