/*
 * Maps key presses to the program's commands. HandleHotKey looks up the key in HotKeyAction, which
 * returns a function to call or null, and then runs it. Whether the focus widget takes text
 * decides if the editing keys are left to it. The commands all pass through Unless, so a minimised
 * program ignores them.
 */
#include "output/modKeyboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "output/WindowServices.h"
#include "output/modUtilities.h"

namespace modKeyboard {

namespace {

// Runs the effect unless the program is minimised.
template <class Effect>
void Unless(Effect&& effect)
{
    PictureWindowInterface& pw = GetPictureWindow();
    if (pw.appIsMinimized())
        return;
    effect();
}

void ToTab(ToolTab tab)
{
    Unless([tab] { GetToolWindow().toTab(tab, true); });
}

}  // namespace

void HotKeyDelete() { Unless([] { GetPictureWindow().deleteAllSelected(); }); }
void HotKeyAlbumTab() { ToTab(ToolTab::Album); }
void HotKeyPageTab() { ToTab(ToolTab::Page); }
void HotKeyPictureTab() { ToTab(ToolTab::Picture); }
void HotKeyCaptionTab() { ToTab(ToolTab::Caption); }
void HotKeyAlignTab() { ToTab(ToolTab::Align); }
void HotKeyFXTab() { ToTab(ToolTab::FX); }
void HotKeyPrintingTab() { ToTab(ToolTab::Printing); }
void HotKeyPreview() { Unless([] { GetPreview().doIt(); }); }
void HotKeyUnSelectAll() { Unless([] { GetPictureWindow().pageUnSelectAll(); }); }
void HotKeySelectAll() { Unless([] { GetPictureWindow().pageSelectAll(); }); }
void HotKeySelectCaptions() { Unless([] { GetPictureWindow().pageSelectCaptions(); }); }
void HotKeySelectPictures() { Unless([] { GetPictureWindow().pageSelectPictures(); }); }
void HotKeyCaptionsToTop() { Unless([] { GetToolWindow().captionToTop(); }); }

bool TakesTyping(const QWidget* w)
{
    if (!w)
        return false;
    // A read-only field counts too, as only the type is tested; a combo box counts just when its
    // text can be edited.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// Returns the command without running it, so the lookup itself touches no window. The order of the
// groups decides which keys still work during typing and which need Ctrl.
void (*HotKeyAction(int key, int modifiers, bool typing))()
{
    // Keys that the window reads whatever the modifiers.
    switch (key) {
    case Qt::Key_F2: return HotKeyAlbumTab;
    case Qt::Key_F3: return HotKeyPageTab;
    case Qt::Key_F4: return HotKeyPictureTab;
    case Qt::Key_F5: return HotKeyCaptionTab;
    case Qt::Key_F6: return HotKeyAlignTab;
    case Qt::Key_F7: return HotKeyFXTab;
    case Qt::Key_F8: return HotKeyPrintingTab;
    case Qt::Key_F12: return HotKeyPreview;
    default: break;
    }
    // The keys a text field wants for itself.
    if (typing)
        return nullptr;
    // Delete and Escape need no Ctrl, so they are matched before the test for it.
    switch (key) {
    case Qt::Key_Delete: return HotKeyDelete;
    case Qt::Key_Escape: return HotKeyUnSelectAll;
    default: break;
    }
    // Only the Ctrl bit is tested, so Ctrl+Shift+A selects all as well.
    if (!(modifiers & Qt::ControlModifier))
        return nullptr;
    switch (key) {
    case Qt::Key_A: return HotKeySelectAll;
    case Qt::Key_D: return HotKeyUnSelectAll;
    case Qt::Key_K: return HotKeySelectCaptions;
    case Qt::Key_P: return HotKeySelectPictures;
    case Qt::Key_T: return HotKeyCaptionsToTop;
    default: return nullptr;
    }
}

bool HandleHotKey(const QKeyEvent& event)
{
    // This runs for every key handed in, even one that has no command.
    ReleaseCursorClip();
    const auto action = HotKeyAction(event.key(), static_cast<int>(event.modifiers()),
                                     TakesTyping(QApplication::focusWidget()));
    if (!action)
        return false;
    // The key counts as handled even when Unless skips the effect.
    action();
    return true;
}

}  // namespace modKeyboard
