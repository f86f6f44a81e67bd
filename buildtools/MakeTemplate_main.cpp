// Makes the template album database that the programs restore from: every table at the
// current schema, the settings row, the two units, a first album with its first page, and
// the caption formats a new installation starts with.
//
//   MakeTemplate <template path> [<album database path>]
//
// The template is written beside its final path and moved there when complete. The second
// path, when given and missing, receives a copy, so a staged program folder starts with an
// album database of its own.

#include <QString>

#include <cstdio>
#include <filesystem>
#include <string>

#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "database/tblAlbum.h"
#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblPage.h"
#include "database/tblUniqueInfo.h"
#include "database/tblUnit.h"
#include "frame/modCallStack.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "platform/db/DbPassword.h"

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kCentimetresPerInch = 2.54;

void FillTemplate()
{
    tblUnit.AddRow({{"Name", "Inches"}, {"Abbreviation", "in"}, {"TwipsPerThis", kTwipsPerInch}});
    tblUnit.AddRow(
        {{"Name", "Centimetres"}, {"Abbreviation", "cm"}, {"TwipsPerThis", kTwipsPerInch / kCentimetresPerInch}});
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(1);

    // The printer and the add-pictures folder are the user's machine's: the first load of the
    // settings fills them, as it fills every field left empty.
    std::vector<std::pair<std::string_view, vldb::Value>> settings;
    for (const auto& [field, value] : UniqueInfoFixedDefaults())
        settings.emplace_back(field, field == "OfferTutorial" ? vldb::Value(true) : value);
    tblUniqueInfo.AddRow(settings);

    const int32_t firstFormat = tblCaptionStyleCreate("Default");
    tblCaptionStylePutAlignment(1);
    tblCaptionStylePutInUse(false);
    EnsureDefaultFormatRow(kGlobalDefaultFormatName, tblCaptionStyle, firstFormat);

    const int32_t album = tblAlbumCreate("My Album");
    const QString albumFormat = QString("Album%1DefaultFormat").arg(album, 6, 10, QChar('0'));
    tblCaptionStyleFixedFindByName(kGlobalDefaultFormatName);
    bool isNull = false;
    EnsureDefaultFormatRow(albumFormat.toStdString(), tblCaptionStyleFixed, tblCaptionStyleFixedGetID(isNull));
    tblPageCreate(album, 1, true);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: MakeTemplate <template path> [<album database path>]\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path target = argv[1];
    const fs::path partial = target.string() + ".partial";
    fs::create_directories(target.parent_path());
    fs::remove(partial);

    Traced("MakeTemplate.Main", [&] {
        vldb::Database db = vldb::Database::create(partial.string(), vldb::AlbumDatabasePassword());
        CreateAlbumTables(db);
        UpgradeAndOpenRecordModules(db);
        FillTemplate();
        CloseRecordModules();
        db.close();
    });
    fs::rename(partial, target);

    if (argc == 3 && !fs::exists(argv[2]))
        fs::copy_file(target, argv[2]);
    return 0;
}
