// The progress window: the cancel flag's life, Cancel shown only where allowed and clicked
// only through the tick, the disabled windows, the message, and the registered services.

#include <QProgressBar>
#include <QLabel>

#include "dialogs/frmProgress.h"
#include "common/LeastWindows.h"
#include "output/modUtilities.h"
#include "common/ControlsTestSupport.h"
#include "common/ToolWindowFake.h"

namespace {

// Puts a recording tool window beside the least picture window, so a test can see both being
// disabled and enabled while the progress window runs. The cancel flag is a global, and is
// therefore cleared before and after each test.
class ProgressFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        UseLeastWindows();
        // Follows UseLeastWindows so that the recording window is the tool window in force; the
        // picture window's state is still read from the least windows.
        tools.Install();
        gCancelRequested = false;
    }
    void TearDown() override
    {
        // The form is a shared instance, and unloading it makes the next test begin with a freshly
        // built one.
        ProgressForm::Unload();
        UseLeastWindows();
        gCancelRequested = false;
        ControlsFixture::TearDown();
    }

    static bool PictureWindowEnabled() { return GetLeastWindows().pictureWindowEnabled; }

    // Press and release leave the click waiting; the host's Tick delivers it. With `tick` false a
    // test can look at the state in between.
    void ClickCancel(frmProgress& form, bool tick)
    {
        Press(form.ButtonCatcher(0));
        Release(form.ButtonCatcher(0));
        if (tick)
            form.ButtonClickHost().Tick();
    }

    RecordingToolWindow tools;
};

TEST_F(ProgressFixture, LoadsHiddenCentredWithItsLayout)
{
    // Get builds the window but does not show it; showing is left to StartOperation.
    frmProgress& form = ProgressForm::Get();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(300, 300));
    EXPECT_EQ(form.windowTitle(), "Operation in Progress");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.lblMessage()->geometry(), QRect(13, 36, 270, 196));
    EXPECT_DOUBLE_EQ(form.lblMessage()->font().pointSizeF(), 14.25);
    EXPECT_EQ(form.ButtonCatcher(0)->geometry().topLeft(), QPoint(106, 250));
    EXPECT_EQ(form.ButtonText(0)->text(), "Cancel");
    EXPECT_FALSE(form.CancelShown());
}

// Work over several items shows the count and a bar below the message; the next operation
// starts without them.
TEST_F(ProgressFixture, TheCountAndItsBarShowUntilTheNextOperation)
{
    // After this the interface and ProgressForm lead to the same window, so the test can drive the
    // one and inspect the other.
    RegisterProgressWindow();
    ProgressInterface& progress = GetProgressWindow();
    frmProgress& form = ProgressForm::Get();
    progress.startOperation();
    progress.setMessage("Adding Photo File\r\n/home/u/a.jpg");
    // isHidden asks about the widget's own state, whereas isVisible would also be false whenever
    // the window around it is not shown.
    EXPECT_TRUE(form.lblCount()->isHidden());
    EXPECT_TRUE(form.Bar()->isHidden());
    progress.setCount(2, 5);
    EXPECT_FALSE(form.lblCount()->isHidden());
    EXPECT_EQ(form.lblCount()->text(), "2 of 5");
    EXPECT_FALSE(form.Bar()->isHidden());
    EXPECT_EQ(form.Bar()->maximum(), 5);
    EXPECT_EQ(form.Bar()->value(), 2);
    // Below the message's lines, inside the window.
    EXPECT_GT(form.lblCount()->y(), form.lblMessage()->y() + 3 * QFontMetrics(form.lblMessage()->font()).height());
    // Together with the check above, this keeps the count and bar clear of three message lines
    // without running off the bottom of the window.
    EXPECT_LE(form.Bar()->geometry().bottom(), form.height());
    progress.endOperation();
    progress.startOperation();
    // Looked at after the next start, not after the end, so the test does not fix which of the two
    // calls hides them.
    EXPECT_TRUE(form.lblCount()->isHidden());
    EXPECT_TRUE(form.Bar()->isHidden());
    progress.endOperation();
}

TEST_F(ProgressFixture, CancelFlagLifeCycle)
{
    frmProgress& form = ProgressForm::Get();
    // Set beforehand, as a request left from earlier work would be, so that the clearing by
    // StartOperation can be seen.
    gCancelRequested = true;
    form.StartOperation();
    EXPECT_FALSE(gCancelRequested);  // start clears
    EXPECT_TRUE(form.isVisible());
    form.AllowCancel();
    ClickCancel(form, false);
    EXPECT_FALSE(gCancelRequested);  // only the tick delivers the click
    form.ButtonClickHost().Tick();
    EXPECT_TRUE(gCancelRequested);   // Cancel sets
    EXPECT_TRUE(form.isVisible());   // and the window stays
    form.EndOperation();
    // Since the end keeps the flag, a caller can still find out after EndOperation that the user
    // had cancelled; the next start is what clears it.
    EXPECT_TRUE(gCancelRequested);   // end keeps
    EXPECT_FALSE(form.isVisible());
    form.StartOperation();
    EXPECT_FALSE(gCancelRequested);
    form.EndOperation();
}

