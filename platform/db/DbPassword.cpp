#include "platform/db/DbPassword.h"

#include <cstdlib>

// The build gives the value (CMake cache variable VL_DB_PASSWORD).
#ifndef VL_DB_PASSWORD
#error "VL_DB_PASSWORD must be defined by the build"
#endif

namespace vldb {

std::string AlbumDatabasePassword()
{
    const char* configured = std::getenv("VL_DB_PASSWORD");
    if (configured && *configured)
        return configured;
    return VL_DB_PASSWORD;
}

}  // namespace vldb
