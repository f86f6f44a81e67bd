/*
 * Keeps one row of program settings mirrored in the members of a single object. Load moves the
 * table to the row and reads the fields through ReadOrFill, which stores a default in place of a
 * Null; it then settles the values that depend on others and, last, the default caption format.
 * From then on getters answer from memory, while the plain setters go through Let, which updates
 * the member, returns the table to this row and writes one field. The table's current row is
 * shared state, so Load has to position it before the first read. DefaultFormat has no object to
 * return until Load has run.
 */
#include "model/clsUniqueInfo.h"

#include <algorithm>

#include "database/tblCaptionStyleFixed.h"
#include "database/tblUniqueInfo.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/WriteThrough.h"
#include "model/clsCaptionStyle.h"
#include "model/clsCaptionStyleFixed.h"
#include "output/modUtilities.h"
#include "platform/print/VLPrint.h"

// Built with the member defaults from the header before main starts; neither the row nor the
// caption format is touched until Load is called.
clsUniqueInfo gUniqueInfo;

namespace {

// The nudge step when it is first kept in twips: 1/20 inch, or 1 mm.
double DefaultNudgeTwips(int32_t unitID)
{
    // A twip is 1/1440 inch, so 1440 / 20 = 72 and 1440 / 25.4 is about 56.7. Every unit ID other
    // than 1 gets the metric step.
    return unitID == 1 ? 72.0 : 56.7;
}

std::string DefaultPrinterName()
{
    // Asked for on each call. An empty device name becomes "Unknown", so the settings field is
    // filled with readable text even where no printer is reported.
    const std::string name = vlprint::CurrentSystemPrinter().deviceName;
    return name.empty() ? std::string("Unknown") : name;
}

const vldb::Value& FixedDefault(const std::string& field)
{
    // A linear search by exact field name; the spelling must match the table of defaults, or the
    // caller gets a Null value.
    for (const auto& [name, value] : UniqueInfoFixedDefaults()) {
        if (name == field)
            return value;
    }
    // Static because the function returns a reference, which must outlive the call.
    static const vldb::Value null;
    return null;
}

// The field of the settings row; a Null one gets the fallback, written back at once.
vldb::Value ReadOrFill(const std::string& field, const vldb::Value& fallback)
{
    // Works on whatever row the table stands on; Load calls GoToMe first for that reason.
    vldb::Value value = tblUniqueInfo.GetValue(field);
    if (value.isNull()) {
        // The fallback is both returned and stored, so the caller's member and the row agree, and
        // the next load finds a value here.
        value = fallback;
        tblUniqueInfo.Put(field, value);
    }
    return value;
}

vldb::Value ReadOrFill(const std::string& field)
{
    // For fields whose default is the same everywhere. Machine-dependent or unit-dependent fields
    // pass their own fallback to the other overload.
    return ReadOrFill(field, FixedDefault(field));
}

// Entry i is the column for mruShapes_[i]. Both hold six entries, and Load and SetMRUShape index
// them together, so they must be kept the same length and order.
const char* const kMRUFields[] = {"MRUShape01", "MRUShape02", "MRUShape03", "MRUShape04", "MRUShape05", "MRUShape06"};

}  // namespace

const std::vector<std::pair<std::string, vldb::Value>>& UniqueInfoFixedDefaults()
{
    // Built on the first call and kept, which lets references into it stay valid. Each value has
    // the type its field is read back as in Load, for instance int16_t for the colour parts and
    // int32_t for IDs.
    static const std::vector<std::pair<std::string, vldb::Value>> defaults{
        {"BgTransparent", true},      {"BgRed", int16_t{255}},          {"BgGreen", int16_t{255}},
        {"BgBlue", int16_t{255}},     {"LastAlbumID", int32_t{1}},      {"UnitID", int32_t{1}},
        {"ConfirmElMove", false},     {"CropAdjustPixels", int32_t{6}}, {"NudgePixels", int32_t{1}},
        {"SelectAnim", false},        {"SelectRed", int16_t{255}},      {"SelectGreen", int16_t{0}},
        {"SelectBlue", int16_t{0}},   {"WindowBig", false},             {"ShowNames", false},
        {"BlueLine", true},           {"ConfMultiDel", true},           {"AutoTab", false},
        {"PrnTile", false},           {"DefPortrait", true},            {"SavePrnSettings", true},
        {"MRUShape01", int32_t{1}},   {"MRUShape02", int32_t{4}},       {"MRUShape03", int32_t{32}},
        {"MRUShape04", int32_t{36}},  {"MRUShape05", int32_t{17}},      {"MRUShape06", int32_t{25}},
        {"GoToNewPage", true},        {"VirtualPrintRender", false},    {"VirtualPrintDPI", int32_t{150}},
        {"Edition", "Standard"},      {"OfferTutorial", false}};
    return defaults;
}

