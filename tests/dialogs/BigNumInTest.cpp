// The decimal entry dialog: what it reads back, what the box takes, its five questions'
// prompts and places in both units, and the limits of the moment of asking.

#include <QLabel>

#include "DialogTestSupport.h"
#include "common/LocaleCheck.h"
#include "dialogs/frmBigNumIn.h"
#include "model/clsImageSizer.h"
#include "model/clsUnit.h"

namespace {

class BigNumInTest : public DialogTest {
protected:
    void UnloadForms() override { FormInstance<frmBigNumIn>::Unload(); }

    // Goes through Get(), so calling it after an unload loads a new dialog.
    QLineEdit* Box() { return FormInstance<frmBigNumIn>::Get().InputBox(); }

    // The image sizer must be set after the unit has loaded, because its limits are expressed in
    // the current unit.
    void UseUnit(int32_t unitID)
    {
        gCurrentUnit->Load(unitID);
        gImageSizer->SetImageDimensions();
    }
};

struct EntryCase {
    const char* name;
    const char* typed;  // nullptr: the proposed value accepted as it stands
    double current;
    double entered;
};

class BigNumInEntry : public BigNumInTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(BigNumInEntry, EnterReadsTheLeadingNumber)
{
    const EntryCase& c = GetParam();
    frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
    // A null text means that Return is pressed on the proposal as it stands. The lambda is wrapped
    // in Script::Step so that both arms of the conditional have one type.
    Script script(&form, {c.typed ? TypeAnd(Box(), c.typed, Qt::Key_Return)
                                  : Script::Step([&] { QTest::keyClick(Box(), Qt::Key_Return); })});
    ASSERT_TRUE(form.EnterMargin(c.current, 2.0));
    EXPECT_DOUBLE_EQ(form.DoubleEntered(), c.entered);
}

const EntryCase kEntries[] = {
    {"SecondPointStops", "1.2.3", 0, 1.2},
    {"LeadingPoint", ".5", 0, 0.5},
    {"Empty", "", 1.5, 0},
    {"PointOnly", ".", 1.5, 0},
    {"ProposedRoundTrips", nullptr, 1.25, 1.25},
    {"ProposedIsRoundedToTwoDecimals", nullptr, 0.3333, 0.33},
    {"MinusAndLettersAreDroppedTheCommaIsThePoint", "-1,5x", 0, 1.5},
};

INSTANTIATE_TEST_SUITE_P(Table, BigNumInEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the machine's locale, the dialog shows its numbers with a full stop and reads a
// typed decimal comma as one.
TEST_F(BigNumInTest, CommaOrPointReadTheSameUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    for (const char* typed : {"0,25", "0.25"}) {
        SCOPED_TRACE(typed);
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        QString proposed, prompt;
        const Script::Step type = TypeAnd(Box(), typed, Qt::Key_Return);
        // The proposal and the prompt are noted before type() runs, since typing replaces the one
        // and Return closes the dialog.
        Script script(&form, {[&] {
            proposed = Box()->text();
            prompt = form.Prompt()->text();
            type();
        }});
        ASSERT_TRUE(form.EnterNudge(1.5, 0.01, 2.25));
        EXPECT_EQ(proposed, "1.50");
        EXPECT_TRUE(prompt.endsWith("(max. 2.25, min. 0.01)")) << prompt.toStdString();
        // The comma has become a point in the box itself, so the text that is read no longer
        // depends on how it was typed.
        EXPECT_EQ(Box()->text(), "0.25");
        EXPECT_DOUBLE_EQ(form.DoubleEntered(), 0.25);
        // Without this the second round would start from the dialog the first one left behind.
        FormInstance<frmBigNumIn>::Unload();
    }
}

TEST_F(BigNumInTest, EscAfterTypingAnswersFalseAndKeepsTheText)
{
    frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
    Script script(&form, {TypeAnd(Box(), "3.5", Qt::Key_Escape)});
    EXPECT_FALSE(form.EnterMatting(1.0, 2.0));
    // After Esc the dialog is hidden but still loaded, so its text can be read. The False answer
    // is what tells the caller to leave that text alone.
    EXPECT_EQ(Box()->text(), "3.5");
}

TEST_F(BigNumInTest, OKButtonAcceptsOnTheTick)
{
    frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
    // No tick is given by hand here: the click must complete through the dialog's own ticking
    // while EnterNudge runs its loop. The 2.75 lies above the 1.0 given as the maximum and still
    // comes back, so the prompt states the limit and a caller gets the number as entered.
    Script script(&form, {[&] {
        Box()->setText("2.75");
        QTest::mousePress(form.ButtonCatcher(0), Qt::LeftButton, {}, {2, 2});
        QTest::mouseRelease(form.ButtonCatcher(0), Qt::LeftButton, {}, {2, 2});
    }});
    EXPECT_TRUE(form.EnterNudge(0.1, 0.01, 1.0));
    EXPECT_DOUBLE_EQ(form.DoubleEntered(), 2.75);
}

TEST_F(BigNumInTest, UnloadStartsTheNextQuestionAfresh)
{
    frmBigNumIn& first = FormInstance<frmBigNumIn>::Get();
    Script script(&first, {TypeAnd(Box(), "9", Qt::Key_Escape)});
    first.EnterMargin(1.0, 2.0);
    FormInstance<frmBigNumIn>::Unload();
    // Asked before Box(), because Box() would load a new dialog and make this True.
    EXPECT_FALSE(FormInstance<frmBigNumIn>::Loaded());
    EXPECT_EQ(Box()->text(), "");
}

// Each question: its prompt in inches and in centimetres, where the prompt stands and where
// the dialog stands by the tool window.
struct QuestionCase {
    const char* name;
    std::function<bool(frmBigNumIn&)> ask;
    const char* inches;
    const char* cm;
    QPoint prompt;
    QPoint offset;
};

class BigNumInQuestion : public BigNumInTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(BigNumInQuestion, PromptAndPlace)
{
    const QuestionCase& c = GetParam();
    // Each question is asked in both units. Only the wording and the size limits may change; the
    // places of the prompt and of the dialog must stay the same.
    for (const int32_t unit : {1, 2}) {
        SCOPED_TRACE(unit);
        UseUnit(unit);
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        QString prompt;
        QPoint at;
        // The prompt and the position are copied while the dialog is shown, and Esc then ends the
        // question without an answer.
        Script script(&form, {[&] {
            prompt = form.Prompt()->text();
            at = form.pos();
            QTest::keyClick(Box(), Qt::Key_Escape);
        }});
        EXPECT_FALSE(c.ask(form));
        EXPECT_EQ(prompt.toStdString(), unit == 1 ? c.inches : c.cm);
        EXPECT_EQ(form.Prompt()->pos(), c.prompt);
        // The dialog is placed relative to the tool window, so the offsets hold wherever that
        // window stands.
        EXPECT_EQ(at, toolWindow + c.offset);
        FormInstance<frmBigNumIn>::Unload();
    }
}

// Works out the limits afresh from the image sizer at each call, for comparison with what the
// prompt says under the same unit.
std::string SizeLimits()
{
    return "(max. " + FormatTwoDecimals(gImageSizer->MaxDimensionUnits()) + ", min. " +
           FormatTwoDecimals(gImageSizer->MinWidthUnits()) + ")";
}

const QuestionCase kQuestions[] = {
    {"Width", [](frmBigNumIn& f) { return f.EnterWidth(3); },
     "How many inches wide do\nyou want this picture to be?\n(max. 12.00, min. 0.30)",
     "How many cm. wide do\nyou want this picture to be?\n(max. 28.00, min. 0.90)", {35, 28}, {11, 30}},
    {"Height", [](frmBigNumIn& f) { return f.EnterHeight(3); },
     "How many inches tall do\nyou want this picture to be?\n(max. 12.00, min. 0.30)",
     "How many cm. tall do\nyou want this picture to be?\n(max. 28.00, min. 0.90)", {35, 28}, {170, 30}},
    {"Margin", [](frmBigNumIn& f) { return f.EnterMargin(0.1, 1.5); },
     "How many inches wide do\nyou want the margin to be?\n(max. 1.50)",
     "How many cm. wide do\nyou want the margin to be?\n(max. 1.50)", {35, 28}, {90, 309}},
    {"Nudge", [](frmBigNumIn& f) { return f.EnterNudge(0.1, 0.01, 2); },
     "How many inches do you\nwant items to be nudged?\n(max. 2.00, min. 0.01)",
     "How many cm. do you\nwant items to be nudged?\n(max. 2.00, min. 0.01)", {40, 28}, {42, 152}},
    {"Matting", [](frmBigNumIn& f) { return f.EnterMatting(0.25, 0.755); },
     "How many inches wide do\nyou want the matting to be?\n(max. 0.76)",
     "How many cm. wide do\nyou want the matting to be?\n(max. 0.76)", {34, 28}, {58, 52}},
};

INSTANTIATE_TEST_SUITE_P(Table, BigNumInQuestion, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BigNumInTest, SizeLimitsAreThoseOfTheMomentOfAsking)
{
    // Coming back to unit 1 after unit 2 shows that the limits are not kept from an earlier
    // question.
    for (const int32_t unit : {1, 2, 1}) {
        UseUnit(unit);
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        QString prompt;
        Script script(&form, {[&] {
            prompt = form.Prompt()->text();
            QTest::keyClick(Box(), Qt::Key_Escape);
        }});
        // The answer does not matter here; the call serves to show the prompt, and Esc ends it.
        form.EnterWidth(2);
        EXPECT_TRUE(prompt.endsWith(QString::fromStdString(SizeLimits()))) << prompt.toStdString();
        FormInstance<frmBigNumIn>::Unload();
    }
}

}  // namespace
