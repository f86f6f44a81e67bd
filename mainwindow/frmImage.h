#pragma once
// The hidden owner window. It is never shown here: the picture window is the program's one
// taskbar entry, and its minimise and restore come to this window's Resize handler, which
// hides the picture and tool windows and shows them again. It is the click host of the
// panels' windowless buttons (its 10 ms TimerPbu) and keeps the start-up flag that keeps
// an early activation from showing the windows.

#include <QObject>
#include <cstdint>

#include "controls/ClickHost.h"

class frmImage {
public:
    frmImage();
    ~frmImage();

    void SetAction(int32_t action) { host_.SetAction(action); }
    void SetPushButton(ClickTarget* button) { host_.SetPushButton(button); }
    bool AppIsMinimized() const { return Minimized; }
    void SetInStartUp(bool flag) { InStartUp = flag; }
    bool InStartUpValue() const { return InStartUp; }
    QTimer& TimerPbu() { return host_.TimerPbu(); }
    ClickHost& Host() { return host_; }

    // The window state changed: minimised hides the tool window and then the picture
    // window; a restore shows the tool window and then the picture window.
    void Form_Resize(bool minimized);
    // The program was activated: brings both windows forward, except during start-up.
    void Form_Activate();
    // Sets the program minimised (the picture window's minimise button).
    void Minimize();

private:
    ClickHost host_;
    bool InStartUp = false;
    bool Minimized = false;
};

// The one owner window of the process (null before LoadForms and after UnloadForms).
frmImage* OwnerWindow();
void LoadOwnerWindow();
void UnloadOwnerWindow();