// The constructor and destructor are defined here because the header only forward-declares
// clsCaptionStyleFixed, and the unique_ptr member needs the complete type to delete it.
clsUniqueInfo::clsUniqueInfo() = default;
clsUniqueInfo::~clsUniqueInfo() = default;

void clsUniqueInfo::GoToMe()
{
    Traced("clsUniqueInfo.GoToMe", [&] { tblUniqueInfoGoToID(id_); });
}

template <class T, class U>
void clsUniqueInfo::Let(const char* traceName, const char* field, T& held, const U& value)
{
    // The write takes its value from held, not from value, so it depends on LetField assigning the
    // member before it runs the lambda. GoToMe comes first because other code may have moved the
    // table to another row.
    LetField(traceName, held, value, [&] {
        GoToMe();
        tblUniqueInfo.Put(field, vldb::Value(held));
    });
}

void clsUniqueInfo::Load(int32_t id)
{
    Traced("clsUniqueInfo.Load", [&] {
        id_ = id;
        cacheProcessedImage_ = false;
        GoToMe();
        bgTransparent_ = ReadOrFill("BgTransparent").toBool();
        bgRed_ = ReadOrFill("BgRed").toInt16();
        bgGreen_ = ReadOrFill("BgGreen").toInt16();
        bgBlue_ = ReadOrFill("BgBlue").toInt16();
        lastAlbumID_ = ReadOrFill("LastAlbumID").toInt32();
        // Must be read before the nudge step below, whose default depends on the unit.
        unitID_ = ReadOrFill("UnitID").toInt32();
        confirmElMove_ = ReadOrFill("ConfirmElMove").toBool();
        cropAdjustPixels_ = ReadOrFill("CropAdjustPixels").toInt32();
        nudgePixels_ = ReadOrFill("NudgePixels").toInt32();

        // Once per database the nudge step moves from pixels to twips; the old pixel value
        // is not carried over.
        if (nudgePixels_ >= 0) {
            // A negative pixel value marks the row as converted, so later loads take the other
            // branch. A Null field was just filled with 1 and therefore converts too. For example,
            // a row with 5 pixels and unit 1 ends with -1 pixels and 72 twips; with unit 2 it ends
            // with 56.7 twips.
            nudgePixels_ = -1;
            tblUniqueInfoPutNudgePixels(nudgePixels_);
            nudgeTwips_ = DefaultNudgeTwips(unitID_);
            tblUniqueInfoPutNudgeTwips(nudgeTwips_);
        } else {
            // Already converted: the stored twips are kept, and the unit's default is used only
            // when the field is Null.
            nudgeTwips_ = ReadOrFill("NudgeTwips", DefaultNudgeTwips(unitID_)).toDouble();
        }

        printerName_ = ReadOrFill("PrinterName", DefaultPrinterName()).toString();
        selectAnim_ = ReadOrFill("SelectAnim").toBool();
        selectRed_ = ReadOrFill("SelectRed").toInt16();
        selectGreen_ = ReadOrFill("SelectGreen").toInt16();
        selectBlue_ = ReadOrFill("SelectBlue").toInt16();
        windowBig_ = ReadOrFill("WindowBig").toBool();
        showNames_ = ReadOrFill("ShowNames").toBool();
        blueLine_ = ReadOrFill("BlueLine").toBool();
        confMultiDel_ = ReadOrFill("ConfMultiDel").toBool();
        autoTab_ = ReadOrFill("AutoTab").toBool();
        prnTile_ = ReadOrFill("PrnTile").toBool();
        defPortrait_ = ReadOrFill("DefPortrait").toBool();
        savePrnSettings_ = ReadOrFill("SavePrnSettings").toBool();
        for (size_t i = 0; i < mruShapes_.size(); ++i)
            mruShapes_[i] = ReadOrFill(kMRUFields[i]).toInt32();
        goToNewPage_ = ReadOrFill("GoToNewPage").toBool();
        virtualPrintRender_ = ReadOrFill("VirtualPrintRender").toBool();
        // Has to be looked at before the next line, because ReadOrFill replaces the Null and the
        // evidence would be gone.
        const bool dpiWasNull = tblUniqueInfo.GetValue("VirtualPrintDPI").isNull();
        virtualPrintDPI_ = ReadOrFill("VirtualPrintDPI").toInt32();
        // A row from before virtual printing gets its three switches together.
        if (dpiWasNull) {
            // Overrides what was read just above, in the member and in the row. A row with
            // GoToNewPage false and a Null resolution thus ends with GoToNewPage true and
            // VirtualPrintRender false.
            virtualPrintRender_ = false;
            tblUniqueInfoPutVirtualPrintRender(false);
            goToNewPage_ = true;
            tblUniqueInfoPutGoToNewPage(true);
        }
        edition_ = ReadOrFill("Edition").toString();
        offerTutorial_ = ReadOrFill("OfferTutorial").toBool();
        openDialogDir_ = ReadOrFill("OpenDialogDir", ProgramFolder() + "/SamplePictures").toString();
        CheckFormatRow();
    });
}

