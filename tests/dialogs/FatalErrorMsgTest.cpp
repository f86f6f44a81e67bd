// The fatal-error dialog: its texts, no keys, Exit through the fatal path, the link.

#include <QLabel>
#include <QTimer>
#include <QUrl>

#include "dialogs/SupportPage.h"
#include "dialogs/frmFatalErrorMsg.h"
#include "common/ControlsTestSupport.h"

namespace {

// Replaces the opener of the support page for the length of a test, so a click on the link adds an
// address to opened instead of leaving the program.
class FatalDialogFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        savedOpener_ = SetSupportPageOpener([this](const QUrl& url) { opened.push_back(url.toString()); });
    }
    void TearDown() override
    {
        // The installed opener captures this fixture, so it must be gone before the fixture is.
        SetSupportPageOpener(savedOpener_);
        // The form is one shared instance; a test that left it loaded would otherwise hand it on
        // to the next.
        FatalErrorMsgForm::Unload();
        ControlsFixture::TearDown();
    }

    // Static, so that the lambda without captures in the fatal-path test can call it.
    static void ClickExit(frmFatalErrorMsg& form)
    {
        Press(form.ButtonCatcher(0));
        Release(form.ButtonCatcher(0));
        form.ButtonClickHost().Tick();
    }

    std::vector<QString> opened;

private:
    SupportPageOpener savedOpener_;
};

TEST_F(FatalDialogFixture, TextsAndLayout)
{
    // Read without being shown: texts and geometry are already set once Get returns.
    frmFatalErrorMsg& form = FatalErrorMsgForm::Get();
    EXPECT_EQ(form.windowTitle(), "Fatal Error");
    EXPECT_EQ(form.size(), QSize(300, 240));
    EXPECT_EQ(form.lblPrompt()->text(),
              "Sorry about this, but a program error has been detected which requires that Velmora be "
              "shut down.\n\nFor help solving this problem, please click on the link below.");
    EXPECT_EQ(form.lblPrompt()->geometry(), QRect(12, 12, 276, 100));
    // Plain text keeps the label from interpreting anything in the message as markup.
    EXPECT_EQ(form.lblPrompt()->textFormat(), Qt::PlainText);
    LinkLabel* link = form.lblSupportPageLink();
    EXPECT_EQ(link->text(), "Velmora Support Page");
    EXPECT_EQ(link->pos(), QPoint(64, 136));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(128, 128, 255));
    EXPECT_TRUE(link->font().bold() && link->font().underline());
    EXPECT_EQ(form.ButtonText(0)->text(), "Exit");
    // Checks the scheme alone, so the address itself can change without touching this test.
    EXPECT_TRUE(SupportPageAddress().rfind("https://", 0) == 0);
}

TEST_F(FatalDialogFixture, KeysDoNothingLinkOpensEachTimeExitCloses)
{
    frmFatalErrorMsg& form = FatalErrorMsgForm::Get();
    bool stillShownAfterKeys = false;
    // Has to be queued before ShowModal, which blocks until Exit is clicked at the end of this
    // callback.
    QTimer::singleShot(0, &form, [&] {
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(&form, Qt::Key_Return);
        // Closing the window by request must be refused just as the two keys are.
        form.close();
        for (int i = 0; i < 3; ++i) {
            QTest::mousePress(form.lblSupportPageLink(), Qt::LeftButton, {}, {3, 3});
            QTest::mouseRelease(form.lblSupportPageLink(), Qt::LeftButton, {}, {3, 3});
        }
        // Sampled before Exit is clicked, because the form is down by the time ShowModal returns.
        stillShownAfterKeys = form.isVisible();
        ClickExit(form);
    });
    form.ShowModal();
    EXPECT_TRUE(stillShownAfterKeys);
    EXPECT_EQ(opened, std::vector<QString>(3, QString::fromStdString(SupportPageAddress())));
}

TEST_F(FatalDialogFixture, ExitEndsThroughTheFatalPathWithTheReportLogged)
{
    // The dialog itself, as a program on a screen shows it.
    GetFrameServices().showFatalErrorDialog = [] {
        // The click is queued first and runs inside the modal loop that the next line starts.
        QTimer::singleShot(0, [] { ClickExit(FatalErrorMsgForm::Get()); });
        FatalErrorMsgForm::Get().ShowModal();
        FatalErrorMsgForm::Unload();
    };
    // In the tests the end of the program arrives as an OrderlyEnd exception, which lets the
    // checks below run after the fatal path has finished.
    EXPECT_THROW(ErrorHandler(-1, "Test failure.", "Test.Source"), OrderlyEnd);
    EXPECT_EQ(orderlyEnds, 1);
    EXPECT_FALSE(FatalErrorMsgForm::Loaded());
    EXPECT_TRUE(gFatalErrorActive);
    EXPECT_NE(ReadLog().find("Err.Description = Test failure."), std::string::npos);
}

TEST_F(FatalDialogFixture, UnattendedRunWritesTheTextAndDoesNotWait)
{
    // No click is queued here, so a dialog that did wait would hang the test. The text is expected
    // among the messages instead.
    RegisterFatalErrorDialog();
    EXPECT_THROW(FatalError("report"), OrderlyEnd);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Fatal Error");
    EXPECT_EQ(messages[0].second, FatalErrorMessageText());
    EXPECT_FALSE(FatalErrorMsgForm::Loaded());
}

} // namespace
