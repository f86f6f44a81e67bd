#pragma once
// Create CD Bundle's work, apart from its window: the two passes of a run, reporting through
// the calling window's status box and counter as the album copy does.
//
// The check copies the album into a scratch database ("SavedDB/CDValidationAndTest.mdb",
// only ever under a temporary name), counts its pictures and the missing ones and reports
// the space needed and free. The bundle is then built in a hidden staging folder: the
// pictures are copied, then one transaction of the bundle database copies the album, points
// its pictures at the copies, makes it the album opened next and marks the template's own
// album deleted; the database is closed and checked, everything is written to the disk, and
// the staging folder is renamed to the bundle's name. Any failure leaves a red line and
// nothing new under "CDBundle". The main database is only read.

#include <cstdint>
#include <string>

#include "utilities/BundleFiles.h"
#include "utilities/CallingWindow.h"

// What the check found: the pictures to copy, their size and how many there are and can be read.
struct BundleCheck {
    BundlePictures pictures;
    int64_t sizeKB = 0;
    int32_t goodCount = 0;
    int32_t fileCount = 0;
};

// The bundle made: its database and the album's name in it.
struct BundleMade {
    std::string database;
    std::string albumName;
};

// The check of the album of the main database. False, its red line written, when the run
// ends there.
bool CheckBundle(CallingWindow& window, int32_t albumID, BundleCheck& check);

// The bundle of the album, from what its check found. False, its red line written, when
// nothing was bundled.
bool MakeBundle(CallingWindow& window, int32_t albumID, BundleCheck& check, BundleMade& made);
