/*
 * Puts each question in a Yes/No box and hands the answer back; nothing is deleted or moved here,
 * so acting on true is left to the caller.
 */
#include "mainwindow/frmConfirm.h"

#include <string>

#include "frame/MessageBox.h"

namespace frmConfirm {

bool ConfirmShowTutorial()
{
    return AskYesNo("Velmora", "Would you like to see a tutorial\nwhich will show you how to make\n"
                               "your first album page, step by step?\n\nYou can always see it later by\n"
                               "pressing the <F1> key, then reading\nthe Introduction in the Help file.");
}

bool ConfirmDeletePage()
{
    return AskYesNo("Velmora", "Delete this page?\nA deleted page is gone for good.");
}

bool ConfirmMultiDelete()
{
    return AskYesNo("Velmora", "Delete the marked items?\nA group of deleted items is gone for good.");
}

bool ConfirmMoveItems(int32_t ordinal)
{
    // The ordinal goes into the question as given, with no check that such a page exists.
    return AskYesNo("Velmora", "Move selected objects\nto page " + std::to_string(ordinal) + "?");
}

} // namespace frmConfirm
