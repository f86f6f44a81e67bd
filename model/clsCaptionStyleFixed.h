#pragma once
// A default caption format: the program-wide "Global Default Format" or an album's own
// ("Album000042DefaultFormat"), one row of tblCaptionStyleFixed. No size limit and no margin
// rule apply to it.

#include <string>

#include "model/clsCaptionFormat.h"

class clsCaptionStyleFixed : public clsCaptionFormat {
public:
    clsCaptionStyleFixed();
    void Load(int32_t id);
    const std::string& Name() const { return name_; }
    void Name(const std::string& value);

private:
    std::string name_;
};
