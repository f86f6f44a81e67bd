/*
 * Holds the single definition of the module object declared in the header.
 */
#include "database/tblUniqueInfo.h"

RecordModule tblUniqueInfo{"tblUniqueInfo"};
