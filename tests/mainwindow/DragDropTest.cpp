// Dragging elements on the shown picture window: a hit label pressed, moved and released
// with the mouse (the release goes to the pressed label, as the press's grab sends it), the
// drop decided by the widget under the release point; moving the selection to another page
// from the tab strip and from the page panel's registry call.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "PictureWindowSupport.h"
#include "common/PictureFiles.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "model/clsCaption.h"
#include "model/clsPageElement.h"
#include "platform/SSPage.h"
#include "common/LeastWindows.h"

namespace mainwindowtest {
namespace {

// Drives drags with mouse events on a shown window and checks what a drop did to positions,
// selection, tool tab, messages and the count of redraws. SetUp builds three pages, with three
// captions and one picture on page 1, and the tests address the captions by their text. Points
// come from OnCanvas, OnTab or a label in screen pixels, and Drag turns them into a press, moves
// and a release that all go through Send to one label. PressPoint gives the start in canvas
// pixels, so an expected position is the old one plus the travel divided by the scale. Messages
// and questions are collected by sinks that TearDown puts back.
class DragDropTest : public PictureWindowTest {
protected:
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        // The window lies inside the offscreen screen (800 x 600), where the release point
        // finds the widget under it.
        workArea = WorkAreaRect{0, 0, 800, 600};
        AddPages(3);
        Load();
        // The count is read before each add, so the captions get tops of 2000, 3000 and 4000 twips
        // on the empty page, and "bottom" has z-order 1.
        for (const char* text : {"bottom", "middle", "top"})
            Page().AddPageElement(2, 2000, 2000 + 1000 * float(Page().PageElementCount()), "", text);
        pictest::WritePicture(PictureFile(), 120, 90);
        Page().AddPageElement(1, 6000, 2000, PictureFile(), "");
        // The page is shown again after the adds, since the tests reach the elements through their
        // hit labels.
        window->SetPagePlus(1);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Both settings are set here because the tests change them: by default the tool tab
        // follows the element and a move to another page asks nothing.
        gUniqueInfo.AutoTab(true);
        gUniqueInfo.ConfirmElMove(false);
        // The sink records the text first and then runs the hook, so a test can look at the window
        // at the moment a message comes up.
        previousMessage_ = SetMessageSink([this](const std::string&, const std::string& text) {
            messages.push_back(text);
            if (onMessage)
                onMessage();
        });
        previousQuestion_ = SetQuestionSink([this](const std::string&, const std::string& text) {
            questions.push_back(text);
            return yes;
        });
    }

    void TearDown() override
    {
        // The sinks installed in SetUp capture this fixture, so the former ones go back before the
        // base class tears down.
        SetMessageSink(previousMessage_);
        SetQuestionSink(previousQuestion_);
        PictureWindowTest::TearDown();
    }

    std::string PictureFile() { return Folder() + "/ramp.png"; }
    // Throws when the page shown has no picture, so a caller never gets a reference to nothing.
    // With several pictures the lowest in z-order is returned.
    clsPageElement& Picture()
    {
        for (int32_t i = 1; i <= Page().PageElementCount(); ++i)
            if (Page().PageElementByZOrder(i)->IsPicture())
                return *Page().PageElementByZOrder(i);
        throw std::runtime_error("no picture");
    }
    // Searches only the page now shown, from the lowest z-order up, and returns the first caption
    // whose text matches exactly. After a move to another page the element is no longer found here
    // and the call throws.
    clsPageElement& Element(const std::string& text)
    {
        for (int32_t i = 1; i <= Page().PageElementCount(); ++i) {
            clsPageElement& e = *Page().PageElementByZOrder(i);
            if (e.IsCaption() && e.Caption()->Text() == text)
                return e;
        }
        throw std::runtime_error("no element " + text);
    }
    // The word "picture" is reserved for the page's picture, here and in Position, so no caption
    // under test may have that text.
    QLabel* Label(const std::string& text)
    {
        return window->Clicker(text == "picture" ? Picture().ClickerIndex() : Element(text).ClickerIndex());
    }

