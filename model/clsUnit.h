#pragma once
// The measurement unit in which lengths are shown and asked for: one row of tblUnit
// (1 inches, 2 centimetres) with the number of twips in one unit.

#include <cstdint>
#include <memory>
#include <string>

class clsUnit {
public:
    // Reads the unit's row; an empty field gets its default, written back at once
    // ("Unnamed Unit <ID>", "???", 100 twips).
    void Load(int32_t unitID);

    int32_t ID() const { return id_; }
    const std::string& Name() const { return name_; }
    void Name(const std::string& value);
    const std::string& Abbreviation() const { return abbreviation_; }
    void Abbreviation(const std::string& value);
    // Twips in one unit: twips / TwipsPerThis gives the length in the unit.
    double TwipsPerThis() const { return twipsPerThis_; }
    void TwipsPerThis(double value);

private:
    void GoToMe();

    int32_t id_ = 0;
    std::string name_;
    std::string abbreviation_;
    double twipsPerThis_ = 100.0;
};

// The program-wide current unit; not set until start-up has loaded the settings.
extern std::shared_ptr<clsUnit> gCurrentUnit;