void clsUniqueInfo::CheckFormatRow()
{
    Traced("clsUniqueInfo.CheckFormatRow", [&] {
        bool isNull = false;
        // A fresh object on each Load; references obtained earlier from DefaultFormat do not
        // survive it.
        defaultFormat_ = std::make_unique<clsCaptionStyleFixed>();
        if (tblCaptionStyleFixedFindByName(kGlobalDefaultFormatName)) {
            // The search leaves the table on the row it found, which is the row whose ID is read
            // here.
            defaultFormat_->Load(tblCaptionStyleFixedGetID(isNull));
            return;
        }
        // The first global default is a copy of the first named format.
        defaultFormat_->Load(tblCaptionStyleFixedCreate(kGlobalDefaultFormatName));
        // The new row is loaded before the copy, so that the format object already stands for it
        // when it receives the values. The target is the first argument, the source the second.
        clsCaptionStyle first;
        first.Load(1);
        CopyCaptionFormat(*defaultFormat_, first);
    });
}

void clsUniqueInfo::SetMRUShape(int32_t shape)
{
    const auto found = std::find(mruShapes_.begin(), mruShapes_.end(), shape);
    // Positions counted from 0; absent counts as beyond the last.
    const size_t position = static_cast<size_t>(found - mruShapes_.begin());
    // Already in front: neither the list nor the row changes.
    if (position == 0)
        return;
    // For an absent shape position is 6, which is capped to 5 so that the last entry is
    // overwritten. With 1, 4, 32, 36, 17, 25, choosing 32 gives 32, 1, 4, 36, 17, 25, while
    // choosing 50 gives 50, 1, 4, 32, 36, 17.
    const size_t last = std::min(position, mruShapes_.size() - 1);
    // Runs from the back so that each entry is copied before it is overwritten. Stopping at 1 also
    // keeps i - 1 and the unsigned counter from going below zero.
    for (size_t i = last; i >= 1; --i) {
        mruShapes_[i] = mruShapes_[i - 1];
        tblUniqueInfo.Put(kMRUFields[i], vldb::Value(mruShapes_[i]));
    }
    mruShapes_[0] = shape;
    tblUniqueInfo.Put(kMRUFields[0], vldb::Value(shape));
}

bool clsUniqueInfo::IsInMRUShapes(int32_t shape) const
{
    return std::find(mruShapes_.begin(), mruShapes_.end(), shape) != mruShapes_.end();
}

