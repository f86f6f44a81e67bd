#pragma once
// The colour editor: a red, green and blue value edited through the system's colour
// dialog. One program-wide instance serves every colour button of the panels.

#include <cstdint>
#include <functional>
#include <optional>

class clsColorEdit {
public:
    int32_t Red() const { return red_; }
    void SetRed(int32_t v) { red_ = v; }
    int32_t Green() const { return green_; }
    void SetGreen(int32_t v) { green_ = v; }
    int32_t Blue() const { return blue_; }
    void SetBlue(int32_t v) { blue_ = v; }

    // Opens the colour dialog on the current colour. True: the user chose a colour, now
    // held in the three parts; False: cancelled, the parts are unchanged.
    bool Edit();

    // The dialog: given the starting colour value (red + 256 x green + 65536 x blue), the
    // chosen one, or none for Cancel. Tests replace it; returns the previous one.
    using ColorDialog = std::function<std::optional<int32_t>(int32_t initial)>;
    static ColorDialog SetColorDialog(ColorDialog dialog);

private:
    int32_t red_ = 0;
    int32_t green_ = 0;
    int32_t blue_ = 0;
};

extern clsColorEdit gColorEdit;
