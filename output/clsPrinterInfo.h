#pragma once
// The page geometry of the current printer in twips and printer pixels. It is always kept
// for portrait; every getter answers for the orientation asked about, turning the sheet a
// quarter for landscape (landscape top margin = portrait left margin, and so on). Every
// value is 0 until the printer object stores the geometry.

#include <cstdint>
#include <memory>
#include <string>

class clsVLFont;

class clsPrinterInfo {
public:
    // Sizes in inches, resolution in pixels per inch, as the printer reports them in portrait.
    void StorePrinterInfo(double dblPaperWidthInInches, double dblPaperHeightInInches, double dblPrintWidthInInches,
                          double dblPrintHeightInInches, double dblLeftMarginInInches, double dblTopMarginInInches,
                          double dblPixelsPerInchX, double dblPixelsPerInchY);

    double PaperWidth(bool blnIsPortrait) const { return blnIsPortrait ? paperWidth_ : paperHeight_; }
    double PaperHeight(bool blnIsPortrait) const { return blnIsPortrait ? paperHeight_ : paperWidth_; }
    double PrintWidth(bool blnIsPortrait) const { return blnIsPortrait ? printWidth_ : printHeight_; }
    double PrintHeight(bool blnIsPortrait) const { return blnIsPortrait ? printHeight_ : printWidth_; }
    double LeftMargin(bool blnIsPortrait) const { return blnIsPortrait ? leftMargin_ : topMargin_; }
    double TopMargin(bool blnIsPortrait) const { return blnIsPortrait ? topMargin_ : leftMargin_; }
    double RightMargin(bool blnIsPortrait) const { return blnIsPortrait ? rightMargin_ : bottomMargin_; }
    double BottomMargin(bool blnIsPortrait) const { return blnIsPortrait ? bottomMargin_ : rightMargin_; }
    double PixPerTwipX(bool blnIsPortrait) const { return blnIsPortrait ? pixPerTwipX_ : pixPerTwipY_; }
    double PixPerTwipY(bool blnIsPortrait) const { return blnIsPortrait ? pixPerTwipY_ : pixPerTwipX_; }
    double PixPerInchX(bool blnIsPortrait) const { return blnIsPortrait ? pixPerInchX_ : pixPerInchY_; }
    double PixPerInchY(bool blnIsPortrait) const { return blnIsPortrait ? pixPerInchY_ : pixPerInchX_; }
    int32_t PrintWidthPix(bool blnIsPortrait) const { return blnIsPortrait ? printWidthPix_ : printHeightPix_; }
    int32_t PrintHeightPix(bool blnIsPortrait) const { return blnIsPortrait ? printHeightPix_ : printWidthPix_; }

    // The text's size on the printer in printer pixels along the page's horizontal and
    // vertical axis (measured by gVLPrinter).
    int32_t TextWidthPixels(const std::string& text, const clsVLFont& objVLFont, bool blnIsPortrait) const;
    int32_t TextHeightPixels(const std::string& text, const clsVLFont& objVLFont, bool blnIsPortrait) const;

private:
    double paperWidth_ = 0, paperHeight_ = 0, printWidth_ = 0, printHeight_ = 0;
    double leftMargin_ = 0, topMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
    double pixPerTwipX_ = 0, pixPerTwipY_ = 0, pixPerInchX_ = 0, pixPerInchY_ = 0;
    int32_t printWidthPix_ = 0, printHeightPix_ = 0;
};

// The geometry of the printer in gVLPrinter; made anew whenever another printer is readied.
extern std::shared_ptr<clsPrinterInfo> gPrinterInfo;
