/*
 * Holds the single definition of the units module declared in the header.
 */
#include "database/tblUnit.h"

RecordModule tblUnit{"tblUnit"};
