#pragma once
// The settings object: the one row of tblUniqueInfo. Load gives every Null field its default
// and writes it back at once, so a row of Nulls works.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DbValue.h"

class clsUniqueInfo {
public:
    // Makes the row current, reads every field (a Null gets its default, written back),
    // settles the nudge step and makes sure the program-wide default caption format exists.
    void Load(int32_t id);

    // A setting as loaded.
    const vldb::Value& Setting(const std::string& field) const;
    // The row of "Global Default Format" in tblCaptionStyleFixed.
    int32_t DefaultFormatID() const { return defaultFormatID_; }

private:
    std::map<std::string, vldb::Value> settings_;
    int32_t defaultFormatID_ = 0;
};

// The program-wide settings object, loaded from settings row 1 at start-up.
extern clsUniqueInfo gUniqueInfo;

// The settings whose default is the same on every machine, in the order Load reads them.
// The printer name and the add-pictures folder are found at load time.
const std::vector<std::pair<std::string, vldb::Value>>& UniqueInfoFixedDefaults();

class RecordModule;

// The default caption format row of that name in tblCaptionStyleFixed, made when missing as a
// copy of the thirteen format fields of a row of another format table. Returns its ID.
int32_t EnsureDefaultFormatRow(const std::string& name, RecordModule& source, int32_t sourceID);

// The name of the program-wide default caption format row.
inline constexpr const char* kGlobalDefaultFormatName = "Global Default Format";
