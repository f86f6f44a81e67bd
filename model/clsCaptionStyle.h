#pragma once
// A named caption format of the user's library, one row of tblCaptionStyle. The row with ID
// 1 seeds the global default format.

#include <string>

#include "model/clsCaptionFormat.h"
#include "platform/gdi/DeviceContext.h"

class clsCaptionStyle : public clsCaptionFormat {
public:
    clsCaptionStyle();
    void Load(int32_t id);
    const std::string& Name() const { return name_; }
    void Name(const std::string& value);
    bool InUse() const { return inUse_; }
    void InUse(bool value);
    // The format's font for the page canvas, fitted so that the sample is as wide there as
    // on the printer, scaled (the format dialogs show "Sample Text" with it).
    gdi::Font CreateViewingFont(const std::string& sample);

private:
    std::string name_;
    bool inUse_ = false;
};

// "Caption Style 7 Name Missing": the name a style row without one gets.
std::string MissingStyleName(int32_t id);
