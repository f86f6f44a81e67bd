#include "model/clsUniqueInfo.h"

#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblUniqueInfo.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "platform/print/VLPrint.h"

clsUniqueInfo gUniqueInfo;

namespace {

// The nudge step in twips when it is first kept in twips: 1/20 inch, or 1 mm.
double DefaultNudgeTwips(const vldb::Value& unitID)
{
    return !unitID.isNull() && unitID.toInt32() == 1 ? 72.0 : 56.7;
}

std::string CurrentPrinterName()
{
    const std::string name = vlprint::CurrentSystemPrinter().deviceName;
    return name.empty() ? std::string("Unknown") : name;
}

// The thirteen format fields, in the order the caption-format copier copies them.
constexpr const char* kFormatFields[] = {"Alignment", "BgBlue",     "BgGreen",  "BgRed",    "BgTransparent",
                                         "FgBlue",    "FgGreen",    "FgRed",    "FontBold", "FontItalic",
                                         "FontName",  "FontSize",   "Margin"};

}  // namespace

const std::vector<std::pair<std::string, vldb::Value>>& UniqueInfoFixedDefaults()
{
    static const std::vector<std::pair<std::string, vldb::Value>> defaults{
        {"BgTransparent", true},      {"BgRed", int16_t{255}},         {"BgGreen", int16_t{255}},
        {"BgBlue", int16_t{255}},     {"LastAlbumID", int32_t{1}},     {"UnitID", int32_t{1}},
        {"ConfirmElMove", false},     {"CropAdjustPixels", int32_t{6}}, {"NudgePixels", int32_t{1}},
        {"SelectAnim", false},        {"SelectRed", int16_t{255}},     {"SelectGreen", int16_t{0}},
        {"SelectBlue", int16_t{0}},   {"WindowBig", false},            {"ShowNames", false},
        {"BlueLine", true},           {"ConfMultiDel", true},          {"AutoTab", false},
        {"PrnTile", false},           {"DefPortrait", true},           {"SavePrnSettings", true},
        {"MRUShape01", int32_t{1}},   {"MRUShape02", int32_t{4}},      {"MRUShape03", int32_t{32}},
        {"MRUShape04", int32_t{36}},  {"MRUShape05", int32_t{17}},     {"MRUShape06", int32_t{25}},
        {"GoToNewPage", true},        {"VirtualPrintRender", false},   {"VirtualPrintDPI", int32_t{150}},
        {"Edition", "Standard"},      {"OfferTutorial", false}};
    return defaults;
}

const vldb::Value& clsUniqueInfo::Setting(const std::string& field) const
{
    static const vldb::Value null;
    const auto it = settings_.find(field);
    return it == settings_.end() ? null : it->second;
}

void clsUniqueInfo::Load(int32_t id)
{
    Traced("clsUniqueInfo.Load", [&] {
        tblUniqueInfoGoToID(id);
        std::vector<std::pair<std::string, vldb::Value>> defaults = UniqueInfoFixedDefaults();
        defaults.emplace_back("PrinterName", CurrentPrinterName());
        defaults.emplace_back("OpenDialogDir", ProgramFolder() + "/SamplePictures");
        for (const auto& [field, fallback] : defaults) {
            vldb::Value value = tblUniqueInfo.GetValue(field);
            if (value.isNull()) {
                value = fallback;
                tblUniqueInfo.Put(field, value);
                if (field == "VirtualPrintDPI") {
                    tblUniqueInfoPutVirtualPrintRender(false);
                    tblUniqueInfoPutGoToNewPage(true);
                    settings_["VirtualPrintRender"] = false;
                    settings_["GoToNewPage"] = true;
                }
            }
            settings_[field] = value;
        }

        bool isNull = false;
        if (settings_["NudgePixels"].toInt32() >= 0) {
            settings_["NudgePixels"] = int32_t{-1};
            settings_["NudgeTwips"] = DefaultNudgeTwips(settings_["UnitID"]);
            tblUniqueInfoPutNudgePixels(-1);
            tblUniqueInfoPutNudgeTwips(settings_["NudgeTwips"].toDouble());
        } else {
            const double twips = tblUniqueInfoGetNudgeTwips(isNull);
            settings_["NudgeTwips"] = isNull ? DefaultNudgeTwips(settings_["UnitID"]) : twips;
            if (isNull)
                tblUniqueInfoPutNudgeTwips(settings_["NudgeTwips"].toDouble());
        }

        // The first global default is a copy of the first named format.
        defaultFormatID_ = EnsureDefaultFormatRow(kGlobalDefaultFormatName, tblCaptionStyle, 1);
    });
}

int32_t EnsureDefaultFormatRow(const std::string& name, RecordModule& source, int32_t sourceID)
{
    return Traced("clsUniqueInfo.EnsureDefaultFormatRow", [&] {
        bool isNull = false;
        if (tblCaptionStyleFixedFindByName(name))
            return tblCaptionStyleFixedGetID(isNull);
        const int32_t id = tblCaptionStyleFixedCreate(name);
        source.GoToID(sourceID);
        const auto format = source.ReadFields({std::begin(kFormatFields), std::end(kFormatFields)});
        tblCaptionStyleFixedGoToID(id);
        for (const auto& [field, value] : format)
            tblCaptionStyleFixed.Put(field, value);
        return id;
    });
}
