// The album name dialogs on a real album table: names in use (a deleted album's too) are
// refused with the message and asked again, empty names and Cancel answer False, the name's
// 128 characters, and the new album's page count.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QToolTip>

#include "DialogTestSupport.h"
#include "database/tblAlbum.h"
#include "dialogs/frmAddAlbum.h"
#include "dialogs/frmAlbumName.h"
#include "frame/modCommon.h"
#include "model/clsAlbum.h"

namespace {

class AlbumNameTest : public DialogTest {
protected:
    // The dialogs outlive a call to EnterInfo, so both are unloaded to keep typed text from
    // reaching the next test.
    void UnloadForms() override
    {
        FormInstance<frmAlbumName>::Unload();
        FormInstance<frmAddAlbum>::Unload();
    }

    // The name is inserted as it stands, without escaping, so the tests can check that markup in a
    // name reaches the message literally.
    static std::string InUse(const std::string& name)
    {
        return "There is already an Album named '" + name + "'. Album names must be unique. Please try again.";
    }
};

TEST_F(AlbumNameTest, NamesInUseAreRefusedAndAskedAgain)
{
    tblAlbumCreate("Taken");
    // A deleted album stays in the table under the name DeletedName makes, so that name is taken
    // just like a visible album's.
    const std::string deleted = DeletedName("Old Trip");
    tblAlbumCreate(deleted);
    // Acts on the current record, which is the album just created.
    tblAlbumPutIsDeleted(true);
    frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
    std::vector<QString> shownAgain;
    // Each step serves one showing of the dialog. \"Taken\" is refused, the second step finds the
    // dialog asking again and types the deleted name, and the third step gives a free name that
    // ends EnterInfo.
    Script script(&form, {TypeAnd(form.InputBox(), "Taken", Qt::Key_Return),
                          [&] {
                              shownAgain.push_back(form.InputBox()->text());
                              TypeAnd(form.InputBox(), QString::fromStdString(deleted), Qt::Key_Return)();
                          },
                          [&] {
                              shownAgain.push_back(form.InputBox()->text());
                              TypeAnd(form.InputBox(), "Fresh", Qt::Key_Return)();
                          }});
    ASSERT_TRUE(form.EnterInfo());
    EXPECT_EQ(form.GetName(), "Fresh");
    // The box still holds the refused name when the dialog comes back, so the user can correct it
    // instead of typing it anew.
    EXPECT_EQ(shownAgain, (std::vector<QString>{"Taken", QString::fromStdString(deleted)}));
    // One message for each refusal and none for the accepted name.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (std::pair<std::string, std::string>{"Velmora Explanation", InUse("Taken")}));
    EXPECT_EQ(messages[1].second, InUse(deleted));
}

TEST_F(AlbumNameTest, TheProposedNewAlbumNameIsRefusedWhenAnAlbumHasIt)
{
    tblAlbumCreate("New Album Name");
    frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
    // The proposal gets no special treatment: accepted unchanged, it is looked up like a typed
    // name and refused. Esc at the second showing then ends the dialog with False.
    Script script(&form, {[&] {
                              EXPECT_EQ(form.InputBox()->text(), "New Album Name");
                              EXPECT_EQ(form.PagesBox()->text(), "8");
                              QTest::keyClick(form.InputBox(), Qt::Key_Return);
                          },
                          [&] { QTest::keyClick(form.InputBox(), Qt::Key_Escape); }});
    EXPECT_FALSE(form.EnterInfo());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AlbumNameTest, RenamingKeepsTheNameAsTypedAndRefusesTheUnchangedName)
{
    const std::string name = gCurrentAlbum->Name();
    frmAlbumName& form = FormInstance<frmAlbumName>::Get();
    // Return on the unchanged name is refused, because the lookup finds the album that is being
    // renamed. Only the second step, with a new name, gets through.
    Script script(&form, {[&] { QTest::keyClick(form.InputBox(), Qt::Key_Return); },
                          TypeAnd(form.InputBox(), "<b>x</b>", Qt::Key_Return)});
    ASSERT_TRUE(form.EnterInfo(name));
    EXPECT_EQ(form.GetName(), "<b>x</b>");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, InUse(name));

