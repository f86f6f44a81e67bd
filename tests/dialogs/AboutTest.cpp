// The about box and the terms window: their labels, the link, and closing only by the button.

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include "dialogs/SupportPage.h"
#include "dialogs/frmAbout.h"
#include "common/ControlsTestSupport.h"

namespace {

// Both windows are single instances that take their texts when they load, so the fixture sets the
// texts before a test asks for a form and unloads both forms afterwards.
class AboutFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        // Counts the requests instead of opening a browser. The former opener is kept and put back
        // in TearDown, because this lambda refers to the fixture.
        savedOpener_ = SetSupportPageOpener([this](const QUrl&) { ++opened; });
        gNoticeText = "Notice line.";
    }
    void TearDown() override
    {
        SetSupportPageOpener(savedOpener_);
        AboutForm::Unload();
        LicenceForm::Unload();
        ControlsFixture::TearDown();
    }

    // Keys first (they do nothing), then the window's one button.
    template <class Form>
    bool ClickThrough(Form& form)
    {
        bool shownAfterKeys = false;
        // Queued before ShowModal, which returns only once the window has closed. The timer fires
        // inside its event loop, when the form is on screen.
        QTimer::singleShot(0, &form, [&] {
            QTest::keyClick(&form, Qt::Key_Escape);
            QTest::keyClick(&form, Qt::Key_Return);
            // Noted while the modal loop still runs; after the button click the form is hidden
            // whatever the keys did.
            shownAfterKeys = form.isVisible();
            Press(form.ButtonCatcher(0));
            Release(form.ButtonCatcher(0));
            // The click takes effect on the host's tick and not on the release, so the tick is
            // given by hand here.
            form.ButtonClickHost().Tick();
        });
        form.ShowModal();
        return shownAfterKeys;
    }

    int opened = 0;

private:
    SupportPageOpener savedOpener_;
};

// The first row below the label, one more than QRect::bottom() gives: y 92 and height 30 make 122.
int Bottom(const QLabel* l)
{
    return l->y() + l->height();
}

TEST_F(AboutFixture, AboutLabelsStackUnderTheInstallPath)
{
    frmAbout& form = AboutForm::Get();
    EXPECT_EQ(form.size(), QSize(340, 280));
    EXPECT_EQ(form.lblTitle()->text(), "Velmora");
    EXPECT_EQ(form.lblTitle()->pos(), QPoint(169, 26));
    EXPECT_EQ(form.lblVersion()->text(), "Free Version 1.0");
    EXPECT_EQ(form.lblVersion()->pos(), QPoint(170, 67));
    // The title, whole and bold, ends clear of the version line.
    EXPECT_TRUE(form.lblTitle()->font().bold());
    EXPECT_GE(form.lblTitle()->height(), QFontMetrics(form.lblTitle()->font()).height());
    EXPECT_LE(Bottom(form.lblTitle()) + 3, form.lblVersion()->y()) << "the title touches the version line";
    EXPECT_EQ(form.lblInstallPath()->text(), QString::fromStdString("Installed in\n" + ProgramFolder()));
    EXPECT_EQ(form.lblInstallPath()->pos(), QPoint(20, 92));
    const auto& credits = form.Credits();
    // The labels below the path are placed from measured heights, as the path's length varies. If
    // the path label ends at 122, the first credit stands at 130.
    EXPECT_EQ(credits[0]->pos(), QPoint(20, Bottom(form.lblInstallPath()) + 8));
    EXPECT_EQ(credits[1]->y(), Bottom(credits[0]) + 2);
    EXPECT_EQ(credits[2]->y(), Bottom(credits[1]) + 2);
    EXPECT_EQ(form.lblURLContact()->pos(), QPoint(20, Bottom(credits[2]) + 8));
    EXPECT_EQ(form.lblURLContact()->palette().color(QPalette::WindowText), QColor(128, 128, 255));
    EXPECT_EQ(form.lblNotice()->text(), "Notice line.");
    EXPECT_EQ(form.lblNotice()->pos(), QPoint(72, 254));
    EXPECT_EQ(form.ButtonText(0)->text(), "OK");
    // Plain text keeps a folder name or notice that contains markup characters from being read as
    // rich text.
    for (const QLabel* l : {form.lblTitle(), form.lblInstallPath(), credits[0], form.lblNotice()})
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

TEST_F(AboutFixture, AboutLinkOpensAndOnlyOKClosesThenUnloads)
{
    QTest::mouseClick(AboutForm::Get().lblURLContact(), Qt::LeftButton, {}, {3, 3});
    QTest::mouseClick(AboutForm::Get().lblURLContact(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(ClickThrough(AboutForm::Get()));
    EXPECT_FALSE(AboutForm::Get().isVisible());
    // Closing only hides the form. Without the unload, Get() would return the same instance with
    // its old version text.
    AboutForm::Unload();
    // Shown again, it loads afresh.
    gVersionText = "Free Version 1.1";
    EXPECT_EQ(AboutForm::Get().lblVersion()->text(), "Free Version 1.1");
}

TEST_F(AboutFixture, TermsWindow)
{
    frmLicence& form = LicenceForm::Get();
    EXPECT_EQ(form.size(), QSize(300, 240));
    EXPECT_EQ(form.lblPrompt()->geometry(), QRect(12, 12, 276, 200));
    // Compared with the text's own source, so a change of wording needs no change here.
    EXPECT_EQ(form.lblPrompt()->text().toStdString(), TermsText());
    EXPECT_TRUE(form.lblPrompt()->wordWrap());
    EXPECT_EQ(form.ButtonText(0)->text(), "Exit");
    EXPECT_TRUE(ClickThrough(form));
    EXPECT_FALSE(form.isVisible());
}

} // namespace
