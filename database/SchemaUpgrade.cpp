/*
 * Works through a numbered list of steps in two passes: the first appends the fields whose test
 * fails, the second writes first values. The list is plain data built by UpgradeSteps;
 * AppendFields carries out the first pass before the modules have cursors, and WriteFirstValues
 * the second through their cursors, so OpenRecordModules has to come between them. The report's
 * appendedSteps links the passes, and one UpgradeTransaction spans both. Modules are listed by
 * hand for opening and again for closing, so a new one is not picked up by itself.
 */
#include "database/SchemaUpgrade.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "database/AlbumSchema.h"
#include "database/tblAlbum.h"
#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "database/tblUniqueInfo.h"
#include "database/tblUnit.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"

namespace {

// Only kept here for UpgradeProgram to hand out; UpgradeAndOpenRecordModules goes by its own
// argument and does not read it.
UpgradeFor gUpgradeProgram = UpgradeFor::AlbumProgram;

// An AddField routine: appends the named fields of one table, as the schema defines them.
struct FieldAdder {
    // Supplies the table name and the trace only, so an adder can run before the module's Init.
    RecordModule* module;
    const char* routine;
    std::vector<const char*> fields;
};

// A value initialiser: the settings row, or every row of its table.
struct ValueInitialiser {
    RecordModule* module;
    const char* routine;
    // True fills all rows and accepts an empty table; false writes to the first row by ID, which
    // must exist.
    bool everyRow;
    std::vector<std::pair<const char*, vldb::Value>> values;
};

// The one tested field stands for everything the step appends, even in other tables: step 15 tests
// tblCaptionExtra and appends to three tables.
struct UpgradeStep {
    // Counts from 1 without gaps in list order, because the second pass looks a step up by
    // position.
    int number;
    const char* table;
    const char* testField;
    std::vector<FieldAdder> adders;
    // Empty when the appended fields get no first value, as in step 8.
    std::optional<ValueInitialiser> initialiser;
};

// The initialisers run in this order of steps, not in the order of the steps.
constexpr int kInitialiserOrder[] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 11, 12, 13, 14, 19, 20, 21};

// The last step, which only the album program knows.
constexpr int kOpenDialogDirStep = 21;

ValueInitialiser Settings(const char* routine, std::vector<std::pair<const char*, vldb::Value>> values)
{
    return {&tblUniqueInfo, routine, false, std::move(values)};
}

ValueInitialiser EveryRow(RecordModule& module, const char* routine, const char* field, vldb::Value value)
{
    return {&module, routine, true, {{field, std::move(value)}}};
}

// A settings step with one field and one adder named AddField<field>.
UpgradeStep SettingsStep(int number, const char* field, const char* routine, std::optional<ValueInitialiser> init)
{
    // The same field is both the test and the only one appended.
    return {number, "tblUniqueInfo", field, {{&tblUniqueInfo, routine, {field}}}, std::move(init)};
}

