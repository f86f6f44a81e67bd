// The whole-number entry dialog: its nine questions, what may be typed, the answer read back.

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <limits>

#include "dialogs/frmSmallNumIn.h"
#include "common/ControlsTestSupport.h"

namespace {

class SmallNumFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        // A known corner for the tool window: the dialogs' expected positions are this point plus
        // the question's own offset.
        PlaceToolWindow(QPoint(300, 100));
    }
    void TearDown() override
    {
        // The form is shared through SmallNumInForm, so it is unloaded after each test; otherwise
        // text and state would carry over into the next one.
        SmallNumInForm::Unload();
        ControlsFixture::TearDown();
    }

    // Asks through the question, typing the keys (after clearing the box when asked) and
    // then pressing the last key; records what the dialog showed.
    bool Ask(const std::function<bool(frmSmallNumIn&)>& question, const QString& keys, Qt::Key last,
             bool clear = false)
    {
        frmSmallNumIn& form = SmallNumInForm::Get();
        // Queued before the question is asked, since the question does not return until the dialog
        // is closed. The shown values are copied here, while the dialog is up.
        QTimer::singleShot(0, &form, [&] {
            shownText = form.txtInputBox()->text();
            shownPrompt = form.lblPrompt()->text();
            shownAt = form.pos();
            promptLeft = form.lblPrompt()->x();
            promptTop = form.lblPrompt()->y();
            if (clear)
                form.txtInputBox()->clear();
            // Without a selection and with the cursor at the end, the keys are added to the
            // starting value and do not replace it: "4" and a typed "9" give "49".
            form.txtInputBox()->deselect();
            form.txtInputBox()->end(false);
            QTest::keyClicks(form.txtInputBox(), keys);
            QTest::keyClick(form.txtInputBox(), last);
        });
        return question(form);
    }

    QString shownText, shownPrompt;
    QPoint shownAt;
    int promptLeft = 0, promptTop = 0;
};

struct QuestionCase {
    const char* name;
    std::function<bool(frmSmallNumIn&)> ask;
    const char* prompt;
    int promptLeft;
    // Offset of the dialog from the tool window's top left corner, in pixels.
    int dx, dy;
    const char* start;
};

class SmallNumQuestions : public SmallNumFixture, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SmallNumQuestions, PromptPlaceAndStartingValue)
{
    const QuestionCase& c = GetParam();
    // Return is pressed with nothing typed, so the starting value stands and an empty box is
    // accepted as well.
    EXPECT_TRUE(Ask(c.ask, "", Qt::Key_Return));
    EXPECT_EQ(shownPrompt.toStdString(), c.prompt);
    EXPECT_EQ(promptLeft, c.promptLeft);
    EXPECT_EQ(promptTop, 30);
    // For GoToPage the offset (90, 48) gives the position (390, 148).
    EXPECT_EQ(shownAt, QPoint(300 + c.dx, 100 + c.dy));
    EXPECT_EQ(shownText.toStdString(), c.start);
}

// The page questions without a current value start empty; the others show the number passed in,
// and a negative one keeps its sign, as -20 does for Brightness.
const QuestionCase kQuestions[] = {
    {"GoToPage", [](frmSmallNumIn& f) { return f.EnterGoToPage(); }, "What page do you\nwant to go to?", 60, 90, 48,
     ""},
    {"MoveToPage", [](frmSmallNumIn& f) { return f.EnterMoveToPage(); },
     "What page do you want to\nmove these items to?", 39, 90, 48, ""},
    {"FromPage", [](frmSmallNumIn& f) { return f.EnterFromPage(3); }, "What page do you want to\nstart printing from?",
     48, 50, 116, "3"},
    {"ToPage", [](frmSmallNumIn& f) { return f.EnterToPage(12); }, "What page do you want to\nfinish printing at?", 48,
     150, 116, "12"},
    {"PixIncrement", [](frmSmallNumIn& f) { return f.EnterPixIncrement(5); },
     "How many pixels per click do\nyou want the cropping to change?", 17, 163, 404, "5"},
    {"Brightness", [](frmSmallNumIn& f) { return f.EnterBrightness(-20); },
     "How bright? Type in a number\nbetween 100 and -100.", 29, 0, 200, "-20"},
    {"Contrast", [](frmSmallNumIn& f) { return f.EnterContrast(30); },
     "How much contrast? Type in a\nnumber between 100 and -100.", 24, 0, 229, "30"},
    {"Blur", [](frmSmallNumIn& f) { return f.EnterBlur(0); }, "How blurry? Type in a number\nbetween 0 and 100 percent.",
     29, 0, 274, "0"},
    {"Sharpen", [](frmSmallNumIn& f) { return f.EnterSharpen(100); },
     "How sharp? Type in a number\nbetween 0 and 100 percent.", 28, 0, 274, "100"},
};

