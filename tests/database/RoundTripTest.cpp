// Every field of every table through its Get and Put members, and the keyed look-ups.
#include "common/DatabaseTestSupport.h"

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
#include "model/clsUnit.h"

namespace {

using dbtest::DatabaseTest;
using vldb::Value;

// The base for the date fields, which add one and two days to it and so hold 6 and 7 March. The
// time of day is not midnight, so a getter or a store that loses it is noticed.
const QDateTime kWhen(QDate(2012, 3, 5), QTime(14, 7, 9));

// One field: the value its Put writes and its Get must give back. Every field of a table gets
// a value of its own, so a member that reads or writes another field is caught.
struct FieldCase {
    // Name of the Get member, printed with a failed check so that the field can be told from the
    // others in the loop.
    std::string member;
    // Has its value bound already, so the loop can call it without knowing the type of the field.
    std::function<void()> put;
    // Gives the field wrapped in a Value and passes on the Null flag of the getter it wraps.
    std::function<Value(bool&)> get;
    Value value;
};

// Hides the type of a field, so that text, numbers, dates and flags fit into one vector. The
// getter, the putter and the value share one T, which is why the tables below spell out types such
// as int16_t{106} or std::string("text 0").
template <class T>
FieldCase Case(const char* member, const GetMember<T>& get, const PutMember<T>& put, T value)
{
    // The closures capture by copy, because they are called long after the parameters of this
    // function have gone.
    return {member, [=] { put(value); }, [=](bool& isNull) { return Value(get(isNull)); }, Value(value)};
}

// A record module reduced to what the round trip needs, so that one loop can serve modules with
// differently named members.
struct TableCase {
    // Also passed to RowCount and RawField, so it must be the name of the table in the database.
    const char* table;
    // Called twice per table. It must return the ID of the new row and choose keys that do not
    // collide with those of its first call.
    std::function<int32_t()> create;
    // Makes a row current; the Put and Get closures take no ID and depend on it.
    std::function<void(int32_t)> goToID;
    std::function<bool(int32_t)> findByID;     // empty when the table has none
    std::function<void(int32_t)> deleteByID;   // empty when the table has none
    std::vector<FieldCase> fields;
};

// Drives the record modules through tables of cases. Tables describes each module by closures, and
// the first test runs the same steps over all of them: create two rows, fill one, leave it, return
// and compare. The other tests cover what the description cannot: look-ups by keys other than the
// ID, the values a create member writes, and the margin taken from the global current unit. Tests
// that set this unit reset it at their end, because one of them begins by relying on there being
// none.
class RoundTripTest : public DatabaseTest {
protected:
    // Makes the names of caption formats distinct. Both format tables draw on it, so the first
    // gets "Style 1" and "Style 2" and the second goes on with "Fixed 3" and "Fixed 4".
    int32_t made = 0;
    // The last clip number handed out. Frames need a new one each time, because a second frame for
    // the same clip is refused.
    int32_t clips = 0;

    // TableCase::create has to return an ID. It is read from the current row right after the
    // create, before anything else can move the module to another row.
    int32_t tblImageFrameCreateWithID(int32_t clip)
    {
        tblImageFrameCreate(clip);
        bool isNull = false;
        return tblImageFrameGetID(isNull);
    }
    // Works like the helper for frames, but its caller passes caption 1 both times: two rows for
    // one caption are accepted here.
    int32_t tblCaptionExtraCreateWithID(int32_t caption)
    {
        tblCaptionExtraCreate(caption);
        bool isNull = false;
        return tblCaptionExtraGetID(isNull);
    }
    // Counts up before returning, so the first clip is 1.
    int32_t NextClip() { return ++clips; }

