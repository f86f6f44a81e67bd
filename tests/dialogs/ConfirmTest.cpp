// The confirmation window: each question's texts, places and captions, the four ways out,
// a fresh window per question and the album name fitted to the prompt.

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include <functional>

#include "dialogs/frmConfirm.h"
#include "frame/MessageBox.h"
#include "common/ControlsTestSupport.h"

namespace {

// Confirm and Refuse click a button with the mouse, while Enter and Esc send a key to the form.
// Confirm and Enter must give true, Refuse and Esc false.
enum class Act { Confirm, Refuse, Enter, Esc };

// What the window showed while it was up.
struct Shown {
    // Copied by value while the window is up, because the tests compare after the question has
    // returned and the window has closed.
    QString prompt1, prompt2;
    QRect prompt1Rect, prompt2Rect;
    bool prompt2Visible = false;
    std::string ok, cancel;
    int buttonsTop = 0;
    QSize size;
};

// Tests call Ask, which queues the answer, runs the blocking question and returns its result. What
// the window looked like stays behind in shown for the checks that follow.
class ConfirmFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        // Without this a run that cannot show windows would answer No straight away, and the
        // callback in Ask would find no modal form to read.
        ShowBoxesWhereUnseen(true);
    }
    void TearDown() override
    {
        ShowBoxesWhereUnseen(false);
        ControlsFixture::TearDown();
    }

    // Asks the question and answers it the given way once the window is up.
    bool Ask(const std::function<bool()>& question, Act act)
    {
        // Queued before the question is asked, because the question blocks until it is answered.
        // The zero timer fires inside the modal event loop, when the form is already the active
        // modal widget.
        QTimer::singleShot(0, qApp, [this, act] {
            auto* form = qobject_cast<frmConfirm*>(QApplication::activeModalWidget());
            // A fatal assertion leaves just this lambda: shown then keeps its earlier contents and
            // nothing is pressed.
            ASSERT_NE(form, nullptr);
            // Positional, so the order must follow the fields of Shown. isVisibleTo(form) tells
            // whether the label itself is hidden, whatever the state of the form around it.
            shown = {form->lblPrompt1()->text(), form->lblPrompt2()->text(), form->lblPrompt1()->geometry(),
                     form->lblPrompt2()->geometry(), form->lblPrompt2()->isVisibleTo(form),
                     form->pbutOK().TextContent(), form->pbutCancel().TextContent(), form->pbutOK().Top(),
                     form->size()};
            // Both buttons stand in one row, which is why Shown keeps a single top for the two.
            EXPECT_EQ(form->pbutCancel().Top(), form->pbutOK().Top());
            switch (act) {
            case Act::Confirm:
            case Act::Refuse: {
                ClickCatcher* catcher = form->ButtonCatcher(act == Act::Confirm ? 0 : 1);
                Press(catcher);
                Release(catcher);
                break;
            }
            case Act::Enter: QTest::keyClick(form, Qt::Key_Return); break;
            case Act::Esc: QTest::keyClick(form, Qt::Key_Escape); break;
            }
        });
        const bool answer = question();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return answer;
    }

    // Overwritten by each successful Ask: after two questions in one test it describes the second.
    Shown shown;
};

struct QuestionCase {
    const char* name;
    // A callable rather than a plain function pointer type, so that a case can bring its own
    // arguments, such as the album name or page 12.
    std::function<bool()> ask;
    const char* prompt1;
    QRect prompt1Rect;
    int buttonsTop;
    const char* ok;
    const char* cancel;
    const char* prompt2;   // "" when hidden
    // Compared only when prompt2 has text, so the cases without a second prompt leave it as {}.
    QRect prompt2Rect;
};

class ConfirmQuestions : public ConfirmFixture, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ConfirmQuestions, TextsPlacesAndCaptions)
{
    const QuestionCase& c = GetParam();
    // Must come first, since it fills shown for all the comparisons below. Enter serves every case
    // here; the other ways out are tested by ConfirmAnswers.
    EXPECT_TRUE(Ask(c.ask, Act::Enter));
    EXPECT_EQ(shown.size, QSize(220, 160));
    EXPECT_EQ(shown.prompt1.toStdString(), c.prompt1);
    EXPECT_EQ(shown.prompt1Rect, c.prompt1Rect);
    EXPECT_EQ(shown.buttonsTop, c.buttonsTop);
    EXPECT_EQ(shown.ok, c.ok);
    EXPECT_EQ(shown.cancel, c.cancel);
    EXPECT_EQ(shown.prompt2Visible, *c.prompt2 != '\0');
    if (*c.prompt2) {
        EXPECT_EQ(shown.prompt2.toStdString(), c.prompt2);
        EXPECT_EQ(shown.prompt2Rect, c.prompt2Rect);
    }
}