    // Mouse events sent to the pressed label, as the press's grab delivers them; points are
    // global (screen) pixels.
    void Send(QLabel* label, QEvent::Type type, QPoint global, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = {})
    {
        // Mapped when the event is sent, so the local point is right for wherever the label stands
        // at that moment.
        const QPoint at = label->mapFromGlobal(global);
        // A move event names no button as its cause; the button still down is told by the held
        // argument instead. Press and release name the left button.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, button, held, mods);
        QApplication::sendEvent(label, &event);
    }
    // Presses the element's label 3 pixels inside its top-left corner, moves through the
    // points and releases at the last.
    void Drag(const std::string& text, const std::vector<QPoint>& globals, Qt::KeyboardModifiers mods = {},
              QPoint pressAt = QPoint(3, 3))
    {
        // The label is looked up once and gets the whole sequence, even when the pointer ends over
        // another widget. The list of points must hold at least one, as its last is the release;
        // with exactly one there are no moves.
        QLabel* label = Label(text);
        Send(label, QEvent::MouseButtonPress, label->mapToGlobal(pressAt), Qt::LeftButton, mods);
        for (size_t i = 0; i + 1 < globals.size(); ++i)
            Send(label, QEvent::MouseMove, globals[i], Qt::LeftButton, mods);
        // The left button is already up when a release is reported, so no button is passed as
        // held.
        Send(label, QEvent::MouseButtonRelease, globals.back(), Qt::NoButton, mods);
    }
    QPoint OnCanvas(int x, int y) { return window->CanvasWidget().mapToGlobal(QPoint(x, y)); }
    // Tabs count from 0 and are taken to be equally wide: tab 3 is aimed at three tab widths plus
    // 12 pixels from the strip's left edge.
    QPoint OnTab(int tab) { return window->TabStrip().mapToGlobal(QPoint(tab * window->TabStrip().TabMaxWidth() + 12, 10)); }
    // Must be called before the drag, since it reads the label's present place and a drop moves
    // the label.
    QPoint PressPoint(const std::string& text, QPoint at = QPoint(3, 3))
    {
        return window->CanvasWidget().mapFromGlobal(Label(text)->mapToGlobal(at));
    }
    // Puts the elements moved to page 3 back on page 1 and shows page 1.
    void BackFromPage3()
    {
        window->SetPagePlus(3);
        // Selecting all on an empty page 3 leaves nothing selected, and then the move is skipped,
        // so no message about an empty selection arises.
        window->PageSelectAll();
        if (Page().CountSelected() > 0)
            window->MoveSelectedToPage(1);
        window->SetPagePlus(1);
        // Cleared last, so that whatever the way back reported does not count in the next case.
        messages.clear();
        questions.clear();
    }
    QPointF Position(const std::string& text)
    {
        clsPageElement& e = text == "picture" ? Picture() : Element(text);
        return {e.PELeft(), e.PETop()};
    }
    // Lists captions from the lowest z-order up, so comparisons with it check the order as well as
    // the texts. It reads the album and works for pages not on screen.
    std::vector<std::string> CaptionsOf(int32_t ordinal)
    {
        std::vector<std::string> texts;
        auto page = gCurrentAlbum->PageByOrdinal(ordinal);
        for (int32_t i = 1; i <= page->PageElementCount(); ++i)
            if (page->PageElementByZOrder(i)->IsCaption())
                texts.push_back(page->PageElementByZOrder(i)->Caption()->Text());
        return texts;
    }

