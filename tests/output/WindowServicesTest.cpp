// The window registry (a window not registered is a fault naming it; a registration puts back
// the window before it) and the least windows the tests register.
#include <gtest/gtest.h>

#include "common/LeastWindows.h"
#include "output/clsCommonDialog.h"
#include "platform/VLError.h"

namespace {

template <class Interface>
std::string FaultWithout()
{
    WindowRegistration<Interface> none(nullptr);
    try {
        TheWindow<Interface>();
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, -1);
        return e.description;
    }
    // Reached when the lookup did not throw; the text then fails the caller's comparison.
    return "no fault";
}

TEST(WindowRegistry, AskingForAWindowNotRegisteredIsAFaultNamingIt)
{
    UseLeastWindows();
    EXPECT_EQ(FaultWithout<PictureWindowInterface>(), "No window is registered as the picture window.");
    EXPECT_EQ(FaultWithout<ToolWindowInterface>(), "No window is registered as the tool window.");
    EXPECT_EQ(FaultWithout<ToolPanelsInterface>(), "No window is registered as the tool window's panels.");
    EXPECT_EQ(FaultWithout<PreviewInterface>(), "No window is registered as the print preview.");
    EXPECT_EQ(FaultWithout<ProgressInterface>(), "No window is registered as the progress window.");
    // Had the helper left its null behind, this lookup would return null.
    EXPECT_NE(RegisteredWindow<PictureWindowInterface>(), nullptr);  // each put back
}

TEST(WindowRegistry, ARegistrationPutsBackTheWindowBeforeItUnlessAnotherCameSince)
{
    LeastPreview first, second, third;
    RegisterWindow<PreviewInterface>(&first);
    {
        WindowRegistration<PreviewInterface> scoped(&second);
        EXPECT_EQ(&GetPreview(), &second);
    }
    EXPECT_EQ(&GetPreview(), &first);
    {
        WindowRegistration<PreviewInterface> scoped(&second);
        // The scope ends while third is registered, not second, so its end must leave third in
        // place instead of bringing back first.
        RegisterWindow<PreviewInterface>(&third);
    }
    EXPECT_EQ(&GetPreview(), &third);
    // The three previews are locals; without this the registry would keep a pointer to a destroyed
    // one.
    UseLeastWindows();
}

TEST(LeastWindows, HitLabelsAreHandedOutLowestFreeFirst)
{
    UseLeastWindows();
    auto& window = GetPictureWindow();
    EXPECT_EQ(window.allocClicker(), 1);
    EXPECT_EQ(window.allocClicker(), 2);
    EXPECT_EQ(window.allocClicker(), 3);
    // Made visible first, so the check after freeing shows that freeing hides the selector.
    window.setSelectorVisible(2, true);
    window.freeClicker(2);
    EXPECT_FALSE(GetLeastWindows().clickers[2].selectorVisible);
    EXPECT_EQ(window.allocClicker(), 2);
    // Label 2 is taken again and 1 to 3 are in use, so the next is 4.
    EXPECT_EQ(window.allocClicker(), 4);
    EXPECT_EQ(GetLeastWindows().ClickersInUse(), 4);
}

TEST(LeastWindows, PanelsAndProgressKeepWhatTheyGot)
{
    UseLeastWindows();
    // A made-up address that serves as an identity and must not be dereferenced.
    auto* clip = reinterpret_cast<clsImageClip*>(0x10);
    GetToolPanels().setImageClip(clip, false);
    GetToolPanels().setImageClip(clip, false);
    EXPECT_EQ(GetLeastWindows().pictureRefreshes, 1);  // the same subject again is no change
    // The same clip with the other flag counts as a change.
    GetToolPanels().setImageClip(clip, true);
    EXPECT_EQ(GetLeastWindows().pictureRefreshes, 2);
    GetToolPanels().clearImageClip();
    EXPECT_EQ(GetLeastWindows().pictureSubject, nullptr);

    GetProgressWindow().startOperation();
    GetProgressWindow().setMessage("Working");
    GetProgressWindow().allowCancel();
    EXPECT_TRUE(GetProgressWindow().visible());
    EXPECT_EQ(GetProgressWindow().getMessage(), "Working");
    EXPECT_TRUE(GetLeastWindows().cancelAllowed);
    GetProgressWindow().endOperation();
    EXPECT_FALSE(GetProgressWindow().visible());
}

TEST(CommonDialog, AScriptAnswersAndCancelRaisesWhenAsked)
{
    const auto previous = SetCommonDialogScript([](clsCommonDialog::Kind kind, clsCommonDialog& dialog) {
        // Returning false plays Cancel, so the colour and font dialogs below are cancelled.
        if (kind != clsCommonDialog::Kind::Open)
            return false;
        // The length is given because the text holds null characters, at which a plain conversion
        // would stop. Folder and two names with their separators make 21 characters; the 22nd is
        // the literal's closing null.
        dialog.FileName = std::string("/pictures\0a.jpg\0b.png", 22);
        return true;
    });
    clsCommonDialog dialog;
    dialog.Flags = clsCommonDialog::cdlOFNAllowMultiselect;
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName.size(), 22u);

    dialog.ShowColor();  // Cancel without CancelError: nothing changes, nothing raised
    dialog.CancelError = true;
    try {
        dialog.ShowFont();
        ADD_FAILURE() << "Cancel did not raise";
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, kCommonDialogCancelError);
    }
    // The script outlives this test unless the earlier one is put back.
    SetCommonDialogScript(previous);
}

}  // namespace
