#include "dialogs/frmConfirm.h"

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"

bool frmConfirm::ConfirmDeleteFormat()
{
    return Traced("frmConfirm.ConfirmDeleteFormat", [] {
        return AskOkCancel("Velmora Explanation", "There's no way to recover a\r\n"
                                                  "deleted Caption Format. Make sure\r\n"
                                                  "you really want to delete this one.");
    });
}
