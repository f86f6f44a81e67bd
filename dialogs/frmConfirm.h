#pragma once
// The confirmation questions asked before what cannot be undone. Each question is asked
// afresh and answers True when the user confirmed.
//
// Until the program's own confirmation window is built, a question is asked in the frame's
// OK/Cancel box with the question's text (frame/MessageBox.h; where no one can see a window
// it answers Cancel, which changes nothing).

class frmConfirm {
public:
    static bool ConfirmDeleteFormat();
};
