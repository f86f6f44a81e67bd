// The tool-window frame: the status box routines, the progress counter and the counting
// routines, on real widgets.
#include "common/UtilitiesTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using utiltest::UtilitiesTest;

// The multi-line box lets the appending routines build up several lines, and the counter is what
// ThreeBumpsShowTwo reads.
class CopyingWindow : public ToolWindow {
public:
    CopyingWindow() : ToolWindow("Copy", ExplainTopic::Tools, StatusBox::MultiLine, Pump::Counter) {}
};

class ToolWindowTest : public UtilitiesTest {
protected:
    QColor TextColour() const { return window.txtOut->palette().color(QPalette::Text); }
    std::string Text() const { return window.txtOut->toPlainText().toStdString(); }

    CopyingWindow window;
};

TEST_F(ToolWindowTest, StatusRoutinesSetTextColourVisibilityAndBeep)
{
    // The table fixes how the routines differ: Good and Bad replace the text, while those ending
    // in A add a line. PlainA leaves the colour alone, so "third" stays red after BadA and "fifth"
    // stays black after GoodA.
    enum Routine { Good, GoodA, PlainA, Bad, BadA };
    const QColor black(0, 0, 0), red(255, 0, 0);
    struct Step {
        Routine routine;
        const char* text;
        const char* expectText;
        QColor expectColour;
        bool expectVisible;
        // A running total since the test began, not the beeps of this step: the first Bad makes it
        // 1 and the Good after it still expects 1.
        int expectBeeps;
    };
    // One box, in this order: each step starts from the box the step before left.
    const Step steps[] = {
        {Good, "", "", black, false, 0},
        {Bad, "", "", red, true, 1},
        {Good, "   ", "   ", black, true, 1},
        {GoodA, "first", "first", black, true, 1},
        {BadA, "second", "first\nsecond", red, true, 2},
        {PlainA, "third", "first\nsecond\nthird", red, true, 2},
        {GoodA, "fourth", "first\nsecond\nthird\nfourth", black, true, 2},
        {PlainA, "fifth", "first\nsecond\nthird\nfourth\nfifth", black, true, 2},
        {Bad, "replaced", "replaced", red, true, 3},
        {Good, "fine", "fine", black, true, 3},
        {Good, "", "", black, false, 3},
        {PlainA, "after hide", "after hide", black, true, 3},
    };
    // A child widget reports itself visible only once its window is shown, so without this every
    // expectVisible of true would fail.
    window.show();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("routine ") + std::to_string(s.routine) + " '" + s.text + "'");
        switch (s.routine) {
        case Good: GoodNote(window, s.text); break;
        case GoodA: GoodNoteA(window, s.text); break;
        case PlainA: NoteA(window, s.text); break;
        case Bad: BadNote(window, s.text); break;
        case BadA: BadNoteA(window, s.text); break;
        }
        // "first" is expected alone although the box held three spaces before it, so a box of
        // blanks counts as empty when a line is added.
        EXPECT_EQ(Text(), s.expectText);
        EXPECT_EQ(TextColour(), s.expectColour);
        EXPECT_EQ(window.txtOut->isVisible(), s.expectVisible);
        EXPECT_EQ(beeps, s.expectBeeps);
    }
    // Each routine must have taken its own entry off the call stack again.
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(ToolWindowTest, ThreeBumpsShowTwo)
{
    window.show();
    ASSERT_FALSE(window.lblPump->isVisible());
    window.BumpIt();
    EXPECT_TRUE(window.lblPump->isVisible());
    // The first bump only brings the label up at 0, so the number is one less than the bumps:
    // three bumps give 2.
    EXPECT_EQ(window.lblPump->text(), "0");
    window.BumpIt();
    window.BumpIt();
    EXPECT_EQ(window.lblPump->text(), "2");
}

TEST_F(ToolWindowTest, CountingRoutines)
{
    int32_t n = 5;
    EXPECT_EQ(IncrementLong(n), 6);
    // Getting 5 back proves that IncrementLong changed n itself and did not just return n + 1.
    EXPECT_EQ(DecrementLong(n), 5);
    EXPECT_EQ(n, 5);

    AddAlbum("One");
    AddAlbum("Two");
    int32_t errors = 0;
    vldb::Recordset two = db.openRecordset("SELECT ID FROM tblAlbum");
    EXPECT_EQ(CountRecords(two), 2);
    // Asked after CountRecords on the same recordset, so counting must not make it look empty.
    EXPECT_TRUE(HasRecords(two, errors));
    EXPECT_EQ(errors, 0);
    vldb::Recordset none = db.openRecordset("SELECT ID FROM tblAlbum WHERE ID = ?", {int32_t{99}});
    EXPECT_EQ(CountRecords(none), 0);
    EXPECT_FALSE(HasRecords(none, errors));
    // HasRecords adds one to errors when there are no rows; the call on two rows left it at 0.
    EXPECT_EQ(errors, 1);
}

} // namespace
