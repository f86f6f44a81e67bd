// The shape picker: which shapes the scroll bar shows, a pick, and the three ways to cancel
// (Cancel, Esc wherever the focus is, another window becoming active), each told to the
// picture panel once.

#include <QApplication>
#include <QScrollBar>

#include "controls/ctlPushButton.h"
#include "dialogs/frmPickShape.h"
#include "imaging/clsByteArrayImage.h"
#include "output/clsButtonFace.h"
#include "common/ControlsTestSupport.h"
#include "common/ToolWindowFake.h"
#include "common/LeastWindows.h"

namespace {

// Joins the picker to a recording tool window that stands in for the panel. A test opens the
// picker, presses something, lets the event loop run with Settle, and then reads completions,
// cancelled and shape, which the panel's call-back has filled.
class PickShapeFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        LoadButtonFace();
        // The picker is placed from this frame: the opening test expects it at (304, 283), which
        // is 4 to the right of and 183 below the frame's corner.
        tools.frame = QRect(QPoint(300, 100), QSize(400, 570));
        tools.Install();
        background.Load("ShapesDialog.jpg");
        face = std::make_shared<clsButtonFace>();
        face->Load("ShapeLarge");
    }
    void TearDown() override
    {
        // A picker can still be loaded here, after a test that never finished it or one with
        // readsAnswer off, so it is dropped before the button face and the base fixture go.
        PickShapeForm::Unload();
        UseLeastWindows();
        FreeButtonFace();
        ControlsFixture::TearDown();
    }

    // The reference is to the shared form instance. It must not be used once the call-back has
    // unloaded the picker, which in most tests means not after Settle.
    frmPickShape& Open()
    {
        frmPickShape& f = PickShapeForm::Get();
        f.PickShape(background, face);
        return f;
    }
    // Reads the sixteen buttons row by row, with rows and columns counted from 1, so the result
    // can be compared with a plain rising run.
    static std::vector<int> Shown(frmPickShape& f)
    {
        std::vector<int> n;
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                n.push_back(f.pbusRow(r, c).ShapeNumber());
        return n;
    }
    // Sixteen consecutive numbers from `first`: Run(21) is 21 to 36.
    static std::vector<int> Run(int first)
    {
        std::vector<int> n(16);
        for (int i = 0; i < 16; ++i)
            n[size_t(i)] = first + i;
        return n;
    }
    // The second pass gives work queued during the first one a turn before the results are
    // checked.
    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The panel's call-back: reads the answer, then unloads the picker (or only counts).
    class PickingToolWindow : public RecordingToolWindow {
    public:
        explicit PickingToolWindow(PickShapeFixture& test) : test_(test) {}
        bool readsAnswer = true;
        void pictureShapePickComplete() override
        {
            // Counted before anything else, so a repeated notice shows up in the count even when
            // the answer is not read.
            ++test_.completions;
            if (!readsAnswer)
                return;
            // Both answers are copied out before the unload, because they are asked of the form
            // that Unload drops.
            test_.cancelled = PickShapeForm::Get().CancelPressed();
            test_.shape = PickShapeForm::Get().ShapeNumber();
            PickShapeForm::Unload();
        }

    private:
        PickShapeFixture& test_;
    };

    // Constructed before the counters below are initialised; that works because the constructor
    // just stores the reference and touches no member through it.
    PickingToolWindow tools{*this};
    clsByteArrayImage background;
    std::shared_ptr<clsButtonFace> face;
    int completions = 0;
    bool cancelled = false;
    int shape = 0;
};

TEST_F(PickShapeFixture, OpensBesideTheToolWindowWithShapesOneToSixteen)
{
    frmPickShape& f = Open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.ReadyToPaint());
    EXPECT_EQ(f.pos(), QPoint(304, 283));
    EXPECT_EQ(f.size(), QSize(background.Width(), background.Height()));
    EXPECT_EQ(Shown(f), Run(1));
    // Buttons are 88 apart, starting at 10. Column 3 is two steps across (186) and row 2 one step
    // down (98).
    EXPECT_EQ(f.pbusRow(2, 3).geometry().topLeft(), QPoint(10 + 88 * 2, 10 + 88));
    EXPECT_EQ(f.VScrollShapes()->geometry(), QRect(362, 10, 21, 349));
    EXPECT_EQ(f.pbutCancel().TextContent(), "Cancel");
    EXPECT_EQ(completions, 0);
}

