// The least windows that stand in the registry until the real ones register.
#include <gtest/gtest.h>

#include "output/WindowServices.h"
#include "output/clsCommonDialog.h"
#include "platform/VLError.h"

namespace {

TEST(LeastWindows, HitLabelsAreHandedOutLowestFreeFirst)
{
    ResetWindowServices();
    auto& window = GetWindowServices().pictureWindow;
    EXPECT_EQ(window.allocClicker(), 1);
    EXPECT_EQ(window.allocClicker(), 2);
    EXPECT_EQ(window.allocClicker(), 3);
    window.setSelectorVisible(2, true);
    window.freeClicker(2);
    EXPECT_FALSE(GetLeastWindows().clickers[2].selectorVisible);
    EXPECT_EQ(window.allocClicker(), 2);
    EXPECT_EQ(window.allocClicker(), 4);
    EXPECT_EQ(GetLeastWindows().ClickersInUse(), 4);
}

TEST(LeastWindows, PanelsAndProgressKeepWhatTheyGot)
{
    ResetWindowServices();
    auto& s = GetWindowServices();
    auto* clip = reinterpret_cast<clsImageClip*>(0x10);
    s.panels.setImageClip(clip, false);
    s.panels.setImageClip(clip, false);
    EXPECT_EQ(GetLeastWindows().pictureRefreshes, 1);  // the same subject again is no change
    s.panels.setImageClip(clip, true);
    EXPECT_EQ(GetLeastWindows().pictureRefreshes, 2);
    s.panels.clearImageClip();
    EXPECT_EQ(GetLeastWindows().pictureSubject, nullptr);

    s.progress.startOperation();
    s.progress.setMessage("Working");
    s.progress.allowCancel();
    EXPECT_TRUE(s.progress.visible());
    EXPECT_EQ(s.progress.getMessage(), "Working");
    EXPECT_TRUE(GetLeastWindows().cancelAllowed);
    s.progress.endOperation();
    EXPECT_FALSE(s.progress.visible());
}

TEST(CommonDialog, AScriptAnswersAndCancelRaisesWhenAsked)
{
    const auto previous = SetCommonDialogScript([](clsCommonDialog::Kind kind, clsCommonDialog& dialog) {
        if (kind != clsCommonDialog::Kind::Open)
            return false;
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
    SetCommonDialogScript(previous);
}

}  // namespace
