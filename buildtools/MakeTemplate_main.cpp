// Makes the template album database that the programs restore from: every table at the
// current schema, the settings row, the two units, a first album with its first page, and
// the caption formats a new installation starts with.
//
//   MakeTemplate <template path> [<album database path>]
//
// The template is written beside its final path and moved there when complete. The second
// path, when given and missing, receives a copy, so a staged program folder starts with an
// album database of its own.

#include <cstdio>
#include <filesystem>
#include <string>

#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "platform/db/DbPassword.h"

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
        gDatabase = vldb::Database::create(partial.string(), vldb::AlbumDatabasePassword());
        CreateAlbumTables(gDatabase);
        UpgradeAndOpenRecordModules(gDatabase);
        FillNewAlbumDatabase();
        CloseRecordModules();
        gDatabase.close();
    });
    fs::rename(partial, target);

    if (argc == 3 && !fs::exists(argv[2]))
        fs::copy_file(target, argv[2]);
    return 0;
}
