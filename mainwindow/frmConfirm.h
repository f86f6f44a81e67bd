#pragma once
// The confirmation questions of the picture window, in their least form: a plain Yes/No box
// each, True for Yes. The skinned confirmation dialog replaces these bodies.

#include <cstdint>

namespace frmConfirm {
bool ConfirmShowTutorial();
bool ConfirmDeletePage();
bool ConfirmMultiDelete();
bool ConfirmMoveItems(int32_t ordinal);
}
