/*
 * Turns the page sizes a printer reports in inches into twips and printer pixels and keeps them
 * for the getters. StorePrinterInfo must get portrait values, because the getters produce
 * landscape by swapping the axes. The text measures come from gVLPrinter in twips and are then
 * scaled with the resolution stored here, so both objects must describe the same printer.
 */
#include "output/clsPrinterInfo.h"

#include "frame/modCommon.h"
#include "output/clsVLPrinter.h"

std::shared_ptr<clsPrinterInfo> gPrinterInfo = std::make_shared<clsPrinterInfo>();

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

void clsPrinterInfo::StorePrinterInfo(double dblPaperWidthInInches, double dblPaperHeightInInches,
                                      double dblPrintWidthInInches, double dblPrintHeightInInches,
                                      double dblLeftMarginInInches, double dblTopMarginInInches,
                                      double dblPixelsPerInchX, double dblPixelsPerInchY)
{
    paperWidth_ = dblPaperWidthInInches * kTwipsPerInch;
    paperHeight_ = dblPaperHeightInInches * kTwipsPerInch;
    printWidth_ = dblPrintWidthInInches * kTwipsPerInch;
    printHeight_ = dblPrintHeightInInches * kTwipsPerInch;
    leftMargin_ = dblLeftMarginInInches * kTwipsPerInch;
    topMargin_ = dblTopMarginInInches * kTwipsPerInch;
    // The far margins are what the sheet has left over: 12240 twips of paper less 360 on the left
    // and 11520 printable leaves 360.
    rightMargin_ = paperWidth_ - leftMargin_ - printWidth_;
    bottomMargin_ = paperHeight_ - topMargin_ - printHeight_;
    pixPerInchX_ = dblPixelsPerInchX;
    pixPerInchY_ = dblPixelsPerInchY;
    pixPerTwipX_ = pixPerInchX_ / kTwipsPerInch;
    pixPerTwipY_ = pixPerInchY_ / kTwipsPerInch;
    // At 600 pixels per inch, 11520 twips give 4800 pixels.
    printWidthPix_ = RoundToLong(pixPerTwipX_ * printWidth_);
    printHeightPix_ = RoundToLong(pixPerTwipY_ * printHeight_);
}

int32_t clsPrinterInfo::TextWidthPixels(const std::string& text, const clsVLFont& objVLFont,
                                        bool blnIsPortrait) const
{
    return RoundToLong(gVLPrinter->TextWidthTwips(text, objVLFont) * PixPerTwipX(blnIsPortrait));
}

int32_t clsPrinterInfo::TextHeightPixels(const std::string& text, const clsVLFont& objVLFont,
                                         bool blnIsPortrait) const
{
    return RoundToLong(gVLPrinter->TextHeightTwips(text, objVLFont) * PixPerTwipY(blnIsPortrait));
}
