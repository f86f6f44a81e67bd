#include "model/NewAlbumDatabase.h"

#include "database/tblAlbum.h"
#include "database/tblCaptionStyle.h"
#include "database/tblUniqueInfo.h"
#include "database/tblUnit.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"

void FillNewAlbumDatabase()
{
    Traced("NewAlbumDatabase.Fill", [] {
        tblUnit.AddRow({{"Name", "Inches"}, {"Abbreviation", "in"}, {"TwipsPerThis", kTwipsPerInch}});
        tblUnit.AddRow({{"Name", "Centimetres"}, {"Abbreviation", "cm"}, {"TwipsPerThis", kTwipsPerCentimetre}});
        gCurrentUnit = std::make_shared<clsUnit>();
        gCurrentUnit->Load(1);

        std::vector<std::pair<std::string_view, vldb::Value>> settings;
        for (const auto& [field, value] : UniqueInfoFixedDefaults())
            settings.emplace_back(field, field == "OfferTutorial" ? vldb::Value(true) : value);
        tblUniqueInfo.AddRow(settings);

        tblCaptionStyleCreate("Default");
        tblCaptionStylePutAlignment(1);
        tblCaptionStylePutInUse(false);

        // The settings make the global default format; the album its own from that.
        gUniqueInfo.Load(1);
        // The printer and the add-pictures folder are the user's machine's: the first load
        // there fills them.
        tblUniqueInfoGoToID(1);
        tblUniqueInfo.Put("PrinterName", vldb::Value());
        tblUniqueInfo.Put("OpenDialogDir", vldb::Value());

        const int32_t album = tblAlbumCreate("My Album");
        clsAlbum first;
        first.Load(album);
    });
}