    // Builds the descriptions anew for each call. The create closures refer to the counters of
    // this fixture, so the result must not be used after the fixture is gone.
    std::vector<TableCase> Tables()
    {
        // Values follow the place of a field in its table: int32_t adds it to 1000, int16_t to 100
        // and double to 10.5, so place 6 gives 1006, 106 or 16.5. Flags are true at odd places and
        // false at even ones, which keeps neighbours apart though only two values exist. Some
        // tables count from 0 and others from 1. A new field needs a line here to be covered;
        // nothing compares these lists with the columns of the tables.
        return {
        {"tblAlbum",
         [&] { return tblAlbumCreate("Round trip"); },
         tblAlbumGoToID,
         tblAlbumFindByID,
         nullptr,
         {
          Case("tblAlbumGetName", tblAlbumGetName, tblAlbumPutName, std::string("text 0")),
          Case("tblAlbumGetWhenCreated", tblAlbumGetWhenCreated, tblAlbumPutWhenCreated, kWhen.addDays(1)),
          Case("tblAlbumGetWhenModified", tblAlbumGetWhenModified, tblAlbumPutWhenModified, kWhen.addDays(2)),
          Case("tblAlbumGetNotes", tblAlbumGetNotes, tblAlbumPutNotes, std::string("text 3")),
          Case("tblAlbumGetIsDeleted", tblAlbumGetIsDeleted, tblAlbumPutIsDeleted, false),
          Case("tblAlbumGetDefBgTransparent", tblAlbumGetDefBgTransparent, tblAlbumPutDefBgTransparent, true),
          Case("tblAlbumGetDefBgRed", tblAlbumGetDefBgRed, tblAlbumPutDefBgRed, int16_t{106}),
          Case("tblAlbumGetDefBgGreen", tblAlbumGetDefBgGreen, tblAlbumPutDefBgGreen, int16_t{107}),
          Case("tblAlbumGetDefBgBlue", tblAlbumGetDefBgBlue, tblAlbumPutDefBgBlue, int16_t{108}),
          Case("tblAlbumGetDefPageNumber", tblAlbumGetDefPageNumber, tblAlbumPutDefPageNumber, int32_t{1009}),
          Case("tblAlbumGetPageOfPage", tblAlbumGetPageOfPage, tblAlbumPutPageOfPage, false),
          Case("tblAlbumGetPrinterDetails", tblAlbumGetPrinterDetails, tblAlbumPutPrinterDetails, true),
          Case("tblAlbumGetWithAlbumTitle", tblAlbumGetWithAlbumTitle, tblAlbumPutWithAlbumTitle, false),
          Case("tblAlbumGetWithDate", tblAlbumGetWithDate, tblAlbumPutWithDate, true),
         }},
        {"tblPage",
         [&] { return tblPageCreate(1, 1, true); },
         tblPageGoToID,
         tblPageFindByID,
         tblPageDeleteByID,
         {
          Case("tblPageGetAlbumID", tblPageGetAlbumID, tblPagePutAlbumID, int32_t{1001}),
          Case("tblPageGetOrdinal", tblPageGetOrdinal, tblPagePutOrdinal, int32_t{1002}),
          Case("tblPageGetBgTransparent", tblPageGetBgTransparent, tblPagePutBgTransparent, true),
          Case("tblPageGetBgRed", tblPageGetBgRed, tblPagePutBgRed, int16_t{104}),
          Case("tblPageGetBgGreen", tblPageGetBgGreen, tblPagePutBgGreen, int16_t{105}),
          Case("tblPageGetBgBlue", tblPageGetBgBlue, tblPagePutBgBlue, int16_t{106}),
          Case("tblPageGetLocked", tblPageGetLocked, tblPagePutLocked, true),
          Case("tblPageGetIsPortrait", tblPageGetIsPortrait, tblPagePutIsPortrait, false),
         }},
        {"tblPageElement",
         [&] { return tblPageElementCreate(1, 1, 1); },
         tblPageElementGoToID,
         tblPageElementFindByID,
         tblPageElementDeleteByID,
         {
          Case("tblPageElementGetPageID", tblPageElementGetPageID, tblPageElementPutPageID, int32_t{1000}),
          Case("tblPageElementGetZOrder", tblPageElementGetZOrder, tblPageElementPutZOrder, int32_t{1001}),
          Case("tblPageElementGetElType", tblPageElementGetElType, tblPageElementPutElType, int32_t{1002}),
         }},
        {"tblSourceImage",
         [&] { return tblSourceImageCreate("a.jpg", "/pictures"); },
         tblSourceImageGoToID,
         tblSourceImageFindByID,
         nullptr,
         {
          Case("tblSourceImageGetFileName", tblSourceImageGetFileName, tblSourceImagePutFileName, std::string("photo 1.jpg")),
          Case("tblSourceImageGetPath", tblSourceImageGetPath, tblSourceImagePutPath, std::string("/home/user/Pictures 2")),
         }},
        {"tblUnit",
         [&] { return tblUnit.AddRow({{"Name", "Unit"}}); },
         tblUnitGoToID,
         nullptr,
         nullptr,
         {
          Case("tblUnitGetName", tblUnitGetName, tblUnitPutName, std::string("text 0")),
          Case("tblUnitGetAbbreviation", tblUnitGetAbbreviation, tblUnitPutAbbreviation, std::string("text 1")),
          Case("tblUnitGetTwipsPerThis", tblUnitGetTwipsPerThis, tblUnitPutTwipsPerThis, 12.5),
         }},
        {"tblImageClip",
         [&] { return tblImageClipCreate(1); },
         tblImageClipGoToID,
         nullptr,
         tblImageClipDeleteByID,
         {
          Case("tblImageClipGetPageElementID", tblImageClipGetPageElementID, tblImageClipPutPageElementID, int32_t{1000}),
          Case("tblImageClipGetSourceImageID", tblImageClipGetSourceImageID, tblImageClipPutSourceImageID, int32_t{1001}),
          Case("tblImageClipGetCropTop", tblImageClipGetCropTop, tblImageClipPutCropTop, int32_t{1002}),
          Case("tblImageClipGetCropLeft", tblImageClipGetCropLeft, tblImageClipPutCropLeft, int32_t{1003}),
          Case("tblImageClipGetCropHeight", tblImageClipGetCropHeight, tblImageClipPutCropHeight, int32_t{1004}),
          Case("tblImageClipGetCropWidth", tblImageClipGetCropWidth, tblImageClipPutCropWidth, int32_t{1005}),
          Case("tblImageClipGetRenderTop", tblImageClipGetRenderTop, tblImageClipPutRenderTop, 16.5),
          Case("tblImageClipGetRenderLeft", tblImageClipGetRenderLeft, tblImageClipPutRenderLeft, 17.5),
          Case("tblImageClipGetRenderWidth", tblImageClipGetRenderWidth, tblImageClipPutRenderWidth, 18.5),
          Case("tblImageClipGetRotate", tblImageClipGetRotate, tblImageClipPutRotate, int32_t{1009}),
          Case("tblImageClipGetFlipH", tblImageClipGetFlipH, tblImageClipPutFlipH, false),
          Case("tblImageClipGetFlipV", tblImageClipGetFlipV, tblImageClipPutFlipV, true),
          Case("tblImageClipGetMakeGray", tblImageClipGetMakeGray, tblImageClipPutMakeGray, false),
          Case("tblImageClipGetBSEffect", tblImageClipGetBSEffect, tblImageClipPutBSEffect, int32_t{1013}),
          Case("tblImageClipGetBSMagnitude", tblImageClipGetBSMagnitude, tblImageClipPutBSMagnitude, 24.5),
          Case("tblImageClipGetBrightness", tblImageClipGetBrightness, tblImageClipPutBrightness, 25.5),
          Case("tblImageClipGetContrast", tblImageClipGetContrast, tblImageClipPutContrast, 26.5),
          Case("tblImageClipGetShapeNumber", tblImageClipGetShapeNumber, tblImageClipPutShapeNumber, int32_t{1017}),
         }},
        {"tblImageFrame",
         [&] { return tblImageFrameCreateWithID(NextClip()); },
         tblImageFrameGoToID,
         nullptr,
         tblImageFrameDeleteByID,
         {
          Case("tblImageFrameGetImageClipID", tblImageFrameGetImageClipID, tblImageFramePutImageClipID, int32_t{1001}),
          Case("tblImageFrameGetRed", tblImageFrameGetRed, tblImageFramePutRed, int16_t{102}),
          Case("tblImageFrameGetGreen", tblImageFrameGetGreen, tblImageFramePutGreen, int16_t{103}),
          Case("tblImageFrameGetBlue", tblImageFrameGetBlue, tblImageFramePutBlue, int16_t{104}),
          Case("tblImageFrameGetThickness", tblImageFrameGetThickness, tblImageFramePutThickness, 15.5),
         }},
        {"tblCaption",
         [&] { return tblCaptionCreate(1); },
         tblCaptionGoToID,
         nullptr,
         tblCaptionDeleteByID,
         {
          Case("tblCaptionGetPageElementID", tblCaptionGetPageElementID, tblCaptionPutPageElementID, int32_t{1001}),
          Case("tblCaptionGetCaptionStyleID", tblCaptionGetCaptionStyleID, tblCaptionPutCaptionStyleID, int32_t{1002}),
          Case("tblCaptionGetTop", tblCaptionGetTop, tblCaptionPutTop, 13.5),
          Case("tblCaptionGetLeft", tblCaptionGetLeft, tblCaptionPutLeft, 14.5),
          Case("tblCaptionGetText", tblCaptionGetText, tblCaptionPutText, std::string("text 5")),
         }},
        {"tblCaptionExtra",
         [&] { return tblCaptionExtraCreateWithID(1); },
         tblCaptionExtraGoToID,
         nullptr,
         tblCaptionExtraDeleteByID,
         {
          Case("tblCaptionExtraGetCaptionID", tblCaptionExtraGetCaptionID, tblCaptionExtraPutCaptionID, int32_t{1001}),
          Case("tblCaptionExtraGetBgTransparent", tblCaptionExtraGetBgTransparent, tblCaptionExtraPutBgTransparent, false),
          Case("tblCaptionExtraGetBgRed", tblCaptionExtraGetBgRed, tblCaptionExtraPutBgRed, int16_t{103}),
          Case("tblCaptionExtraGetBgGreen", tblCaptionExtraGetBgGreen, tblCaptionExtraPutBgGreen, int16_t{104}),
          Case("tblCaptionExtraGetBgBlue", tblCaptionExtraGetBgBlue, tblCaptionExtraPutBgBlue, int16_t{105}),
          Case("tblCaptionExtraGetFgRed", tblCaptionExtraGetFgRed, tblCaptionExtraPutFgRed, int16_t{106}),
          Case("tblCaptionExtraGetFgGreen", tblCaptionExtraGetFgGreen, tblCaptionExtraPutFgGreen, int16_t{107}),
          Case("tblCaptionExtraGetFgBlue", tblCaptionExtraGetFgBlue, tblCaptionExtraPutFgBlue, int16_t{108}),
          Case("tblCaptionExtraGetFontName", tblCaptionExtraGetFontName, tblCaptionExtraPutFontName, std::string("text 9")),
          Case("tblCaptionExtraGetFontSize", tblCaptionExtraGetFontSize, tblCaptionExtraPutFontSize, 20.5),
          Case("tblCaptionExtraGetFontBold", tblCaptionExtraGetFontBold, tblCaptionExtraPutFontBold, true),
          Case("tblCaptionExtraGetFontItalic", tblCaptionExtraGetFontItalic, tblCaptionExtraPutFontItalic, false),
          Case("tblCaptionExtraGetMargin", tblCaptionExtraGetMargin, tblCaptionExtraPutMargin, 23.5),
          Case("tblCaptionExtraGetUseStyle", tblCaptionExtraGetUseStyle, tblCaptionExtraPutUseStyle, false),
          Case("tblCaptionExtraGetAlignment", tblCaptionExtraGetAlignment, tblCaptionExtraPutAlignment, int16_t{115}),
         }},
        {"tblCaptionStyle",
         [&] { return tblCaptionStyleCreate("Style " + std::to_string(++made)); },
         tblCaptionStyleGoToID,
         nullptr,
         tblCaptionStyleDeleteByID,
         {
          Case("tblCaptionStyleGetName", tblCaptionStyleGetName, tblCaptionStylePutName, std::string("text 1")),
          Case("tblCaptionStyleGetBgTransparent", tblCaptionStyleGetBgTransparent, tblCaptionStylePutBgTransparent, false),
          Case("tblCaptionStyleGetBgRed", tblCaptionStyleGetBgRed, tblCaptionStylePutBgRed, int16_t{103}),
          Case("tblCaptionStyleGetBgGreen", tblCaptionStyleGetBgGreen, tblCaptionStylePutBgGreen, int16_t{104}),
          Case("tblCaptionStyleGetBgBlue", tblCaptionStyleGetBgBlue, tblCaptionStylePutBgBlue, int16_t{105}),
          Case("tblCaptionStyleGetFgRed", tblCaptionStyleGetFgRed, tblCaptionStylePutFgRed, int16_t{106}),
          Case("tblCaptionStyleGetFgGreen", tblCaptionStyleGetFgGreen, tblCaptionStylePutFgGreen, int16_t{107}),
          Case("tblCaptionStyleGetFgBlue", tblCaptionStyleGetFgBlue, tblCaptionStylePutFgBlue, int16_t{108}),
          Case("tblCaptionStyleGetFontName", tblCaptionStyleGetFontName, tblCaptionStylePutFontName, std::string("text 9")),
          Case("tblCaptionStyleGetFontSize", tblCaptionStyleGetFontSize, tblCaptionStylePutFontSize, 20.5),
          Case("tblCaptionStyleGetFontBold", tblCaptionStyleGetFontBold, tblCaptionStylePutFontBold, true),
          Case("tblCaptionStyleGetFontItalic", tblCaptionStyleGetFontItalic, tblCaptionStylePutFontItalic, false),
          Case("tblCaptionStyleGetMargin", tblCaptionStyleGetMargin, tblCaptionStylePutMargin, 23.5),
          Case("tblCaptionStyleGetInUse", tblCaptionStyleGetInUse, tblCaptionStylePutInUse, false),
          Case("tblCaptionStyleGetAlignment", tblCaptionStyleGetAlignment, tblCaptionStylePutAlignment, int16_t{115}),
         }},
        {"tblCaptionStyleFixed",
         [&] { return tblCaptionStyleFixedCreate("Fixed " + std::to_string(++made)); },
         tblCaptionStyleFixedGoToID,
         nullptr,
         nullptr,
         {
          Case("tblCaptionStyleFixedGetName", tblCaptionStyleFixedGetName, tblCaptionStyleFixedPutName, std::string("text 1")),
          Case("tblCaptionStyleFixedGetBgTransparent", tblCaptionStyleFixedGetBgTransparent, tblCaptionStyleFixedPutBgTransparent, false),
          Case("tblCaptionStyleFixedGetBgRed", tblCaptionStyleFixedGetBgRed, tblCaptionStyleFixedPutBgRed, int16_t{103}),
          Case("tblCaptionStyleFixedGetBgGreen", tblCaptionStyleFixedGetBgGreen, tblCaptionStyleFixedPutBgGreen, int16_t{104}),
          Case("tblCaptionStyleFixedGetBgBlue", tblCaptionStyleFixedGetBgBlue, tblCaptionStyleFixedPutBgBlue, int16_t{105}),
          Case("tblCaptionStyleFixedGetFgRed", tblCaptionStyleFixedGetFgRed, tblCaptionStyleFixedPutFgRed, int16_t{106}),
          Case("tblCaptionStyleFixedGetFgGreen", tblCaptionStyleFixedGetFgGreen, tblCaptionStyleFixedPutFgGreen, int16_t{107}),
          Case("tblCaptionStyleFixedGetFgBlue", tblCaptionStyleFixedGetFgBlue, tblCaptionStyleFixedPutFgBlue, int16_t{108}),
          Case("tblCaptionStyleFixedGetFontName", tblCaptionStyleFixedGetFontName, tblCaptionStyleFixedPutFontName, std::string("text 9")),
          Case("tblCaptionStyleFixedGetFontSize", tblCaptionStyleFixedGetFontSize, tblCaptionStyleFixedPutFontSize, 20.5),
          Case("tblCaptionStyleFixedGetFontBold", tblCaptionStyleFixedGetFontBold, tblCaptionStyleFixedPutFontBold, true),
          Case("tblCaptionStyleFixedGetFontItalic", tblCaptionStyleFixedGetFontItalic, tblCaptionStyleFixedPutFontItalic, false),
          Case("tblCaptionStyleFixedGetMargin", tblCaptionStyleFixedGetMargin, tblCaptionStyleFixedPutMargin, 23.5),
          Case("tblCaptionStyleFixedGetAlignment", tblCaptionStyleFixedGetAlignment, tblCaptionStyleFixedPutAlignment, int16_t{114}),
         }},
        {"tblUniqueInfo",
         [&] { return tblUniqueInfo.AddRow({{"LastAlbumID", int32_t{1}}}); },
         tblUniqueInfoGoToID,
         nullptr,
         nullptr,
         {
          Case("tblUniqueInfoGetLastAlbumID", tblUniqueInfoGetLastAlbumID, tblUniqueInfoPutLastAlbumID, int32_t{1000}),
          Case("tblUniqueInfoGetUnitID", tblUniqueInfoGetUnitID, tblUniqueInfoPutUnitID, int32_t{1001}),
          Case("tblUniqueInfoGetBgTransparent", tblUniqueInfoGetBgTransparent, tblUniqueInfoPutBgTransparent, false),
          Case("tblUniqueInfoGetBgRed", tblUniqueInfoGetBgRed, tblUniqueInfoPutBgRed, int16_t{103}),
          Case("tblUniqueInfoGetBgGreen", tblUniqueInfoGetBgGreen, tblUniqueInfoPutBgGreen, int16_t{104}),
          Case("tblUniqueInfoGetBgBlue", tblUniqueInfoGetBgBlue, tblUniqueInfoPutBgBlue, int16_t{105}),
          Case("tblUniqueInfoGetNudgePixels", tblUniqueInfoGetNudgePixels, tblUniqueInfoPutNudgePixels, int32_t{1006}),
          Case("tblUniqueInfoGetCropAdjustPixels", tblUniqueInfoGetCropAdjustPixels, tblUniqueInfoPutCropAdjustPixels, int32_t{1007}),
          Case("tblUniqueInfoGetConfirmElMove", tblUniqueInfoGetConfirmElMove, tblUniqueInfoPutConfirmElMove, false),
          Case("tblUniqueInfoGetPrnTile", tblUniqueInfoGetPrnTile, tblUniqueInfoPutPrnTile, true),
          Case("tblUniqueInfoGetAutoTab", tblUniqueInfoGetAutoTab, tblUniqueInfoPutAutoTab, false),
          Case("tblUniqueInfoGetConfMultiDel", tblUniqueInfoGetConfMultiDel, tblUniqueInfoPutConfMultiDel, true),
          Case("tblUniqueInfoGetBlueLine", tblUniqueInfoGetBlueLine, tblUniqueInfoPutBlueLine, false),
          Case("tblUniqueInfoGetShowNames", tblUniqueInfoGetShowNames, tblUniqueInfoPutShowNames, true),
          Case("tblUniqueInfoGetWindowBig", tblUniqueInfoGetWindowBig, tblUniqueInfoPutWindowBig, false),
          Case("tblUniqueInfoGetSelectAnim", tblUniqueInfoGetSelectAnim, tblUniqueInfoPutSelectAnim, true),
          Case("tblUniqueInfoGetSelectRed", tblUniqueInfoGetSelectRed, tblUniqueInfoPutSelectRed, int16_t{116}),
          Case("tblUniqueInfoGetSelectGreen", tblUniqueInfoGetSelectGreen, tblUniqueInfoPutSelectGreen, int16_t{117}),
          Case("tblUniqueInfoGetSelectBlue", tblUniqueInfoGetSelectBlue, tblUniqueInfoPutSelectBlue, int16_t{118}),
          Case("tblUniqueInfoGetNudgeTwips", tblUniqueInfoGetNudgeTwips, tblUniqueInfoPutNudgeTwips, 29.5),
          Case("tblUniqueInfoGetPrinterName", tblUniqueInfoGetPrinterName, tblUniqueInfoPutPrinterName, std::string("text 20")),
          Case("tblUniqueInfoGetDefPortrait", tblUniqueInfoGetDefPortrait, tblUniqueInfoPutDefPortrait, true),
          Case("tblUniqueInfoGetSavePrnSettings", tblUniqueInfoGetSavePrnSettings, tblUniqueInfoPutSavePrnSettings, false),
          Case("tblUniqueInfoGetMRUShape01", tblUniqueInfoGetMRUShape01, tblUniqueInfoPutMRUShape01, int32_t{1023}),
          Case("tblUniqueInfoGetMRUShape02", tblUniqueInfoGetMRUShape02, tblUniqueInfoPutMRUShape02, int32_t{1024}),
          Case("tblUniqueInfoGetMRUShape03", tblUniqueInfoGetMRUShape03, tblUniqueInfoPutMRUShape03, int32_t{1025}),
          Case("tblUniqueInfoGetMRUShape04", tblUniqueInfoGetMRUShape04, tblUniqueInfoPutMRUShape04, int32_t{1026}),
          Case("tblUniqueInfoGetMRUShape05", tblUniqueInfoGetMRUShape05, tblUniqueInfoPutMRUShape05, int32_t{1027}),
          Case("tblUniqueInfoGetMRUShape06", tblUniqueInfoGetMRUShape06, tblUniqueInfoPutMRUShape06, int32_t{1028}),
          Case("tblUniqueInfoGetGoToNewPage", tblUniqueInfoGetGoToNewPage, tblUniqueInfoPutGoToNewPage, true),
          Case("tblUniqueInfoGetVirtualPrintRender", tblUniqueInfoGetVirtualPrintRender, tblUniqueInfoPutVirtualPrintRender, false),
          Case("tblUniqueInfoGetVirtualPrintDPI", tblUniqueInfoGetVirtualPrintDPI, tblUniqueInfoPutVirtualPrintDPI, int32_t{1031}),
          Case("tblUniqueInfoGetEdition", tblUniqueInfoGetEdition, tblUniqueInfoPutEdition, std::string("text 32")),
          Case("tblUniqueInfoGetOfferTutorial", tblUniqueInfoGetOfferTutorial, tblUniqueInfoPutOfferTutorial, true),
          Case("tblUniqueInfoGetOpenDialogDir", tblUniqueInfoGetOpenDialogDir, tblUniqueInfoPutOpenDialogDir, std::string("text 34")),
         }},        };
    }
};

TEST_F(RoundTripTest, EveryFieldOfEveryTableReadsBackWhatWasPut)
{
    // Creating a caption format is a fatal error without a current unit, so one must exist before
    // the loop reaches that table.
    gCurrentUnit = std::make_shared<clsUnit>();
    for (const TableCase& t : Tables()) {
        SCOPED_TRACE(t.table);
        const int32_t id = t.create();
        // A second row to move away to. It also lets the delete below show that just one of two
        // rows goes.
        const int32_t other = t.create();
        // With equal IDs the move away and back would be no move, and the read would not show that
        // the values had been stored.
        ASSERT_NE(id, other);
        // The second create has left the other row current; without this step the values would be
        // written there.
        t.goToID(id);
        // The loop writes all fields before the first is read. A Put that hits the wrong field
        // then spoils the value of another: were the green member to write red, red would read 107
        // instead of 106. Reading after each single Put could miss this.
        for (const FieldCase& f : t.fields)
            f.put();
        // Position away and back: the values are stored, not held.
        t.goToID(other);
        t.goToID(id);
        for (const FieldCase& f : t.fields) {
            // Reset to true for each field, so a getter that fails to clear the flag is noticed.
            bool isNull = true;
            EXPECT_EQ(f.get(isNull), f.value) << f.member;
            EXPECT_FALSE(isNull) << f.member;
        }
        // An empty function tests as false, so tables without this member skip the check.
        if (t.findByID) {
            EXPECT_TRUE(t.findByID(id));
            // The tables hold only a few rows in this test, so an ID 1000 higher cannot exist.
            EXPECT_FALSE(t.findByID(id + 1000));
        }
        if (t.deleteByID) {
            // Counted before the delete and compared as a difference, so the check does not depend
            // on how many rows the table holds.
            const int32_t rows = RowCount(t.table);
            t.deleteByID(id);
            EXPECT_EQ(RowCount(t.table), rows - 1);
            // Reading a field of a row that is gone gives a Null; for the ID, which an existing
            // row has, this means that the right row was removed.
            EXPECT_TRUE(RawField(t.table, id, "ID").isNull());
            // The current row has just been deleted. The module must still be able to move to the
            // one that is left.
            t.goToID(other);
        }
    }
    // The unit is global and would outlive this test, while the margin test below starts with a
    // check that needs it to be absent.
    gCurrentUnit.reset();
}

// A look-up by a key: the rows it runs over, its call, and the ID it must leave current.
struct FindCase {
    // Shown in the trace of a failed check, as the closures themselves cannot be told apart.
    const char* name;
    // Its result is ignored when the find is meant to fail.
    std::function<int32_t()> setUp;  // returns the row the find must leave current
    // Takes no argument; the key is fixed inside the closure and has to agree with the rows that
    // setUp creates.
    std::function<bool()> find;
    // Reads the ID of the current row after the find. It is not called when found is false, so
    // those cases return a plain 0.
    std::function<int32_t()> currentID;
    // The expected answer of the find.
    bool found;
};

TEST_F(RoundTripTest, KeyedLookUpsFindTheirRowOrAnswerFalse)
{
    // Stands outside the cases because closures below hold a reference to it. Its value is not
    // looked at; the getters merely require it.
    bool isNull = false;
    // Rows pile up over the cases, so each uses keys of its own, such as elements 11 to 14 or
    // albums 4 and 5. The picture look-up takes the folder first, although the create member takes
    // the file name first, and the swapped case pins that order. It also tells "D.jpg" from
    // "d.jpg", and finds the single space that stands for the program folder.
    const std::vector<FindCase> cases{
        {"album by name", [] { tblAlbumCreate("Other"); return tblAlbumCreate("Wanted"); },
         [] { return tblAlbumFindByName("Wanted"); }, [] { return tblAlbum.CurrentID(); }, true},
        {"album by missing name", [] { return tblAlbumCreate("Present"); },
         [] { return tblAlbumFindByName("Absent"); }, [] { return 0; }, false},
        {"page by album and ordinal", [] { tblPageCreate(4, 1, true); return tblPageCreate(4, 2, true); },
         [] { return tblPageFindByPageInAlbum(4, 2); }, [&] { return tblPageGetID(isNull); }, true},
        {"page past the album's last", [] { return tblPageCreate(5, 1, true); },
         [] { return tblPageFindByPageInAlbum(5, 2); }, [] { return 0; }, false},
        {"picture file by folder and name",
         [] { tblSourceImageCreate("b.jpg", "/pictures"); return tblSourceImageCreate("a.jpg", "/pictures"); },
         [] { return tblSourceImageFindByPathName("/pictures", "a.jpg"); }, [&] { return tblSourceImageGetID(isNull); },
         true},
        {"picture file with the arguments swapped", [] { return tblSourceImageCreate("c.jpg", "/pictures"); },
         [] { return tblSourceImageFindByPathName("c.jpg", "/pictures"); }, [] { return 0; }, false},
        {"picture file names differ by letter case", [] { return tblSourceImageCreate("D.jpg", "/pictures"); },
         [] { return tblSourceImageFindByPathName("/pictures", "d.jpg"); }, [] { return 0; }, false},
        {"picture file in the program folder", [] { return tblSourceImageCreate("e.jpg", " "); },
         [] { return tblSourceImageFindByPathName(" ", "e.jpg"); }, [&] { return tblSourceImageGetID(isNull); }, true},
        {"caption by element", [] { tblCaptionCreate(11); return tblCaptionCreate(12); },
         [] { return tblCaptionFindByPageElementID(12); }, [&] { return tblCaptionGetID(isNull); }, true},
        {"clip by element", [] { return tblImageClipCreate(13); }, [] { return tblImageClipFindByPageElementID(13); },
         [] { return tblImageClip.CurrentID(); }, true},
        {"clip of an element without one", [] { return tblImageClipCreate(14); },
         [] { return tblImageClipFindByPageElementID(99); }, [] { return 0; }, false},
        {"caption format by caption",
         [&] { tblCaptionExtraCreate(21); return tblCaptionExtraGetID(isNull); },
         [] { return tblCaptionExtraFindByCaptionID(21); }, [&] { return tblCaptionExtraGetID(isNull); }, true},
        {"frame by clip", [&] { tblImageFrameCreate(31); return tblImageFrameGetID(isNull); },
         [] { return tblImageFrameFindByImageClipID(31); }, [&] { return tblImageFrameGetID(isNull); }, true},
        {"frame of a clip without one", [] { return 0; }, [] { return tblImageFrameFindByImageClipID(32); },
         [] { return 0; }, false},
        {"default format by name", [] { return tblCaptionStyleFixedCreate("Global Default Format"); },
         [] { return tblCaptionStyleFixedFindByName("Global Default Format"); },
         [&] { return tblCaptionStyleFixedGetID(isNull); }, true},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows must exist before the find runs, and the ID is kept because the find may move
        // the current row.
        const int32_t wanted = c.setUp();
        EXPECT_EQ(c.find(), c.found);
        // After a failed find there is no row whose ID could be compared.
        if (c.found) {
            EXPECT_EQ(c.currentID(), wanted);
        }
    }
}

TEST_F(RoundTripTest, CreateMembersWriteTheirDefaults)
{
    bool isNull = false;
    // Each create leaves its row current, so the getters that follow read the new row without
    // going to it.
    const int32_t page = tblPageCreate(7, 3, false);
    EXPECT_EQ(tblPageGetAlbumID(isNull), 7);
    EXPECT_EQ(tblPageGetOrdinal(isNull), 3);
    // Packs three colour parts into one number, three digits for each: 127, 127 and 255 give
    // 127127255. Parts of at most 255 cannot run into each other.
    EXPECT_EQ(tblPageGetBgRed(isNull) * 1000000 + tblPageGetBgGreen(isNull) * 1000 + tblPageGetBgBlue(isNull),
              127127255);
    EXPECT_TRUE(tblPageGetBgTransparent(isNull));
    EXPECT_FALSE(tblPageGetIsPortrait(isNull));
    // The flag belongs to the getter called last: landscape is stored as a real false and not left
    // Null.
    EXPECT_FALSE(isNull);
    // Called only for its flag. The create member writes no value for Locked.
    tblPageGetLocked(isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(tblPage.CurrentID(), page);

    const int32_t clip = tblImageClipCreate(12);
    // The crop size and the width start at 1 and not at 0, even though no picture has been
    // assigned yet.
    EXPECT_EQ(tblImageClipGetCropHeight(isNull), 1);
    EXPECT_EQ(tblImageClipGetCropWidth(isNull), 1);
    EXPECT_EQ(tblImageClipGetRenderWidth(isNull), 1.0);
    EXPECT_EQ(tblImageClipGetShapeNumber(isNull), 0);
    EXPECT_EQ(tblImageClipGetPageElementID(isNull), 12);
    EXPECT_FALSE(isNull);
    // The look-up by element must lead to the clip just created, by the element number given to
    // the create.
    EXPECT_EQ(tblImageClipIDFromPageElementID(12), clip);

    tblImageFrameCreate(clip);
    EXPECT_EQ(tblImageFrameGetRed(isNull), 128);
    EXPECT_EQ(tblImageFrameGetGreen(isNull), 128);
    EXPECT_EQ(tblImageFrameGetBlue(isNull), 128);
    EXPECT_EQ(tblImageFrameGetThickness(isNull), 0.0);
    EXPECT_EQ(tblImageFrameGetImageClipID(isNull), clip);
    // A clip can have one frame at most. The second create ends in a fatal error, and the count
    // below shows that it leaves no half-made row.
    const dbtest::Fatal second = FatalOf([&] { tblImageFrameCreate(clip); });
    EXPECT_EQ(second.number, "3022");
    EXPECT_EQ(RowCount("tblImageFrame"), 1);

    const int32_t caption = tblCaptionCreate(12);
    // The text of a new caption is a single space, neither empty nor Null.
    EXPECT_EQ(tblCaptionGetText(isNull), " ");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(tblCaptionGetPageElementID(isNull), 12);
    EXPECT_EQ(tblCaptionIDFromPageElementID(12), caption);
    // Creating a caption makes no row in the table of extra formats; that takes a create of its
    // own, which follows.
    EXPECT_FALSE(tblCaptionExtraFindByCaptionID(caption));
    tblCaptionExtraCreate(caption);
    EXPECT_FALSE(tblCaptionExtraGetUseStyle(isNull));
    // UseStyle is written as false, whereas the font name further down is left Null.
    EXPECT_FALSE(isNull);
    tblCaptionExtraGetFontName(isNull);
    EXPECT_TRUE(isNull);
    // Noted before the find, so that the find can be shown to return to this very row.
    const int32_t extra = tblCaptionExtraGetID(isNull);
    EXPECT_TRUE(tblCaptionExtraFindByCaptionID(caption));
    EXPECT_EQ(tblCaptionExtraGetID(isNull), extra);

    const int32_t file = tblSourceImageCreate("photo.jpg", "/home/user/Pictures");
    // Name and Notes are filled with a single space. They are read straight from the table, by the
    // ID that the create returned.
    EXPECT_EQ(RawField("tblSourceImage", file, "Name"), Value(" "));
    EXPECT_EQ(RawField("tblSourceImage", file, "Notes"), Value(" "));
    EXPECT_EQ(tblSourceImageGetFileName(isNull), "photo.jpg");
    EXPECT_EQ(tblSourceImageGetPath(isNull), "/home/user/Pictures");

    // The page, the z-order and the type are three different numbers, so arguments stored in the
    // wrong fields would be noticed.
    tblPageElementCreate(page, 4, 102);
    EXPECT_EQ(tblPageElementGetPageID(isNull), page);
    EXPECT_EQ(tblPageElementGetZOrder(isNull), 4);
    EXPECT_EQ(tblPageElementGetElType(isNull), 102);
}

TEST_F(RoundTripTest, NewCaptionFormatsTakeTheirMarginFromTheCurrentUnit)
{
    bool isNull = false;
    // No unit is set yet. This create member copes with that and falls back to a margin of 200.0.
    tblCaptionStyleFixedCreate("Before the unit");
    EXPECT_EQ(tblCaptionStyleFixedGetMargin(isNull), 200.0);
    // The other create member has no such fallback: without a unit it ends in a fatal error,
    // before a row is added.
    EXPECT_EQ(FatalOf([] { tblCaptionStyleCreate("No unit"); }).number, "91");
    EXPECT_EQ(RowCount("tblCaptionStyle"), 0);

    // The first row of the table, hence the ID 1 that is loaded below. A unit of 100.0 twips gives
    // a margin of 10.0, which cannot be mistaken for the fallback of 200.0.
    tblUnit.AddRow({{"TwipsPerThis", 100.0}});
    gCurrentUnit = std::make_shared<clsUnit>();
    // The unit has to be loaded before the next create, since the margin is worked out at that
    // moment and stored in the row.
    gCurrentUnit->Load(1);
    tblCaptionStyleFixedCreate("With the unit");
    EXPECT_EQ(tblCaptionStyleFixedGetMargin(isNull), 10.0);
    tblCaptionStyleCreate("Named");
    // From here on the defaults of the second format table are read, from the row just created.
    EXPECT_TRUE(tblCaptionStyleGetBgTransparent(isNull));
    EXPECT_EQ(tblCaptionStyleGetBgRed(isNull), 255);
    EXPECT_EQ(tblCaptionStyleGetBgGreen(isNull), 255);
    EXPECT_EQ(tblCaptionStyleGetBgBlue(isNull), 0);
    // With no negative colour part, a sum of 0 means that all three are 0, which is black.
    EXPECT_EQ(tblCaptionStyleGetFgRed(isNull) + tblCaptionStyleGetFgGreen(isNull) + tblCaptionStyleGetFgBlue(isNull), 0);
    EXPECT_EQ(tblCaptionStyleGetFontName(isNull), "Arial");
    EXPECT_EQ(tblCaptionStyleGetFontSize(isNull), 16.0);
    EXPECT_FALSE(tblCaptionStyleGetFontBold(isNull) || tblCaptionStyleGetFontItalic(isNull));
    EXPECT_EQ(tblCaptionStyleGetMargin(isNull), 10.0);
    // Called for its flag: a new format has no alignment, and the getter reports that as Null.
    tblCaptionStyleGetAlignment(isNull);
    EXPECT_TRUE(isNull);
    // Drops the global unit again, so that no later test finds it set.
    gCurrentUnit.reset();
}

}  // namespace