// Step n has to stand at index n - 1: step 7 is read as steps[6], so a step inserted out of place
// would make later numbers pick the wrong initialiser. The list is built anew on each call, so
// ProgramFolder is called even when step 21 is not due.
std::vector<UpgradeStep> UpgradeSteps()
{
    return {
        SettingsStep(1, "PrnTile", "AddFieldPrnTile", Settings("tblUniqueInfoPrnTileInit", {{"PrnTile", false}})),
        SettingsStep(2, "AutoTab", "AddFieldAutoTab", Settings("tblUniqueInfoAutoTabInit", {{"AutoTab", false}})),
        SettingsStep(3, "ConfMultiDel", "AddFieldConfMultiDel",
                     Settings("tblUniqueInfoConfMultiDelInit", {{"ConfMultiDel", true}})),
        SettingsStep(4, "BlueLine", "AddFieldBlueLine", Settings("tblUniqueInfoBlueLineInit", {{"BlueLine", true}})),
        SettingsStep(5, "ShowNames", "AddFieldShowNames",
                     Settings("tblUniqueInfoShowNamesInit", {{"ShowNames", false}})),
        SettingsStep(6, "WindowBig", "AddFieldWindowBig",
                     Settings("tblUniqueInfoWindowBigInit", {{"WindowBig", false}})),
        {7,
         "tblUniqueInfo",
         "SelectAnim",
         {{&tblUniqueInfo, "AddFieldsForSelect", {"SelectAnim", "SelectRed", "SelectGreen", "SelectBlue"}}},
         Settings("tblUniqueInfoSelectFieldsInit", {{"SelectAnim", false},
                                                    {"SelectRed", int16_t{255}},
                                                    {"SelectGreen", int16_t{0}},
                                                    {"SelectBlue", int16_t{0}}})},
        SettingsStep(8, "NudgeTwips", "AddFieldNudgeTwips", std::nullopt),
        SettingsStep(9, "PrinterName", "AddFieldPrinterName",
                     Settings("tblUniqueInfoPrinterInit", {{"PrinterName", "Unknown"}})),
        SettingsStep(10, "DefPortrait", "AddFieldDefPortrait",
                     Settings("tblUniqueInfoDefPortraitInit", {{"DefPortrait", true}})),
        {11,
         "tblPage",
         "IsPortrait",
         {{&tblPage, "tblPageAddFieldIsPortrait", {"IsPortrait"}}},
         EveryRow(tblPage, "tblPageIsPortraitInit", "IsPortrait", true)},
        {12,
         "tblAlbum",
         "IsDeleted",
         {{&tblAlbum, "tblAlbumAddFieldIsDeleted", {"IsDeleted"}}},
         EveryRow(tblAlbum, "tblAlbumIsDeletedInit", "IsDeleted", false)},
        SettingsStep(13, "SavePrnSettings", "AddFieldSavePrnSettings",
                     Settings("tblUniqueInfoSavePrnSettingsInit", {{"SavePrnSettings", true}})),
        {14,
         "tblImageClip",
         "ShapeNumber",
         {{&tblImageClip, "AddFieldShapeNumber", {"ShapeNumber"}}},
         EveryRow(tblImageClip, "tblImageClipShapeNumberInit", "ShapeNumber", int32_t{0})},
        {15,
         "tblCaptionExtra",
         "Alignment",
         {{&tblCaptionExtra, "CaptionExtraAddFieldAlignment", {"Alignment"}},
          {&tblCaptionStyle, "CaptionStyleAddFieldAlignment", {"Alignment"}},
          {&tblCaptionStyleFixed, "CaptionStyleFixedAddFieldAlignment", {"Alignment"}}},
         std::nullopt},
        {16,
         "tblUniqueInfo",
         "MRUShape01",
         {{&tblUniqueInfo,
           "AddFieldMRUShapes",
           {"MRUShape01", "MRUShape02", "MRUShape03", "MRUShape04", "MRUShape05", "MRUShape06"}}},
         std::nullopt},
        SettingsStep(17, "GoToNewPage", "AddFieldGoToNewPage", std::nullopt),
        {18,
         "tblUniqueInfo",
         "VirtualPrintRender",
         {{&tblUniqueInfo, "AddFieldVirtualPrintRender", {"VirtualPrintRender"}},
          {&tblUniqueInfo, "AddFieldVirtualPrintDPI", {"VirtualPrintDPI"}}},
         std::nullopt},
        SettingsStep(19, "Edition", "AddFieldEdition", Settings("tblUniqueInfoEditionInit", {{"Edition", "Standard"}})),
        SettingsStep(20, "OfferTutorial", "AddFieldOfferTutorial",
                     Settings("tblUniqueInfoOfferTutorialInit", {{"OfferTutorial", true}})),
        SettingsStep(kOpenDialogDirStep, "OpenDialogDir", "AddFieldOpenDialogDir",
                     Settings("tblUniqueInfoOpenDialogDirInit",
                              {{"OpenDialogDir", ProgramFolder() + "/SamplePictures"}})),
    };
}

// Looks the definitions up in the schema under the module's table name, so an adder needs only
// field names; they are appended in the order listed.
void AppendFields(vldb::Database& db, const FieldAdder& adder)
{
    RecordModule& module = *adder.module;
    module.Trace(adder.routine, [&] {
        const SchemaTable& table = AlbumSchemaTable(module.Name());
        for (const char* field : adder.fields)
            db.appendField(table.name, table.Field(field).def);
    });
}

void WriteFirstValues(const ValueInitialiser& init)
{
    RecordModule& module = *init.module;
    module.Trace(init.routine, [&] {
        if (init.everyRow) {
            // An empty table has nothing to fill.
            module.ForEachRow("ByID", [&] {
                // The values written here never include ID, so a row keeps its place in the ByID
                // order while the walk goes on.
                for (const auto& [field, value] : init.values)
                    module.Write(field, value);
            });
            return;
        }
        // The settings row is the first in ByID order; a table without it is an error.
        module.Cursor().setIndex("ByID");
        // Put edits the current row, so the move has to come first. Each Put is an Edit and Update
        // of its own: step 7 updates the row four times.
        module.Cursor().moveFirst();
        for (const auto& [field, value] : init.values)
            module.Put(field, value);
    });
}