// The window is 220 wide and the prompts span 6 to 214, leaving 6 pixels on either side. With a
// second prompt the buttons move up to make room: for DeleteAlbum the first prompt ends at 17 + 46
// = 63, the buttons start at 68 and the second prompt fills 98 to 144 of the 160 pixels.
// DeletePage has no second prompt, so its first ends at 43 + 48 = 91 and its buttons start at 98.
const QuestionCase kQuestions[] = {
    {"DeleteAlbum", [] { return frmConfirm::ConfirmDeleteAlbum("Summer 2025"); },
     "Are you sure you want to\ndelete the entire album called:\n'Summer 2025'?", {6, 17, 208, 46}, 68, "Delete It!",
     "Cancel", "Note: you can use the\nVelmora Utilities program\nto rescue a deleted album.", {6, 98, 208, 46}},
    {"DeletePage", [] { return frmConfirm::ConfirmDeletePage(); },
     "There's no way to recover a\ndeleted page. Make sure you\nreally want to delete this one.", {6, 43, 208, 48}, 98,
     "Delete It!", "Cancel", "", {}},
    {"DeleteFormat", [] { return frmConfirm::ConfirmDeleteFormat(); },
     "There's no way to recover a\ndeleted Caption Format. Make sure\nyou really want to delete this one.",
     {6, 43, 208, 48}, 98, "Delete It!", "Cancel", "", {}},
    {"MultiDelete", [] { return frmConfirm::ConfirmMultiDelete(); },
     "There's no way to recover a group\nof deleted items. Be sure you\nreally want to delete all of these.",
     {6, 43, 208, 48}, 98, "Delete 'em!", "Cancel", "", {}},
    {"MoveItems", [] { return frmConfirm::ConfirmMoveItems(12); }, "Move selected objects\nto page 12?",
     {6, 46, 208, 32}, 87, "Move 'em!", "Cancel", "", {}},
    {"ShowTutorial", [] { return frmConfirm::ConfirmShowTutorial(); },
     "Would you like to see a tutorial\nwhich will show you how to make\nyour first album page, step by step?",
     {6, 12, 208, 48}, 68, "Yes, please!", "No, thanks",
     "You can always see it later by\npressing the <F1> key, then reading\nthe Introduction in the Help file.",
     {6, 98, 208, 48}},
};

// The case's name becomes part of the test's name, so it must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Confirm, ConfirmQuestions, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    Act act;
    bool answer;
};

class ConfirmAnswers : public ConfirmFixture, public ::testing::WithParamInterface<AnswerCase> {};

// Every way out answers, and the next question starts afresh whatever the last one was.
TEST_P(ConfirmAnswers, EachWayOutAnswers)
{
    const AnswerCase& c = GetParam();
    // The tutorial question comes first because it differs from the page question in everything
    // checked below: "Yes, please!", a visible second prompt and buttons at 68. Anything carried
    // over into the next window would show.
    EXPECT_EQ(Ask([] { return frmConfirm::ConfirmShowTutorial(); }, c.act), c.answer);
    EXPECT_EQ(Ask([] { return frmConfirm::ConfirmDeletePage(); }, c.act), c.answer);
    EXPECT_EQ(shown.ok, "Delete It!");
    EXPECT_FALSE(shown.prompt2Visible);
    EXPECT_EQ(shown.buttonsTop, 98);
}

const AnswerCase kAnswers[] = {
    {"ConfirmingButton", Act::Confirm, true},
    {"RefusingButton", Act::Refuse, false},
    {"Enter", Act::Enter, true},
    {"Esc", Act::Esc, false},
};

