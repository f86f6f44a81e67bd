#pragma once
// The settings object: the one row of tblUniqueInfo, with every program-wide option and
// remembered choice. Load gives a Null field its default and writes it back, so that after
// one load the row holds a value in every field; every setter writes its field at once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DbValue.h"

class clsCaptionStyleFixed;

class clsUniqueInfo {
public:
    clsUniqueInfo();
    ~clsUniqueInfo();

    // Reads the row (Null defaults written back), settles the nudge step once per database
    // and finds or makes the global default caption format.
    void Load(int32_t id);
    int32_t ID() const { return id_; }

    bool BgTransparent() const { return bgTransparent_; }
    void BgTransparent(bool value);
    int16_t BgRed() const { return bgRed_; }
    void BgRed(int16_t value);
    int16_t BgGreen() const { return bgGreen_; }
    void BgGreen(int16_t value);
    int16_t BgBlue() const { return bgBlue_; }
    void BgBlue(int16_t value);
    int32_t LastAlbumID() const { return lastAlbumID_; }
    void LastAlbumID(int32_t value);
    int32_t UnitID() const { return unitID_; }
    void UnitID(int32_t value);
    bool ConfirmElMove() const { return confirmElMove_; }
    void ConfirmElMove(bool value);
    int32_t CropAdjustPixels() const { return cropAdjustPixels_; }
    void CropAdjustPixels(int32_t value);
    int32_t NudgePixels() const { return nudgePixels_; }
    void NudgePixels(int32_t value);
    double NudgeTwips() const { return nudgeTwips_; }
    void NudgeTwips(double value);
    const std::string& PrinterName() const { return printerName_; }
    void PrinterName(const std::string& value);
    bool SelectAnim() const { return selectAnim_; }
    void SelectAnim(bool value);
    int16_t SelectRed() const { return selectRed_; }
    void SelectRed(int16_t value);
    int16_t SelectGreen() const { return selectGreen_; }
    void SelectGreen(int16_t value);
    int16_t SelectBlue() const { return selectBlue_; }
    void SelectBlue(int16_t value);
    bool WindowBig() const { return windowBig_; }
    void WindowBig(bool value);
    bool ShowNames() const { return showNames_; }
    void ShowNames(bool value);
    bool BlueLine() const { return blueLine_; }
    void BlueLine(bool value);
    bool ConfMultiDel() const { return confMultiDel_; }
    void ConfMultiDel(bool value);
    bool AutoTab() const { return autoTab_; }
    void AutoTab(bool value);
    bool PrnTile() const { return prnTile_; }
    void PrnTile(bool value);
    bool DefPortrait() const { return defPortrait_; }
    void DefPortrait(bool value);
    bool SavePrnSettings() const { return savePrnSettings_; }
    void SavePrnSettings(bool value);
    // The six outline shapes used last, most recent first; changed through SetMRUShape.
    int32_t MRUShape01() const { return mruShapes_[0]; }
    int32_t MRUShape02() const { return mruShapes_[1]; }
    int32_t MRUShape03() const { return mruShapes_[2]; }
    int32_t MRUShape04() const { return mruShapes_[3]; }
    int32_t MRUShape05() const { return mruShapes_[4]; }
    int32_t MRUShape06() const { return mruShapes_[5]; }
    bool GoToNewPage() const { return goToNewPage_; }
    void GoToNewPage(bool value);
    bool VirtualPrintRender() const { return virtualPrintRender_; }
    void VirtualPrintRender(bool value);
    int32_t VirtualPrintDPI() const { return virtualPrintDPI_; }
    void VirtualPrintDPI(int32_t value);
    // Kept in memory only; False after every Load.
    bool CacheProcessedImage() const { return cacheProcessedImage_; }
    void CacheProcessedImage(bool value) { cacheProcessedImage_ = value; }
    const std::string& Edition() const { return edition_; }
    void Edition(const std::string& value);
    bool OfferTutorial() const { return offerTutorial_; }
    void OfferTutorial(bool value);
    const std::string& OpenDialogDir() const { return openDialogDir_; }
    void OpenDialogDir(const std::string& value);

    // Puts the shape first in the list, shifting the ones before its old place down (all of
    // them when it was not listed, so that the sixth drops out); writes each entry assigned.
    void SetMRUShape(int32_t shape);
    bool IsInMRUShapes(int32_t shape) const;

    // The global default caption format ("Global Default Format").
    clsCaptionStyleFixed& DefaultFormat() const { return *defaultFormat_; }

private:
    template <class T, class U>
    void Let(const char* traceName, const char* field, T& held, const U& value);
    void GoToMe();
    void CheckFormatRow();

    int32_t id_ = 0;
    bool bgTransparent_ = true;
    int16_t bgRed_ = 255, bgGreen_ = 255, bgBlue_ = 255;
    int32_t lastAlbumID_ = 1;
    int32_t unitID_ = 1;
    bool confirmElMove_ = false;
    int32_t cropAdjustPixels_ = 6;
    int32_t nudgePixels_ = 1;
    double nudgeTwips_ = 72.0;
    std::string printerName_;
    bool selectAnim_ = false;
    int16_t selectRed_ = 255, selectGreen_ = 0, selectBlue_ = 0;
    bool windowBig_ = false;
    bool showNames_ = false;
    bool blueLine_ = true;
    bool confMultiDel_ = true;
    bool autoTab_ = false;
    bool prnTile_ = false;
    bool defPortrait_ = true;
    bool savePrnSettings_ = true;
    std::array<int32_t, 6> mruShapes_{1, 4, 32, 36, 17, 25};
    bool goToNewPage_ = true;
    bool virtualPrintRender_ = false;
    int32_t virtualPrintDPI_ = 150;
    bool cacheProcessedImage_ = false;
    std::string edition_ = "Standard";
    bool offerTutorial_ = false;
    std::string openDialogDir_;
    std::unique_ptr<clsCaptionStyleFixed> defaultFormat_;
};

// The program-wide settings object, loaded from settings row 1 at start-up.
extern clsUniqueInfo gUniqueInfo;

// The Null defaults that are the same on every machine, in the order Load reads them (the
// printer name and the add-pictures folder are the machine's, found at load time; the nudge
// step in twips follows the unit).
const std::vector<std::pair<std::string, vldb::Value>>& UniqueInfoFixedDefaults();

// The name of the program-wide default caption format row.
inline constexpr const char* kGlobalDefaultFormatName = "Global Default Format";