// The upgrade's one transaction: rolled back unless committed, also when the central error
// handler's end unwinds through it.
class UpgradeTransaction {
public:
    explicit UpgradeTransaction(vldb::Database& db) : db_(db) { db_.beginTrans(); }
    ~UpgradeTransaction()
    {
        if (committed_)
            return;
        // This may run while an exception is already unwinding; a second one leaving the
        // destructor would end the program, so a failed rollback is swallowed.
        try {
            db_.rollback();
        } catch (...) {
        }
    }
    UpgradeTransaction(const UpgradeTransaction&) = delete;
    UpgradeTransaction& operator=(const UpgradeTransaction&) = delete;

    void Commit()
    {
        db_.commitTrans(true);
        // Set only once commitTrans has returned, so a commit that throws is still followed by the
        // rollback.
        committed_ = true;
    }

private:
    vldb::Database& db_;
    bool committed_ = false;
};

}  // namespace

// Opens tblImageFrame too, so that table must have been created by the time this runs.
void OpenRecordModules(vldb::Database& db)
{
    tblAlbumInit(db);
    tblCaptionInit(db);
    tblCaptionExtraInit(db);
    tblCaptionStyleInit(db);
    tblCaptionStyleFixedInit(db);
    tblImageClipInit(db);
    tblImageFrameInit(db);
    tblPageInit(db);
    tblPageElementInit(db);
    tblSourceImageInit(db);
    tblUnitInit(db);
    tblUniqueInfoInit(db);
}

void CloseRecordModules()
{
    RecordModule* const modules[] = {&tblAlbum,       &tblCaption,   &tblCaptionExtra, &tblCaptionStyle,
                                     &tblCaptionStyleFixed, &tblImageClip, &tblPage,  &tblPageElement,
                                     &tblSourceImage, &tblUnit,      &tblUniqueInfo};
    // Asking IsOpen first lets this follow an opening that stopped part-way.
    for (RecordModule* module : modules)
        if (module->IsOpen())
            module->Finit();
}

UpgradeReport UpgradeAndOpenRecordModules(vldb::Database& db, UpgradeFor program)
{
    UpgradeReport report;
    UpgradeTransaction transaction(db);

    // Comes before the modules are opened, since tblImageFrameInit needs its table. Step 0 is not
    // in kInitialiserOrder, so no first values follow.
    if (!CheckForTableInDb("tblImageFrame", db)) {
        tblImageFrameCreateTable(db);
        report.appendedSteps.push_back(0);
    }

    const std::vector<UpgradeStep> steps = UpgradeSteps();
    for (const UpgradeStep& step : steps) {
        // Leaving the step out of the report also keeps its initialiser from running. The field
        // stays missing, so a later run for the album program still appends and fills it.
        if (program == UpgradeFor::Utilities && step.number == kOpenDialogDirStep)
            continue;
        // A field that is already there skips the first values as well, so settings stored earlier
        // are not overwritten.
        if (FieldExistsInTable(db, step.table, step.testField))
            continue;
        for (const FieldAdder& adder : step.adders)
            AppendFields(db, adder);
        report.appendedSteps.push_back(step.number);
    }

    OpenRecordModules(db);

    // The order shows in the report: a database lacking only steps 7, 9 and 10 gives appendedSteps
    // 7, 9, 10 but initialisedSteps 9, 10, 7.
    for (int number : kInitialiserOrder) {
        const UpgradeStep& step = steps[number - 1];
        if (!step.initialiser)
            continue;
        if (std::find(report.appendedSteps.begin(), report.appendedSteps.end(), number) == report.appendedSteps.end())
            continue;
        WriteFirstValues(*step.initialiser);
        report.initialisedSteps.push_back(number);
    }

    // An exception anywhere above skips this call, and the transaction's destructor then undoes
    // appended fields and first values together.
    transaction.Commit();
    return report;
}

void SetUpgradeProgram(UpgradeFor program)
{
    gUpgradeProgram = program;
}

UpgradeFor UpgradeProgram()
{
    return gUpgradeProgram;
}