INSTANTIATE_TEST_SUITE_P(Table, SmallNumQuestions, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypingCase {
    const char* name;
    std::function<bool(frmSmallNumIn&)> ask;
    const char* typed;   // typed into the emptied box
    const char* text;    // what the box then holds
    int32_t entered;
};

class SmallNumTyping : public SmallNumFixture, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(SmallNumTyping, WhatTheBoxTakesAndLongEntered)
{
    const TypingCase& c = GetParam();
    // The box is emptied first, so the starting value given by the question has no part in the
    // result.
    EXPECT_TRUE(Ask(c.ask, QString::fromUtf8(c.typed), Qt::Key_Return, true));
    // The form has not been unloaded since the answer, so Get() still gives the one that holds the
    // typed text.
    EXPECT_EQ(SmallNumInForm::Get().txtInputBox()->text().toStdString(), c.text);
    EXPECT_EQ(SmallNumInForm::Get().LongEntered(), c.entered);
}

const auto kGoTo = [](frmSmallNumIn& f) { return f.EnterGoToPage(); };
const auto kBright = [](frmSmallNumIn& f) { return f.EnterBrightness(0); };
const auto kContr = [](frmSmallNumIn& f) { return f.EnterContrast(0); };
const auto kBlurQ = [](frmSmallNumIn& f) { return f.EnterBlur(0); };
const auto kFrom = [](frmSmallNumIn& f) { return f.EnterFromPage(1); };

// The filter works key by key: in "--4-" the first minus is taken, the second refused, the 4 taken
// and the last minus refused, which leaves "-4". Twenty digits stay in the box as typed, but the
// number read back stops at 2147483647.
const TypingCase kTyping[] = {
    {"EmptyIsZero", kGoTo, "", "", 0},
    {"LeadingZeros", kGoTo, "007", "007", 7},
    {"LettersSpacesAndPointsDropped", kFrom, "1a 2.x", "12", 12},
    {"TwentyDigitsSaturate", kGoTo, "12345678901234567890", "12345678901234567890",
     std::numeric_limits<int32_t>::max()},
    {"MinusDroppedForPages", kGoTo, "-4", "4", 4},
    {"MinusDroppedForBlur", kBlurQ, "-4", "4", 4},
    {"MinusKeptForBrightness", kBright, "-40", "-40", -40},
    {"MinusKeptForContrast", kContr, "-100", "-100", -100},
    {"OnlyOneMinus", kBright, "--4-", "-4", -4},
};

INSTANTIATE_TEST_SUITE_P(Table, SmallNumTyping, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallNumFixture, EscRefusesAfterTypingEnterAccepts)
{
    EXPECT_FALSE(Ask([](frmSmallNumIn& f) { return f.EnterToPage(4); }, "9", Qt::Key_Escape));
    // Esc refuses the answer but does not restore the starting "4"; the typed digit stays in the
    // box.
    EXPECT_EQ(SmallNumInForm::Get().txtInputBox()->text(), "49");
    SmallNumInForm::Unload();
    // Key_Enter is the keypad's key, where the other tests press Key_Return; both have to accept.
    EXPECT_TRUE(Ask([](frmSmallNumIn& f) { return f.EnterToPage(4); }, "9", Qt::Key_Enter));
    EXPECT_EQ(SmallNumInForm::Get().LongEntered(), 49);
}

TEST_F(SmallNumFixture, KeptNegativeStartAndBackspacedSign)
{
    EXPECT_TRUE(Ask([](frmSmallNumIn& f) { return f.EnterBrightness(-35); }, "", Qt::Key_Return));
    EXPECT_EQ(SmallNumInForm::Get().LongEntered(), -35);
    SmallNumInForm::Unload();
    frmSmallNumIn& form = SmallNumInForm::Get();
    // Ask puts the cursor at the end, so this test queues its own keys to reach the sign.
    QTimer::singleShot(0, &form, [&] {
        // Position 1 is just after the minus of "-35", so Backspace removes the sign and leaves
        // "35".
        form.txtInputBox()->setCursorPosition(1);
        QTest::keyClick(form.txtInputBox(), Qt::Key_Backspace);
        QTest::keyClick(form.txtInputBox(), Qt::Key_Return);
    });
    EXPECT_TRUE(form.EnterContrast(-35));
    EXPECT_EQ(form.LongEntered(), 35);
}

TEST_F(SmallNumFixture, ReusedDialogSwitchesWhatMayBeTyped)
{
    // A caller that does not unload between questions still gets each question's filter.
    EXPECT_TRUE(Ask(kBright, "-5", Qt::Key_Return, true));
    EXPECT_EQ(SmallNumInForm::Get().LongEntered(), -5);
    // The box is not cleared by the test here: the question itself must empty it. Had the old "-5"
    // stayed, the typed 5 would have made it -55; with the minus refused, the answer is 5.
    EXPECT_TRUE(Ask(kGoTo, "-5", Qt::Key_Return));
    EXPECT_EQ(SmallNumInForm::Get().LongEntered(), 5);
}

} // namespace
