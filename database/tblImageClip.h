#pragma once
// Record module of tblImageClip: one row per picture element: the picture file, the crop
// rectangle (pixels), the printed place and width (twips) and the processing.

#include "database/RecordModule.h"

extern RecordModule tblImageClip;

inline constexpr InitMember tblImageClipInit{tblImageClip};
inline constexpr FinitMember tblImageClipFinit{tblImageClip};
inline constexpr GoToIDMember tblImageClipGoToID{tblImageClip};
inline constexpr DeleteByIDMember tblImageClipDeleteByID{tblImageClip};
inline constexpr FindByMember<int32_t> tblImageClipFindByPageElementID{tblImageClip, "ByPageElementID"};

inline constexpr GetMember<int32_t> tblImageClipGetPageElementID{tblImageClip, "PageElementID"};
inline constexpr PutMember<int32_t> tblImageClipPutPageElementID{tblImageClip, "PageElementID"};
inline constexpr GetMember<int32_t> tblImageClipGetSourceImageID{tblImageClip, "SourceImageID"};
inline constexpr PutMember<int32_t> tblImageClipPutSourceImageID{tblImageClip, "SourceImageID"};
inline constexpr GetMember<int32_t> tblImageClipGetCropTop{tblImageClip, "CropTop"};
inline constexpr PutMember<int32_t> tblImageClipPutCropTop{tblImageClip, "CropTop"};
inline constexpr GetMember<int32_t> tblImageClipGetCropLeft{tblImageClip, "CropLeft"};
inline constexpr PutMember<int32_t> tblImageClipPutCropLeft{tblImageClip, "CropLeft"};
inline constexpr GetMember<int32_t> tblImageClipGetCropHeight{tblImageClip, "CropHeight"};
inline constexpr PutMember<int32_t> tblImageClipPutCropHeight{tblImageClip, "CropHeight"};
inline constexpr GetMember<int32_t> tblImageClipGetCropWidth{tblImageClip, "CropWidth"};
inline constexpr PutMember<int32_t> tblImageClipPutCropWidth{tblImageClip, "CropWidth"};
inline constexpr GetMember<double> tblImageClipGetRenderTop{tblImageClip, "RenderTop"};
inline constexpr PutMember<double> tblImageClipPutRenderTop{tblImageClip, "RenderTop"};
inline constexpr GetMember<double> tblImageClipGetRenderLeft{tblImageClip, "RenderLeft"};
inline constexpr PutMember<double> tblImageClipPutRenderLeft{tblImageClip, "RenderLeft"};
inline constexpr GetMember<double> tblImageClipGetRenderWidth{tblImageClip, "RenderWidth"};
inline constexpr PutMember<double> tblImageClipPutRenderWidth{tblImageClip, "RenderWidth"};
inline constexpr GetMember<int32_t> tblImageClipGetRotate{tblImageClip, "Rotate"};
inline constexpr PutMember<int32_t> tblImageClipPutRotate{tblImageClip, "Rotate"};
inline constexpr GetMember<bool> tblImageClipGetFlipH{tblImageClip, "FlipH"};
inline constexpr PutMember<bool> tblImageClipPutFlipH{tblImageClip, "FlipH"};
inline constexpr GetMember<bool> tblImageClipGetFlipV{tblImageClip, "FlipV"};
inline constexpr PutMember<bool> tblImageClipPutFlipV{tblImageClip, "FlipV"};
inline constexpr GetMember<bool> tblImageClipGetMakeGray{tblImageClip, "MakeGray"};
inline constexpr PutMember<bool> tblImageClipPutMakeGray{tblImageClip, "MakeGray"};
inline constexpr GetMember<int32_t> tblImageClipGetBSEffect{tblImageClip, "BSEffect"};
inline constexpr PutMember<int32_t> tblImageClipPutBSEffect{tblImageClip, "BSEffect"};
inline constexpr GetMember<double> tblImageClipGetBSMagnitude{tblImageClip, "BSMagnitude"};
inline constexpr PutMember<double> tblImageClipPutBSMagnitude{tblImageClip, "BSMagnitude"};
inline constexpr GetMember<double> tblImageClipGetBrightness{tblImageClip, "Brightness"};
inline constexpr PutMember<double> tblImageClipPutBrightness{tblImageClip, "Brightness"};
inline constexpr GetMember<double> tblImageClipGetContrast{tblImageClip, "Contrast"};
inline constexpr PutMember<double> tblImageClipPutContrast{tblImageClip, "Contrast"};
inline constexpr GetMember<int32_t> tblImageClipGetShapeNumber{tblImageClip, "ShapeNumber"};
inline constexpr PutMember<int32_t> tblImageClipPutShapeNumber{tblImageClip, "ShapeNumber"};

// The ID of the element's clip row, which becomes current; an element without one is fatal.
int32_t tblImageClipIDFromPageElementID(int32_t pageElementID);

// Adds the clip row of a picture element (crop 1 x 1, width 1, no shape); the new row is
// current. Returns its ID.
int32_t tblImageClipCreate(int32_t pageElementID);

// Copies a clip row to a new element, 300 twips lower and further right; Null fields are
// copied as Null. The new row is current; its ID is returned.
int32_t tblImageClipDuplicate(int32_t sourceID, int32_t newPageElementID);
