/*
 * Holds a measurement unit in memory and writes changes through to its table row. Load and the
 * setters position the table with GoToMe before touching a field. The file also supplies the
 * current unit's twips to the caption formats through a callback registered during static
 * initialisation.
 */
#include "model/clsUnit.h"

#include "database/tblCaptionStyle.h"
#include "database/tblUnit.h"
#include "model/WriteThrough.h"

std::shared_ptr<clsUnit> gCurrentUnit;

namespace {

// The caption formats take their default margin from the current unit. Registered where
// gCurrentUnit lives, so every program and test that can set a unit answers for it.
[[maybe_unused]] const bool kUnitTwipsRegistered = [] {
    // The callback reads gCurrentUnit at each call, so a later change of unit is followed without
    // registering again. With no unit set it answers nullopt, leaving the choice to the caller.
    SetCurrentUnitTwipsProvider([]() -> std::optional<double> {
        if (!gCurrentUnit)
            return std::nullopt;
        return gCurrentUnit->TwipsPerThis();
    });
    return true;
}();

}  // namespace

void clsUnit::GoToMe()
{
    Traced("clsUnit.GoToMe", [&] { tblUnitGoToID(id_); });
}

void clsUnit::Load(int32_t unitID)
{
    Traced("clsUnit.Load", [&] {
        id_ = unitID;
        bool isNull = false;
        GoToMe();
        name_ = tblUnitGetName(isNull);
        // isNull is reused by the three reads, so each must be tested before the next one
        // overwrites it.
        if (isNull) {
            name_ = "Unnamed Unit " + std::to_string(unitID);
            tblUnitPutName(name_);
        }
        abbreviation_ = tblUnitGetAbbreviation(isNull);
        if (isNull) {
            abbreviation_ = "???";
            tblUnitPutAbbreviation(abbreviation_);
        }
        twipsPerThis_ = tblUnitGetTwipsPerThis(isNull);
        if (isNull) {
            twipsPerThis_ = 100.0;
            tblUnitPutTwipsPerThis(twipsPerThis_);
        }
    });
}

void clsUnit::Name(const std::string& v)
{
    LetField("clsUnit.Let Name", name_, v, [&] {
        GoToMe();
        tblUnitPutName(name_);
    });
}

void clsUnit::Abbreviation(const std::string& v)
{
    LetField("clsUnit.Let Abbreviation", abbreviation_, v, [&] {
        GoToMe();
        tblUnitPutAbbreviation(abbreviation_);
    });
}

void clsUnit::TwipsPerThis(double v)
{
    LetField("clsUnit.Let TwipsPerThis", twipsPerThis_, v, [&] {
        GoToMe();
        tblUnitPutTwipsPerThis(twipsPerThis_);
    });
}