// In these setters the field text must be the same column name that Load reads, and the member the
// one Load fills; otherwise a change would not come back at the next load.
void clsUniqueInfo::BgTransparent(bool v) { Let("clsUniqueInfo.Let BgTransparent", "BgTransparent", bgTransparent_, v); }
void clsUniqueInfo::BgRed(int16_t v) { Let("clsUniqueInfo.Let BgRed", "BgRed", bgRed_, v); }
void clsUniqueInfo::BgGreen(int16_t v) { Let("clsUniqueInfo.Let BgGreen", "BgGreen", bgGreen_, v); }
void clsUniqueInfo::BgBlue(int16_t v) { Let("clsUniqueInfo.Let BgBlue", "BgBlue", bgBlue_, v); }
void clsUniqueInfo::LastAlbumID(int32_t v) { Let("clsUniqueInfo.Let LastAlbumID", "LastAlbumID", lastAlbumID_, v); }
// The nudge step is not recalculated here; it keeps its twips when the unit changes.
void clsUniqueInfo::UnitID(int32_t v) { Let("clsUniqueInfo.Let UnitID", "UnitID", unitID_, v); }
void clsUniqueInfo::ConfirmElMove(bool v) { Let("clsUniqueInfo.Let ConfirmElMove", "ConfirmElMove", confirmElMove_, v); }
void clsUniqueInfo::CropAdjustPixels(int32_t v)
{
    Let("clsUniqueInfo.Let CropAdjustPixels", "CropAdjustPixels", cropAdjustPixels_, v);
}
// Storing 0 or more makes the next Load treat the row as unconverted and set NudgeTwips to the
// unit's default.
void clsUniqueInfo::NudgePixels(int32_t v) { Let("clsUniqueInfo.Let NudgePixels", "NudgePixels", nudgePixels_, v); }
void clsUniqueInfo::NudgeTwips(double v) { Let("clsUniqueInfo.Let NudgeTwips", "NudgeTwips", nudgeTwips_, v); }
void clsUniqueInfo::PrinterName(const std::string& v) { Let("clsUniqueInfo.Let PrinterName", "PrinterName", printerName_, v); }
void clsUniqueInfo::SelectAnim(bool v) { Let("clsUniqueInfo.Let SelectAnim", "SelectAnim", selectAnim_, v); }
void clsUniqueInfo::SelectRed(int16_t v) { Let("clsUniqueInfo.Let SelectRed", "SelectRed", selectRed_, v); }
void clsUniqueInfo::SelectGreen(int16_t v) { Let("clsUniqueInfo.Let SelectGreen", "SelectGreen", selectGreen_, v); }
void clsUniqueInfo::SelectBlue(int16_t v) { Let("clsUniqueInfo.Let SelectBlue", "SelectBlue", selectBlue_, v); }
void clsUniqueInfo::WindowBig(bool v) { Let("clsUniqueInfo.Let WindowBig", "WindowBig", windowBig_, v); }
void clsUniqueInfo::ShowNames(bool v) { Let("clsUniqueInfo.Let ShowNames", "ShowNames", showNames_, v); }
void clsUniqueInfo::BlueLine(bool v) { Let("clsUniqueInfo.Let BlueLine", "BlueLine", blueLine_, v); }
void clsUniqueInfo::ConfMultiDel(bool v) { Let("clsUniqueInfo.Let ConfMultiDel", "ConfMultiDel", confMultiDel_, v); }
void clsUniqueInfo::AutoTab(bool v) { Let("clsUniqueInfo.Let AutoTab", "AutoTab", autoTab_, v); }
void clsUniqueInfo::PrnTile(bool v) { Let("clsUniqueInfo.Let PrnTile", "PrnTile", prnTile_, v); }
void clsUniqueInfo::DefPortrait(bool v) { Let("clsUniqueInfo.Let DefPortrait", "DefPortrait", defPortrait_, v); }
void clsUniqueInfo::SavePrnSettings(bool v)
{
    Let("clsUniqueInfo.Let SavePrnSettings", "SavePrnSettings", savePrnSettings_, v);
}
void clsUniqueInfo::GoToNewPage(bool v) { Let("clsUniqueInfo.Let GoToNewPage", "GoToNewPage", goToNewPage_, v); }
void clsUniqueInfo::VirtualPrintRender(bool v)
{
    Let("clsUniqueInfo.Let VirtualPrintRender", "VirtualPrintRender", virtualPrintRender_, v);
}
void clsUniqueInfo::VirtualPrintDPI(int32_t v)
{
    Let("clsUniqueInfo.Let VirtualPrintDPI", "VirtualPrintDPI", virtualPrintDPI_, v);
}
void clsUniqueInfo::Edition(const std::string& v) { Let("clsUniqueInfo.Let Edition", "Edition", edition_, v); }
void clsUniqueInfo::OfferTutorial(bool v) { Let("clsUniqueInfo.Let OfferTutorial", "OfferTutorial", offerTutorial_, v); }
void clsUniqueInfo::OpenDialogDir(const std::string& v)
{
    Let("clsUniqueInfo.Let OpenDialogDir", "OpenDialogDir", openDialogDir_, v);
}