INSTANTIATE_TEST_SUITE_P(Confirm, ConfirmAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// A question sink answers without a window, given the prompts' text; unseen and without a
// sink the answer is No.
TEST_F(ConfirmFixture, QuestionSinkAnswersWithoutAWindow)
{
    std::vector<std::string> asked;
    // The lambda holds a reference to the local vector, so the previous sink has to be back before
    // this test returns. No fatal assertion stands between the two SetQuestionSink calls for that
    // reason.
    const QuestionSink previous = SetQuestionSink([&](const std::string& title, const std::string& text) {
        EXPECT_EQ(title, "Velmora");
        asked.push_back(text);
        // The first question finds one entry and gets true, the second finds two and gets false,
        // so both answers are seen to pass through.
        return asked.size() == 1;
    });
    EXPECT_TRUE(frmConfirm::ConfirmMoveItems(3));
    EXPECT_FALSE(frmConfirm::ConfirmShowTutorial());
    SetQuestionSink(previous);
    ASSERT_EQ(asked.size(), 2u);
    // The sink gets CR LF line ends where the labels hold a bare LF.
    EXPECT_EQ(asked[0], "Move selected objects\r\nto page 3?");
    EXPECT_EQ(asked[1].rfind("Would you like to see a tutorial\r\n", 0), 0u);
    // An empty line separates the two prompts when they are joined into one text.
    EXPECT_NE(asked[1].find("\r\n\r\nYou can always see it later by"), std::string::npos);
    // Switched off early to reach the unseen case. The condition below matters: where windows can
    // be shown, this question would open one and wait with nobody to answer it.
    ShowBoxesWhereUnseen(false);
    if (!CanShowWindows()) {
        EXPECT_FALSE(frmConfirm::ConfirmDeletePage());
    }
}

// Names are fitted in Arial 9 (Liberation Sans here) to 202 pixels: whole words go from the
// end, a name without a space loses four characters, then one per pass.
TEST_F(ConfirmFixture, AlbumNameFittedTo202Pixels)
{
    const QFont font("Arial", 9);
    const QFontMetrics m(font);
    // Measures with the same font that is handed to FittedAlbumName, so the limit of 202 means the
    // same on both sides.
    const auto width = [&](const std::string& s) { return m.horizontalAdvance(QString::fromStdString(s)); };

    EXPECT_EQ(frmConfirm::FittedAlbumName("Holidays", font), "Holidays");
    EXPECT_EQ(frmConfirm::FittedAlbumName("", font), "");

    const std::string words = "Our long summer holidays by the sea in the south of France";
    const std::string fittedWords = frmConfirm::FittedAlbumName(words, font);
    // Proves that the sample really is too long; a name that fits would come back whole and the
    // checks on the cut would mean nothing.
    ASSERT_GT(width(words), 202);
    EXPECT_LE(width(fittedWords), 202);
    // Guards the unsigned subtraction below, which would wrap around for a result shorter than the
    // dots.
    ASSERT_GE(fittedWords.size(), 3u);
    const std::string kept = fittedWords.substr(0, fittedWords.size() - 3);
    EXPECT_EQ(fittedWords.substr(kept.size()), "...");
    EXPECT_EQ(words.rfind(kept, 0), 0u);
    EXPECT_EQ(words[kept.size()], ' ');   // cut before a space: whole words only
    // One word more would not fit.
    const size_t next = words.find(' ', kept.size() + 1);
    // The search starts one past the space where the cut was made. Had "Our long" been kept, its
    // size is 8, the search from 9 finds the space at 15, and "Our long summer..." is measured. If
    // just one word was dropped, next is npos and substr takes the whole name.
    EXPECT_GT(width(words.substr(0, next) + "..."), 202);

    const std::string solid(60, 'W');
    const std::string fittedSolid = frmConfirm::FittedAlbumName(solid, font);
    EXPECT_LE(width(fittedSolid), 202);
    EXPECT_EQ(fittedSolid.substr(fittedSolid.size() - 3), "...");
    // The first pass cut four characters; each pass after it one ("..." replaces the last
    // three): one character more would not fit.
    const size_t keptSolid = fittedSolid.size() - 3;
    // At most 60 - 4 = 56 letters can be left.
    EXPECT_LE(keptSolid, solid.size() - 4);
    EXPECT_GT(width(std::string(keptSolid + 1, 'W') + "..."), 202);

    // The question shows the fitted name between its quotes.
    EXPECT_FALSE(Ask([&] { return frmConfirm::ConfirmDeleteAlbum(words); }, Act::Esc));
    EXPECT_TRUE(shown.prompt1.endsWith("\n'" + QString::fromStdString(fittedWords) + "'?"));
}

} // namespace