    // Holds plain texts, unlike the messages that CanvasCommandsTest reads, whose entries are
    // pairs with the text second.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::function<void()> onMessage;
    // The answer given to every question until a test changes it.
    bool yes = true;

private:
    MessageSink previousMessage_;
    QuestionSink previousQuestion_;
};

TEST_F(DragDropTest, ReleaseWhereItWasPressedMovesNothingButCompletesTheClick)
{
    const QPointF before = Position("middle");
    const int32_t passes = window->RenderPasses();
    // One point means a press and a release on the same spot, with no move between them.
    Drag("middle", {Label("middle")->mapToGlobal(QPoint(3, 3))});
    EXPECT_EQ(Position("middle"), before);
    EXPECT_EQ(window->RenderPasses(), passes + 1);
    EXPECT_EQ(tools.tab, "Caption");
    EXPECT_EQ(GetLeastWindows().captionSubject, Element("middle").Caption().get());
    EXPECT_EQ(window->DraggedClicker(), 0);
}

TEST_F(DragDropTest, TheToolTabFollowsTheDroppedElementUnlessAlignOrEffectsAreUp)
{
    struct Case {
        const char* element;
        bool autoTab;
        const char* current;
        const char* expected;
    };
    // The cases show that Align stays up for both kinds, while FX gives way to a caption but stays
    // for a picture. With the setting off the tab never changes.
    for (const Case& c : {Case{"top", true, "Page", "Caption"}, Case{"top", true, "FX", "Caption"},
                          Case{"top", true, "Align", "Align"}, Case{"top", false, "Page", "Page"},
                          Case{"picture", true, "Caption", "Picture"}, Case{"picture", true, "FX", "FX"},
                          Case{"picture", true, "Align", "Align"}}) {
        SCOPED_TRACE(std::string(c.element) + " " + c.current + (c.autoTab ? " auto" : ""));
        gUniqueInfo.AutoTab(c.autoTab);
        tools.tab = c.current;
        Drag(c.element, {Label(c.element)->mapToGlobal(QPoint(3, 3))});
        EXPECT_EQ(tools.tab, c.expected);
    }
}

// Where the release lands decides: the empty canvas and any hit label move the pressed
// element by the travel; elsewhere nothing happens.
TEST_F(DragDropTest, OnlyThePressedElementMovesByThePointersTravel)
{
    // Three selected; the pressed one moves alone.
    QTest::mousePress(Label("bottom"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(Label("bottom"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mousePress(Label("top"), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    QTest::mouseRelease(Label("top"), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    const QPointF bottom = Position("bottom"), top = Position("top");
    const QPoint start = PressPoint("middle");
    const QPointF middle = Position("middle");
    const double sx = window->CurrentSize()->ScrPixPerPrnTwipX(), sy = window->CurrentSize()->ScrPixPerPrnTwipY();

    const int32_t passes = window->RenderPasses();
    // The pointer passes +40,+25 and comes back to +37,+31; only the release point counts, so the
    // expected travel is 37 by 31 pixels, divided by the scale to give twips.
    Drag("middle", {OnCanvas(start.x() + 10, start.y() + 5), OnCanvas(start.x() + 40, start.y() + 25),
                    OnCanvas(start.x() + 37, start.y() + 31)}, Qt::ControlModifier);
    EXPECT_EQ(window->RenderPasses(), passes + 1) << "one redraw, at the drop";
    EXPECT_EQ(Position("middle"), QPointF(RoundToLong(middle.x() + 37 / sx), RoundToLong(middle.y() + 31 / sy)));
    EXPECT_EQ(Position("bottom"), bottom);
    EXPECT_EQ(Position("top"), top);
    EXPECT_TRUE(Element("bottom").IsSelected() && Element("top").IsSelected() && Element("middle").IsSelected());

    // Released over another element's hit label: the point on the canvas counts.
    const QPointF moved = Position("middle");
    const QPoint from = PressPoint("middle");
    const QPoint onBottom = Label("bottom")->mapToGlobal(QPoint(5, 4));
    const QPoint to = window->CanvasWidget().mapFromGlobal(onBottom);
    // Pressed without Ctrl, since "middle" is already selected and a Ctrl press would unselect it.
    Drag("middle", {onBottom});
    EXPECT_EQ(Position("middle"),
              QPointF(RoundToLong(moved.x() + (to.x() - from.x()) / sx), RoundToLong(moved.y() + (to.y() - from.y()) / sy)));

    // Released over the title bar: nothing moves and nothing is redrawn.
    const QPointF kept = Position("middle");
    const int32_t passesBefore = window->RenderPasses();
    Drag("middle", {window->mapToGlobal(QPoint(60, 5))});
    EXPECT_EQ(Position("middle"), kept);
    EXPECT_EQ(window->RenderPasses(), passesBefore);
    EXPECT_FALSE(window->DragOutline().Visible());
}

TEST_F(DragDropTest, TheOutlineFollowsThePointerWithoutRedrawingThePage)
{
    QLabel* label = Label("top");
    const QPoint start = PressPoint("top");
    const int32_t passes = window->RenderPasses();
    Send(label, QEvent::MouseButtonPress, OnCanvas(start.x(), start.y()), Qt::LeftButton);
    Send(label, QEvent::MouseMove, OnCanvas(start.x() + 50, start.y() + 40), Qt::LeftButton);
    QApplication::processEvents();
    const SizerShape& outline = window->DragOutline();
    EXPECT_TRUE(outline.Visible());
    // The label itself stays put during the drag, so its own position plus the travel of 50 by 40
    // is where the outline must be.
    EXPECT_EQ(QPointF(outline.Left(), outline.Top()), QPointF(label->x() + 50, label->y() + 40));
    EXPECT_EQ(QSize(outline.Width(), outline.Height()), label->size());
    // The canvas shows the outline over the page image, which stays as drawn.
    const QPoint edge(label->x() + 50, label->y() + 40 + label->height() / 2);
    const QImage shown = window->CanvasWidget().grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(edge)), QColor(96, 96, 96));
    // The page image is compared with its own pixel near the bottom-left corner, showing that the
    // outline was drawn on the canvas only and not into the image.
    EXPECT_EQ(window->CanvasImage().pixel(edge), window->CanvasImage().pixel(1, window->CanvasImage().height() - 2));
    EXPECT_EQ(window->RenderPasses(), passes);
    Send(label, QEvent::MouseButtonRelease, OnCanvas(start.x() + 50, start.y() + 40), Qt::NoButton);
    EXPECT_FALSE(outline.Visible());
}

TEST_F(DragDropTest, ADropOffTheSheetIsStoredAsComputed)
{
    // Pressed near its bottom-right corner and dropped at the canvas's top-left corner, the
    // picture lands left of and above the sheet.
    const QPoint pressAt(Label("picture")->width() - 2, Label("picture")->height() - 2);
    const QPoint start = PressPoint("picture", pressAt);
    const QPointF before = Position("picture");
    Drag("picture", {OnCanvas(1, 1)}, {}, pressAt);
    const double sx = window->CurrentSize()->ScrPixPerPrnTwipX(), sy = window->CurrentSize()->ScrPixPerPrnTwipY();
    const QPointF expected(RoundToLong(before.x() + (1 - start.x()) / sx), RoundToLong(before.y() + (1 - start.y()) / sy));
    EXPECT_EQ(Position("picture"), expected);
    // A redraw must not pull the stored position back onto the sheet.
    window->RenderPage();
    EXPECT_EQ(Position("picture"), expected) << "kept after the next redraw";
    EXPECT_LT(expected.x(), 0);
    EXPECT_LT(expected.y(), 0);
}

TEST_F(DragDropTest, AnythingButAHitLabelIsNotTakenByTheDropTargets)
{
    const QPointF before = Position("top");
    const int32_t passes = window->RenderPasses();
    // The press has no release, so an element is held while the three drop handlers are called
    // directly with sources that are no hit labels.
    QTest::mousePress(Label("top"), Qt::LeftButton, {}, QPoint(3, 3));
    window->picCanvas_DragDrop(&window->CanvasWidget(), 200, 200);
    window->lblClicker_DragDrop(Element("bottom").ClickerIndex(), &window->TabStrip(), 3, 3);
    window->SSPage_DragDrop(&window->TitleText(), 3 * 25 + 5, 5);
    EXPECT_EQ(Position("top"), before);
    EXPECT_EQ(window->RenderPasses(), passes);
    EXPECT_EQ(CaptionsOf(2).size(), 0u);
}

// ---- drops on the tab strip: page tabs 2..4 show pages 1..3 ----

TEST_F(DragDropTest, NavigationTabsAndTheOwnTabMoveNothing)
{
    QTest::mousePress(Label("top"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(Label("top"), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(window->TabStrip().Tabs(), 7);
    // With three pages there are seven tabs, 0 to 6: tabs 0, 1, 5 and 6 navigate, and 8 lies past
    // the last one. Tab 2 is the page's own, and only that drop is explained by a message.
    for (int tab : {0, 1, 5, 6, 8})
        Drag("top", {OnTab(tab)});
    EXPECT_TRUE(messages.empty());
    Drag("top", {OnTab(2)});
    EXPECT_EQ(messages, std::vector<std::string>{"You can't move things to the Page they are already on."});
    EXPECT_EQ(CaptionsOf(1).size(), 3u);
    EXPECT_TRUE(questions.empty());
}

TEST_F(DragDropTest, TheMoveToAnotherPageAsksWhenTheSettingSaysSo)
{
    struct Case {
        bool confirm;
        bool answer;
        size_t questions;
        std::vector<std::string> onPage3;
    };
    using V = std::vector<std::string>;
    // The order of the cases matters: the elements moved in the second are taken back under its
    // settings, confirmation on and the answer yes, before the third sets its own.
    for (const Case& c : {Case{true, false, 1, V{}}, Case{true, true, 1, V{"top", "middle"}},
                          Case{false, false, 0, V{"top", "middle"}}}) {
        SCOPED_TRACE(std::string(c.confirm ? "asked " : "not asked ") + (c.answer ? "yes" : "no"));
        BackFromPage3();
        gUniqueInfo.ConfirmElMove(c.confirm);
        yes = c.answer;
        QTest::mousePress(Label("top"), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(Label("top"), Qt::LeftButton, {}, QPoint(3, 3));
        // The Shift press adds "middle" to the selected "top", so both go to page 3 on tab 4, in
        // the order they were selected.
        Drag("middle", {OnCanvas(5, 5), OnTab(4)}, Qt::ShiftModifier);
        EXPECT_EQ(questions.size(), c.questions);
        if (c.questions) {
            EXPECT_NE(questions.front().find("to page 3?"), std::string::npos) << questions.front();
        }
        EXPECT_EQ(CaptionsOf(3), c.onPage3);
        EXPECT_EQ(CaptionsOf(1).size(), 3 - c.onPage3.size());
        EXPECT_FALSE(window->LineDropVisible());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(DragDropTest, ThreePicturesOntoAPageOf62MoveTwoAndAllCaptions)
{
    {
        auto page2 = gCurrentAlbum->PageByOrdinal(2);
        for (int i = 0; i < 62; ++i)
            page2->AddPageElement(1, 1000, 1000, PictureFile(), "");
    }
    // Page 1 now has three pictures. Page 2 holds 62 of at most 64, so two can move and one stays
    // behind, while the three captions do not count against the limit.
    for (int i = 0; i < 2; ++i)
        Page().AddPageElement(1, 3000, 3000, PictureFile(), "");
    window->SetPagePlus(1);
    window->PageSelectAll();
    QLabel* dragged = Label("middle");
    const QPoint start = PressPoint("middle");
    bool lineShown = false;
    // The line can only be seen while the move is running, so it is checked from inside the
    // message about the limit. It runs from the press point to the release's x on the strip, at
    // height 0.
    onMessage = [&] {
        lineShown = window->LineDropVisible() &&
                    window->LineDrop() == QLineF(start, QPointF(window->TabStrip().mapFromGlobal(OnTab(3)).x(), 0));
    };
    // Ctrl+press on a selected element unselects it; the second adds it again and drags it.
    Send(dragged, QEvent::MouseButtonPress, dragged->mapToGlobal(QPoint(3, 3)), Qt::LeftButton, Qt::ControlModifier);
    Send(dragged, QEvent::MouseButtonRelease, dragged->mapToGlobal(QPoint(3, 3)), Qt::NoButton, Qt::ControlModifier);
    EXPECT_FALSE(Element("middle").IsSelected());
    Send(dragged, QEvent::MouseButtonPress, dragged->mapToGlobal(QPoint(3, 3)), Qt::LeftButton, Qt::ControlModifier);
    Send(dragged, QEvent::MouseButtonRelease, OnTab(3), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "There is a limit of 64 Pictures per page. Page 2 has reached that limit. As a result, 1 "
                            "Pictures were not moved to that page."});
    EXPECT_TRUE(lineShown) << "the line from the press to the strip shows while the move runs";
    EXPECT_FALSE(window->LineDropVisible());
    auto after2 = gCurrentAlbum->PageByOrdinal(2);
    EXPECT_EQ(after2->CountPictures(), 64);
    EXPECT_EQ(after2->CountCaptions(), 3);
    EXPECT_EQ(Page().CountPictures(), 1);
    EXPECT_EQ(Page().PageElementCount(), 1);
    // Neither panel keeps a subject after the move, although one picture is still on the page.
    EXPECT_EQ(GetLeastWindows().captionSubject, nullptr);
    EXPECT_EQ(GetLeastWindows().pictureSubject, nullptr);
}

// The page panel's move goes through the registry: the ordinal clamped to the album, the same
// page and an empty selection explained.
TEST_F(DragDropTest, MoveSelectedToPageClampsAndExplains)
{
    const auto move = [](int32_t ordinal) { GetPictureWindow().moveSelectedToPage(ordinal); };
    window->SetPagePlus(2);
    Page().AddPageElement(2, 1000, 1000, "", "one");
    Page().AddPageElement(2, 1000, 2000, "", "two");
    // Shown again after the adds, because the first move expects nothing to be selected.
    window->SetPagePlus(2);
    move(3);
    EXPECT_EQ(messages, std::vector<std::string>{"There were no Selected Page Elements to move."});
    Element("one").SelectIt();
    // Ordinals outside the album are clamped: 0 becomes page 1 here and 99 becomes page 3 below.
    // The window stays on page 2, where "two" is still found.
    move(0);
    EXPECT_EQ(CaptionsOf(1), (std::vector<std::string>{"bottom", "middle", "top", "one"}));
    Element("two").SelectIt();
    move(99);
    EXPECT_EQ(CaptionsOf(3), std::vector<std::string>{"two"});
    messages.clear();
    // Page 2 is empty by now, so both explanations would fit; the one about the same page is
    // given, and it alone.
    move(2);
    EXPECT_EQ(messages, std::vector<std::string>{"You can't move things to the Page they are already on."});
    EXPECT_EQ(Page().PageElementCount(), 0);
}

} // namespace
} // namespace mainwindowtest
