/*
 * Packs red, green and blue into one number for a replaceable dialog function and unpacks the
 * number it returns.
 */
#include "controls/clsColorEdit.h"

#include <QColorDialog>
#include <utility>

#include "frame/modCallStack.h"

clsColorEdit gColorEdit;

namespace {

std::optional<int32_t> SystemColorDialog(int32_t initial)
{
    const QColor chosen = QColorDialog::getColor(QColor(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF));
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

clsColorEdit::ColorDialog& Dialog()
{
    // Built on the first call, so it is ready whenever Edit or SetColorDialog first needs it.
    static clsColorEdit::ColorDialog dialog = SystemColorDialog;
    return dialog;
}

} // namespace

clsColorEdit::ColorDialog clsColorEdit::SetColorDialog(ColorDialog dialog)
{
    // An empty function puts the system dialog back, so Edit never calls an empty std::function,
    // which would throw.
    return std::exchange(Dialog(), dialog ? std::move(dialog) : ColorDialog(SystemColorDialog));
}

bool clsColorEdit::Edit()
{
    return Traced("clsColorEdit.Edit", [&] {
        // Each part is cut to its low byte: 10, 20, 30 give 10 + 5120 + 1966080 = 1971210.
        const int32_t initial = (red_ & 0xFF) | ((green_ & 0xFF) << 8) | ((blue_ & 0xFF) << 16);
        const std::optional<int32_t> chosen = Dialog()(initial);
        if (!chosen)
            return false;
        red_ = *chosen & 0xFF;
        green_ = (*chosen >> 8) & 0xFF;
        blue_ = (*chosen >> 16) & 0xFF;
        return true;
    });
}
