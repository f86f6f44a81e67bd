#pragma once
// The program's one set of hot keys, the same in the picture window and the tool window:
// selection on the screen page, deleting the selection, the tool window's tabs, the print
// preview and captions to the top. Every action reaches its window through the window
// registry and does nothing while the program is minimised.
//
//   Delete          HotKeyDelete          F2..F8  the tool window's tabs, shown
//   F12             HotKeyPreview         Esc, Ctrl+D  HotKeyUnSelectAll
//   Ctrl+A          HotKeySelectAll       Ctrl+K  HotKeySelectCaptions
//   Ctrl+P          HotKeySelectPictures  Ctrl+T  HotKeyCaptionsToTop
//
// Delete and the F keys ignore Shift, Ctrl and Alt; the Ctrl letters work with or without
// Shift. While a text field has the focus, Delete, Esc and the Ctrl letters are the field's.

#include <functional>

class QKeyEvent;
class QWidget;

namespace modKeyboard {

void HotKeyDelete();
void HotKeyAlbumTab();
void HotKeyPageTab();
void HotKeyPictureTab();
void HotKeyCaptionTab();
void HotKeyAlignTab();
void HotKeyFXTab();
void HotKeyPrintingTab();
void HotKeyPreview();
void HotKeyUnSelectAll();
void HotKeySelectAll();
void HotKeySelectCaptions();
void HotKeySelectPictures();
void HotKeyCaptionsToTop();

// True for a control that takes typed text (line and text editors, spin boxes, editable
// combo boxes).
bool TakesTyping(const QWidget* widget);

// The action of the key (a Qt key code and its modifiers), or none. typing: a text field has
// the focus.
void (*HotKeyAction(int key, int modifiers, bool typing))();

// A key-down in a window with hot keys: releases the cursor clip whatever the key, then runs
// the key's action (looking at the focus widget for typing). True when the key was a hot key
// and its action ran (the caller may then consume the event).
bool HandleHotKey(const QKeyEvent& event);

}  // namespace modKeyboard
