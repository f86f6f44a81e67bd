#include "database/tblCaptionStyleFixed.h"

#include "database/tblCaptionStyle.h"

RecordModule tblCaptionStyleFixed{"tblCaptionStyleFixed"};

int32_t tblCaptionStyleFixedCreate(const std::string& name)
{
    return tblCaptionStyleFixed.Trace(tblCaptionStyleFixed.Member("Create"), [&] {
        // The settings make sure of the program-wide row while they load, before the unit is.
        return AddDefaultCaptionFormat(tblCaptionStyleFixed, name, CurrentUnitLoaded() ? TenthOfCurrentUnit() : 200.0);
    });
}