    // The name, in use now, appears literally in the box and in the message.
    tblAlbumCreate("<b>x</b>");
    // Loads the dialog afresh for the second question, so the text seen in the box comes from the
    // EnterInfo argument and not from the earlier typing.
    FormInstance<frmAlbumName>::Unload();
    frmAlbumName& again = FormInstance<frmAlbumName>::Get();
    QString shown;
    Script script2(&again, {[&] {
                                shown = again.InputBox()->text();
                                QTest::keyClick(again.InputBox(), Qt::Key_Return);
                            },
                            [&] { QTest::keyClick(again.InputBox(), Qt::Key_Escape); }});
    EXPECT_FALSE(again.EnterInfo("<b>x</b>"));
    EXPECT_EQ(shown, "<b>x</b>");
    EXPECT_EQ(messages.back().second, InUse("<b>x</b>"));
}

// One way of ending the dialogs: the text typed, the key that ends the typing, and what EnterInfo
// must answer.
struct AnswerCase {
    const char* name;
    const char* typed;
    Qt::Key key;
    bool answer;
};

class AlbumNameAnswer : public AlbumNameTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlbumNameAnswer, BothDialogs)
{
    const AnswerCase& c = GetParam();
    {
        // The rename dialog starts from \"Old\" and the add dialog from its own proposal, yet the
        // same typing must give the same answer in both.
        frmAlbumName& form = FormInstance<frmAlbumName>::Get();
        Script script(&form, {TypeAnd(form.InputBox(), c.typed, c.key)});
        EXPECT_EQ(form.EnterInfo("Old"), c.answer);
    }
    {
        frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
        Script script(&form, {TypeAnd(form.InputBox(), c.typed, c.key)});
        EXPECT_EQ(form.EnterInfo(), c.answer);
        // The name has a meaning only after a True answer, so it is not read for the cancelled
        // cases.
        if (c.answer) {
            EXPECT_EQ(form.GetName(), c.typed);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// Only an empty text counts as a cancel. Three spaces are kept as a name, so nothing trims the
// text before the test for empty.
const AnswerCase kAnswers[] = {
    {"NewName", "Holidays 2009", Qt::Key_Return, true},
    {"EmptyNameIsACancel", "", Qt::Key_Return, false},
    {"SpacesOnlyIsAName", "   ", Qt::Key_Return, true},
    {"Esc", "Holidays", Qt::Key_Escape, false},
};

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AlbumNameAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlbumNameTest, NamesKeep128CharactersTheNextRestoresWithABeepAndSaysTheLimit)
{
    frmAlbumName& form = FormInstance<frmAlbumName>::Get();
    const QString full(128, u'a');
    Script script(&form, {[&] {
        // The proposed name has to go first, or its characters would count towards the 128.
        form.InputBox()->clear();
        QTest::keyClicks(form.InputBox(), full);
        EXPECT_TRUE(QToolTip::text().isEmpty());
        // The 129th character is taken back, with one beep and the tip; the first 128 stay as they
        // were.
        QTest::keyClicks(form.InputBox(), "b");
        EXPECT_EQ(form.InputBox()->text(), full);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(QToolTip::text(), "A name has at most 128 characters.");
        // Pasting past the limit as well.
        form.InputBox()->setText("short");
        // Pasting 130 characters is refused as a whole. The box goes back to \"short\" and is not
        // filled up to the limit.
        QApplication::clipboard()->setText(QString(130, u'c'));
        form.InputBox()->paste();
        EXPECT_EQ(form.InputBox()->text(), "short");
        EXPECT_EQ(beeps, 2);
        // 128 characters that are not all one byte long.
        form.InputBox()->setText(QString(128, QChar(0x00E9)));
        QTest::keyClick(form.InputBox(), Qt::Key_Return);
    }});
    ASSERT_TRUE(form.EnterInfo("Old"));
    EXPECT_EQ(QString::fromStdString(form.GetName()), QString(128, QChar(0x00E9)));
}

struct PagesCase {
    const char* name;
    const char* text;  // put into the box as if pasted
    int32_t pages;
};

class AddAlbumPages : public AlbumNameTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(AddAlbumPages, GetNumPages)
{
    const PagesCase& c = GetParam();
    frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
    Script script(&form, {[&] {
        // setText goes round the filter on typed keys, so texts such as \"-5\" or \"12.5\" reach
        // the conversion in GetNumPages.
        form.PagesBox()->setText(c.text);
        // Enter in the page-count box accepts the whole dialog.
        QTest::keyClick(form.PagesBox(), Qt::Key_Return);
    }});
    ASSERT_TRUE(form.EnterInfo());
    EXPECT_EQ(form.GetNumPages(), c.pages);
}

// The leading number is read, rounded and held between 1 and 128. \"0\", \"-5\" and texts without
// a number give 1, and \"200\" gives 128. \"12.5\" lies halfway and goes to the even 12. The
// twenty digits exceed a 64-bit integer, so the limit must apply before the value becomes an
// integer.
const PagesCase kPages[] = {
    {"Proposed", "8", 8},
    {"Zero", "0", 1},
    {"Empty", "", 1},
    {"Blanks", "   ", 1},
    {"Over", "200", 128},
    {"LeadingZeros", "007", 7},
    {"TwentyDigits", "99999999999999999999", 128},
    {"HalfToEven", "12.5", 12},
    {"LeadingNumberOfPastedText", " 12 pages", 12},
    {"Negative", "-5", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, AddAlbumPages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlbumNameTest, PageCountBoxTakesDigitsOnly)
{
    frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
    // Typed keys are filtered one by one: minus, letter and point are dropped, and the digits 1
    // and 2 remain as \"12\".
    Script script(&form, {TypeAnd(form.PagesBox(), "-1x2.", Qt::Key_Return)});
    ASSERT_TRUE(form.EnterInfo());
    EXPECT_EQ(form.PagesBox()->text(), "12");
}

TEST_F(AlbumNameTest, LayoutAndPlace)
{
    struct Layout {
        SkinnedDialog* form;
        QRect nameBox;
        int buttonsTop;
    };
    // The two dialogs share their size and the columns of their buttons. The name box and the
    // height of the buttons differ, since the add dialog also has to fit the page count.
    const Layout layouts[] = {{&FormInstance<frmAlbumName>::Get(), QRect(15, 96, 270, 17), 148},
                              {&FormInstance<frmAddAlbum>::Get(), QRect(15, 61, 270, 17), 184}};
    for (const Layout& l : layouts) {
        EXPECT_EQ(l.form->size(), QSize(300, 240));
        EXPECT_EQ(l.form->InputBox()->geometry(), l.nameBox);
        EXPECT_EQ(l.form->ButtonCatcher(0)->geometry().topLeft(), QPoint(58, l.buttonsTop));
        EXPECT_EQ(l.form->ButtonCatcher(1)->geometry().topLeft(), QPoint(155, l.buttonsTop));
    }
    EXPECT_EQ(FormInstance<frmAddAlbum>::Get().PagesBox()->geometry(), QRect(128, 143, 44, 17));
    frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
    QPoint centre;
    // The centre is read while the dialog is on screen, as its place is settled when it is shown.
    Script script(&form, {[&] {
        centre = form.geometry().center();
        QTest::keyClick(form.InputBox(), Qt::Key_Escape);
    }});
    form.EnterInfo();
    // Two pixels in all are allowed, because centres in whole pixels are rounded.
    EXPECT_LE((centre - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(), 2);
}

}  // namespace
