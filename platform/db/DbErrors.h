#pragma once
// The engine's error numbers and descriptions, for the layer's own sources. A description may
// name one object (a path, a table, a field); it takes the place of "|" in the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/VLError.h"

namespace vldb {

enum DbErrorNumber : int32_t {
    kErrOverflow = vlerr::Overflow,
    kErrTypeMismatch = vlerr::TypeMismatch,
    kErrInvalidUseOfNull = vlerr::InvalidUseOfNull,
    kErrReserved = 3000,
    kErrInvalidArgument = 3001,
    kErrTableExists = 3010,
    kErrNoCurrentIndex = 3019,
    kErrUpdateWithoutEdit = 3020,
    kErrNoCurrentRecord = 3021,
    kErrDuplicateKey = 3022,
    kErrFileNotFound = 3024,
    kErrDiskFull = 3026,
    kErrReadOnly = 3027,
    kErrNotValidPassword = 3031,
    kErrNoTransaction = 3034,
    kErrNewerFormat = 3041,
    kErrDiskError = 3043,
    kErrInvalidPath = 3044,
    kErrFileInUse = 3045,
    kErrDatabaseDamaged = 3049,
    kErrNoPermission = 3051,
    kErrTooFewParameters = 3061,
    kErrCharactersAfterEnd = 3142,
    kErrInvalidOperation = 3219,
    kErrSyntax = 3075,
    kErrNoSuchTable = 3078,
    kErrFieldCantBeUpdated = 3164,
    kErrFieldTooSmall = 3163,
    kErrRecordDeleted = 3167,
    kErrFieldExists = 3191,
    kErrDatabaseExists = 3204,
    kErrItemNotFound = 3265,
    kErrIndexExists = 3284,
    kErrRequired = 3314,
    kErrNumericOverflow = 3349,
    kErrLockedElsewhere = 3356,
    kErrNotAlbumDatabase = 3343,
    kErrObjectClosed = 3420,
    kErrConversion = 3421,
    kErrCriteriaMismatch = 3464,
    kErrNotAnIndex = 3800,
};

std::string DbErrorDescription(int32_t number, std::string_view object = {});

[[noreturn]] void RaiseDbError(int32_t number, const std::string& source, std::string_view object = {});
// The same for an error that concerns a file (VLError::file): one that could not be written or
// read, a full disk.
[[noreturn]] void RaiseDbFileError(int32_t number, const std::string& source, const std::string& file,
                                   std::string_view object = {});

}  // namespace vldb
