#pragma once
// Record module of tblImageFrame: at most one row per picture clip (the unique index
// ByImageClipID keeps it so), the colour and width of the frame drawn around the picture.
// The one table the program creates itself; it has no Finit and is closed with the database.

#include "database/RecordModule.h"

// A picture clip's frame as the clip holds it in memory.
struct ImageFrameValues {
    int32_t red = 128;
    int32_t green = 128;
    int32_t blue = 128;
    double thickness = 0.0;  // twips on each side; 0 = no frame
};

extern RecordModule tblImageFrame;

inline constexpr InitMember tblImageFrameInit{tblImageFrame};
inline constexpr GoToIDMember tblImageFrameGoToID{tblImageFrame};
inline constexpr DeleteByIDMember tblImageFrameDeleteByID{tblImageFrame};
inline constexpr FindByMember<int32_t> tblImageFrameFindByImageClipID{tblImageFrame, "ByImageClipID"};

inline constexpr GetMember<int32_t> tblImageFrameGetID{tblImageFrame, "ID"};
inline constexpr GetMember<int32_t> tblImageFrameGetImageClipID{tblImageFrame, "ImageClipID"};
inline constexpr PutMember<int32_t> tblImageFramePutImageClipID{tblImageFrame, "ImageClipID"};
inline constexpr GetMember<int16_t> tblImageFrameGetRed{tblImageFrame, "Red"};
inline constexpr PutMember<int16_t> tblImageFramePutRed{tblImageFrame, "Red"};
inline constexpr GetMember<int16_t> tblImageFrameGetGreen{tblImageFrame, "Green"};
inline constexpr PutMember<int16_t> tblImageFramePutGreen{tblImageFrame, "Green"};
inline constexpr GetMember<int16_t> tblImageFrameGetBlue{tblImageFrame, "Blue"};
inline constexpr PutMember<int16_t> tblImageFramePutBlue{tblImageFrame, "Blue"};
inline constexpr GetMember<double> tblImageFrameGetThickness{tblImageFrame, "Thickness"};
inline constexpr PutMember<double> tblImageFramePutThickness{tblImageFrame, "Thickness"};

// Creates the empty table with its indexes; the caller has found it missing.
void tblImageFrameCreateTable(vldb::Database& db);

// Adds a mid-grey frame 0 twips wide for the clip; the new row is current (its ID through
// tblImageFrameGetID).
void tblImageFrameCreate(int32_t imageClipID);

// Adds a frame row for a new clip with the frame the source clip holds in memory; the new
// row is current.
void tblImageFrameDuplicate(int32_t newImageClipID, const ImageFrameValues& source);