TEST_F(PickShapeFixture, ScrollValueToShapes)
{
    frmPickShape& f = Open();
    QScrollBar* s = f.VScrollShapes();
    // Each scroll position moves the view by one row of four: position 1 starts at shape 1,
    // position 2 at 5, and position 6 at 21, so the last view ends at shape 36.
    for (int v = 1; v <= 6; ++v) {
        s->setValue(v);
        EXPECT_EQ(Shown(f), Run((v - 1) * 4 + 1)) << v;
        EXPECT_TRUE(s->isEnabled());
    }
    // The trough moves three rows, not past the last position.
    s->setValue(1);
    // One page step goes from 1 to 4, and the view starts at (4 - 1) * 4 + 1 = 13. A second would
    // reach 7 but is held at 6.
    s->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(Shown(f), Run(13));
    s->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(s->value(), 6);
    EXPECT_EQ(Shown(f), Run(21));
    // A single step back from 6 gives position 5, whose first shape is 17.
    s->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Shown(f), Run(17));
}

TEST_F(PickShapeFixture, AClickPicksThatShape)
{
    frmPickShape& f = Open();
    f.VScrollShapes()->setValue(3);
    ClickCatcher* catcher = f.pbusRow(4, 2).Catcher();
    Press(catcher);
    Release(catcher);
    Settle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(cancelled);
    // Scroll position 3 has passed two rows (8 shapes), row 4 has three rows above it (12), and
    // column 2 adds 2, so the pick is shape 22.
    EXPECT_EQ(shape, 8 + 12 + 2);
    // The form is gone because the call-back unloaded it, so `f` may not be used from here on.
    EXPECT_FALSE(PickShapeForm::Loaded());
}

enum class Way { CancelButton, EscOnAShape, Deactivation };

// The parameter is added beside the fixture, not built into it, so the same fixture also serves
// the plain tests.
class PickShapeCancels : public PickShapeFixture, public ::testing::WithParamInterface<Way> {};

TEST_P(PickShapeCancels, CancelTellsThePanelOnce)
{
    frmPickShape& f = Open();
    switch (GetParam()) {
    case Way::CancelButton:
        Press(f.pbutCancel().Catcher());
        Release(f.pbutCancel().Catcher());
        break;
    case Way::EscOnAShape:
        // The focus sits on a shape's catcher and not on the form, so the key has to find its way
        // from the child to the dialog's cancel.
        f.pbusRow(1, 1).Catcher()->setFocus();
        QTest::keyClick(f.pbusRow(1, 1).Catcher(), Qt::Key_Escape);
        break;
    case Way::Deactivation: {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&f, &deactivate);
        // Sent a second time on purpose: a window already cancelled must not tell the panel again.
        // sendEvent does not take ownership, so the one event on the stack can be used twice.
        QCoreApplication::sendEvent(&f, &deactivate);
        break;
    }
    }
    // Asked before Settle, since the form may be unloaded by the call-back while events are
    // processed.
    EXPECT_FALSE(f.ReadyToPaint());   // finished: nothing more is painted
    Settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(PickShapeForm::Loaded());
}

std::string WayName(const ::testing::TestParamInfo<Way>& info)
{
    // Indexed by the enum's value, so the names must stay in the order in which Way lists them.
    static const char* const names[] = {"CancelButton", "EscOnAShape", "Deactivation"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(PickShape, PickShapeCancels,
                         ::testing::Values(Way::CancelButton, Way::EscOnAShape, Way::Deactivation), WayName);

// A cancel leaves the last shape number as it was.
TEST_F(PickShapeFixture, ACancelKeepsTheShapeNumber)
{
    // The call-back now just counts and leaves the form loaded, so `f` stays usable through both
    // rounds and can be questioned at the end.
    tools.readsAnswer = false;
    frmPickShape& f = Open();
    Press(f.pbusRow(1, 3).Catcher());
    Release(f.pbusRow(1, 3).Catcher());
    // Opens the same instance again, with shape 3 still held from the first round.
    f.PickShape(background, face);
    QTest::keyClick(&f, Qt::Key_Escape);
    Settle();
    // One notice for the pick and one for the cancel.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(f.CancelPressed());
    // The number survives the cancel, so whoever reads the answer has to look at CancelPressed
    // first.
    EXPECT_EQ(f.ShapeNumber(), 3);
}

} // namespace
