#pragma once
// The album database password: one value for both programs and for every album database they
// open (the program folder's, the template, the backup, exports and bundles). It is a build
// setting (VL_DB_PASSWORD) that the environment variable VL_DB_PASSWORD overrides. It is handed
// to the engine only; it is never logged, shown or written anywhere in the clear.

#include <string>

namespace vldb {

std::string AlbumDatabasePassword();

}  // namespace vldb