TEST_F(ProgressFixture, CancelOnlyWhereAllowedAndHiddenOnTheNextOperation)
{
    frmProgress& form = ProgressForm::Get();
    form.StartOperation();
    EXPECT_FALSE(form.CancelShown());
    form.AllowCancel();
    EXPECT_TRUE(form.CancelShown());
    // The catcher is the widget that takes the mouse, so its visibility is checked apart from what
    // the form says about Cancel.
    EXPECT_TRUE(form.ButtonCatcher(0)->isVisible());
    form.EndOperation();
    form.StartOperation();
    EXPECT_FALSE(form.CancelShown());
    EXPECT_FALSE(form.ButtonCatcher(0)->isVisible());
    form.EndOperation();
}

TEST_F(ProgressFixture, RestartWhileShownClearsMessageFlagAndCancel)
{
    frmProgress& form = ProgressForm::Get();
    form.StartOperation();
    form.SetMessage("Printing Page 1");
    form.AllowCancel();
    ClickCancel(form, true);
    ASSERT_TRUE(gCancelRequested);
    // A second start with no end between them: the window stays up, but message, flag and Cancel
    // begin afresh.
    form.StartOperation();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.GetMessage(), "");
    EXPECT_FALSE(gCancelRequested);
    EXPECT_FALSE(form.CancelShown());
    form.EndOperation();
}

TEST_F(ProgressFixture, WindowsDisabledWhileItRunsAndEnabledByEveryEnd)
{
    frmProgress& form = ProgressForm::Get();
    form.StartOperation();
    EXPECT_FALSE(tools.enabled);
    EXPECT_FALSE(PictureWindowEnabled());
    // The progress window must not be disabled with the others, or Cancel could not be clicked.
    EXPECT_TRUE(form.isEnabled());
    form.EndOperation();
    EXPECT_TRUE(tools.enabled);
    EXPECT_TRUE(PictureWindowEnabled());
    // An end on a hidden window still enables both.
    GetToolWindow().setEnabled(false);
    // Both windows are disabled by hand while the progress window is already hidden, to show that
    // EndOperation enables them without looking at whether it was visible.
    GetPictureWindow().setEnabled(false);
    form.EndOperation();
    EXPECT_TRUE(tools.enabled);
    EXPECT_TRUE(PictureWindowEnabled());
    // One disable came from StartOperation and one from the call made by hand above; EndOperation
    // adds none.
    EXPECT_EQ(tools.Count("disable"), 2);
}

TEST_F(ProgressFixture, NestedRoutineRestoresTheMessage)
{
    frmProgress& form = ProgressForm::Get();
    form.StartOperation();
    form.SetMessage("Loading Page 3");
    {
        // A copy of the outer message, taken before the loop overwrites it. Each inner message is
        // built from this copy and not from the current text, so the lines do not pile up: after
        // three rounds there are still just two.
        const std::string saved = form.GetMessage();
        for (int i = 1; i <= 3; ++i)
            form.SetMessage(saved + "\r\nLoading Photo " + std::to_string(i) + " of 3");
        // The message uses "\r\n", while the label gets a plain "\n".
        EXPECT_EQ(form.lblMessage()->text(), "Loading Page 3\nLoading Photo 3 of 3");
        form.SetMessage(saved);
    }
    EXPECT_EQ(form.GetMessage(), "Loading Page 3");
    EXPECT_EQ(form.lblMessage()->text(), "Loading Page 3");
    // With plain text, characters such as "<" in a file name are shown as they are instead of
    // being taken for markup.
    EXPECT_EQ(form.lblMessage()->textFormat(), Qt::PlainText);
    form.EndOperation();
}

TEST_F(ProgressFixture, RegisteredAsTheProgressServicesAndHiddenByTheErrorHandler)
{
    RegisterProgressWindow();
    ProgressInterface& progress = GetProgressWindow();
    // Built when an operation first shows it: hiding or asking about it builds nothing.
    progress.hide();
    EXPECT_FALSE(progress.visible());
    EXPECT_FALSE(GetFrameServices().progressVisible());
    // An assertion that stops the test, because the later checks on building the window mean
    // nothing if it already exists.
    ASSERT_FALSE(ProgressForm::Loaded());
    gCancelRequested = true;
    progress.startOperation();
    EXPECT_FALSE(gCancelRequested);
    progress.setMessage("Printing Page 2 of 5");
    progress.allowCancel();
    EXPECT_TRUE(progress.visible());
    EXPECT_EQ(progress.getMessage(), "Printing Page 2 of 5");
    EXPECT_TRUE(ProgressForm::Get().CancelShown());
    EXPECT_TRUE(GetFrameServices().progressVisible());
    // Under test the handler ends by throwing OrderlyEnd, so control comes back here and the state
    // it left can be checked.
    EXPECT_THROW(ErrorHandler(-1, "Test failure.", "Test.Source"), OrderlyEnd);
    EXPECT_FALSE(ProgressForm::Get().isVisible());
    // Hiding by the error handler is thus not the same as EndOperation, which would have enabled
    // the tool window again.
    EXPECT_FALSE(tools.enabled);  // the program ends: the windows stay disabled
    EXPECT_EQ(dialogsShown, 1);
}

} // namespace
