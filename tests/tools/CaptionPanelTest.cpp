// The caption panel over a real album database: binding and the no-caption state, the text
// box with its delayed redraw, new captions, captions to the top, and the format commands
// (font, colours, transparency, alignment, margin, saved and default formats).

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "mainwindow/PageCommands.h"
#include "model/clsCaptionStyleFixed.h"
#include "model/clsUnit.h"
#include "output/clsCommonDialog.h"
#include "output/clsWindowSize.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlPageTool.h"
#include "common/LocaleCheck.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Fixture for the caption panel. It replaces the margin, format and font dialogs with scripted
// answers and the picture window with one that really adds captions, so a click on the panel can
// be followed into the model, the stored rows and the redraw count.
class CaptionPanelTest : public ToolsTest {
protected:
    // The base class runs first because the panel, the dialogs and the fake picture window changed
    // here are set up by it or rest on it.
    void SetUp() override
    {
        ToolsTest::SetUp();
        panel = tools->psfrmCaptionTool();
        size.SetData(700, 900, true);
        GetLeastWindows().currentSize = &size;
        captionWindow_.emplace(*this);
        ToolDialogs& d = GetToolDialogs();
        // Notes what the margin dialog was opened with and hands out the next queued answer; an
        // empty answer stands for Cancel.
        d.margin = [this](double current, double maximum) {
            marginAsked = {current, maximum};
            return Take(doubles);
        };
        // Stands for the dialog of saved formats. Without a font set it returns false, as for
        // Cancel, and leaves the caption untouched. Otherwise it writes a font, a red of 200 and a
        // margin of 300 that the tests can recognise.
        d.formatLoad = [this](clsCaption& caption) {
            Record("formatLoad");
            if (!loadedFont)
                return false;
            caption.FontName(*loadedFont);
            caption.FgRed(200);
            caption.Margin(300);
            return true;
        };
        d.formatSave = [this](const clsCaption& caption) { Record("formatSave " + caption.Text()); };
        tools->ToCaptionTab(true);
    }

    void TearDown() override
    {
        // The script is shared by the whole program and may hold references to a test's locals, so
        // it is removed before the next test can open a font dialog.
        SetCommonDialogScript({});
        ToolsTest::TearDown();
    }

    // A caption made, selected alone and bound as the model binds it.
    std::shared_ptr<clsPageElement> BoundCaption(const std::string& text = "Hello")
    {
        auto element = ToolsTest::AddCaption(text);
        page->UnSelectAll();
        element->SelectIt();
        // Binding is not a result of selecting alone: the page has to refresh the caption tab
        // before the panel takes the selected caption.
        page->RefreshCaptionTab();
        return element;
    }

    int32_t Renders() const { return GetLeastWindows().renderRequests; }
    // Reads the text from the table and not from the caption object, so a test can tell that
    // typing was really stored.
    std::string StoredText(const clsPageElement& element)
    {
        return Raw("tblCaption", element.Caption()->ID(), "Text").toString();
    }

    // Fetched once in SetUp, which is enough as long as a test doesn't reload the tool window.
    ctlCaptionTool* panel = nullptr;
    // A pointer to this is handed out in SetUp, so it lives in the fixture and not in a local
    // variable.
    clsWindowSize size;
    // The font a loaded format brings; empty means that the dialog is cancelled.
    std::optional<std::string> loadedFont;
    // The current and the largest margin the dialog was last given, both in the unit shown and not
    // in twips.
    std::pair<double, double> marginAsked{};

private:
    // New captions are added as the picture window adds them; captions to the top is noted
    // and done on the page.
    class CaptionWindow : public FakePictureWindow {
    public:
        explicit CaptionWindow(CaptionPanelTest& test) : FakePictureWindow(test), test_(test) {}
        // The leading :: is needed. Inside this nested class a plain AddCaption would find the
        // fixture's helper, which makes a caption without going through the page command.
        void addCaption(const std::string& text, int32_t x, int32_t y) override { ::AddCaption(*this, text, x, y); }
        void add5Captions(int32_t x, int32_t y) override { ::Add5Captions(*this, x, y); }
        void captionsToTop() override
        {
            test_.Record("captionsToTop");
            test_.page->CaptionsToTop();
        }

    private:
        CaptionPanelTest& test_;
    };
    // Optional so that the window can be built in SetUp, after the base class has finished,
    // instead of together with the fixture.
    std::optional<CaptionWindow> captionWindow_;
};

// The class buttons that need a caption, and those that work without one.
const char* const kCaptionFaces[] = {"CaptionSetMargin", "CaptionMarginUp", "CaptionMarginDown", "CaptionSave",
                                     "CaptionLoad", "CaptionDefault"};
const char* const kAlwaysFaces[] = {"CaptionAdd1", "CaptionAdd5", "CaptionTop"};

TEST_F(CaptionPanelTest, BindingShowsTheCaptionAndClearingShowsThePlainNoCaptionState)
{
    QTextEdit* box = panel->CaptionBox();
    EXPECT_EQ(panel->theCaption(), nullptr);
    EXPECT_EQ(box->toPlainText(), "No Caption Selected.");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(panel->FontButton()->TextContent(), "Font Goes Here");
    EXPECT_EQ(panel->MarginButton().TextContent(), "");
    for (const char* face : kCaptionFaces)
        EXPECT_FALSE(panel->Button(face).Enabled()) << face;
    for (const char* face : kAlwaysFaces)
        EXPECT_TRUE(panel->Button(face).Enabled()) << face;
    EXPECT_FALSE(panel->FontButton()->Enabled());
    EXPECT_FALSE(panel->TransparentBox()->isEnabled());

    // The model separates lines with a carriage return and a line feed, while the text box gives
    // back a line feed alone, so the two texts differ although nothing was changed.
    auto element = ToolsTest::AddCaption("First line\r\nSecond");
    clsCaption& caption = *element->Caption();
    caption.FontName("Liberation Serif");
    caption.FontBold(true);
    caption.FontItalic(true);
    caption.FontSize(10.5f);
    // One part of each colour is set and the others keep their 0, which is why the swatch is
    // expected at (10, 0, 0).
    caption.FgRed(10);
    caption.BgBlue(90);
    caption.BgTransparent(true);
    // 3 is right-aligned, 2 centred and 1 left-aligned. The margin of 360 twips is shown as 360 /
    // 1440 = 0.25 inch.
    caption.Alignment(3);
    caption.Margin(360);
    element->SelectIt();
    page->RefreshCaptionTab();
    ASSERT_EQ(panel->theCaption(), &caption);
    EXPECT_EQ(box->toPlainText(), "First line\nSecond");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->document()->defaultTextOption().alignment(), Qt::AlignRight);
    EXPECT_EQ(panel->FontButton()->TextContent(), "Liberation Serif Bold Italic 10.5 pt");
    EXPECT_EQ(box->font().family(), "Liberation Serif");
    EXPECT_TRUE(box->font().bold());
    EXPECT_TRUE(box->font().italic());
    EXPECT_EQ(box->font().pointSize(), 12) << "the box keeps its own size";
    EXPECT_EQ(panel->ColorButton()->SwatchColor(), ColourValue(10, 0, 0));
    EXPECT_TRUE(panel->TransparentBox()->isChecked());
    // A transparent caption has no background to show, so the swatch is hidden although a
    // background colour is stored.
    EXPECT_FALSE(panel->BackColorButton()->SwatchVisible());
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.25 in.");
    for (const char* face : kCaptionFaces)
        EXPECT_TRUE(panel->Button(face).Enabled()) << face;
    EXPECT_EQ(Renders(), 0) << "binding writes nothing and redraws nothing";

    // The same caption again is not read again.
    caption.Text("Changed behind the panel");
    page->RefreshCaptionTab();
    EXPECT_EQ(box->toPlainText(), "First line\nSecond");

    // Taken before clearing, to show below that the last colour stays on the button.
    const int32_t backColour = panel->BackColorButton()->SwatchColor();
    page->UnSelectAll();
    page->RefreshCaptionTab();
    EXPECT_EQ(panel->theCaption(), nullptr);
    EXPECT_EQ(box->toPlainText(), "No Caption Selected.");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->font().family(), "Liberation Sans");
    EXPECT_FALSE(box->font().bold());
    EXPECT_FALSE(box->font().italic());
    EXPECT_FALSE(panel->TransparentBox()->isChecked());
    // Clearing resets the text box and the transparency check, but the font, margin and colour
    // buttons keep showing the last caption's values; they are just disabled.
    EXPECT_EQ(panel->FontButton()->TextContent(), "Liberation Serif Bold Italic 10.5 pt");
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.25 in.");
    EXPECT_EQ(panel->ColorButton()->SwatchColor(), ColourValue(10, 0, 0));
    EXPECT_EQ(panel->BackColorButton()->SwatchColor(), backColour);
    EXPECT_FALSE(panel->FontButton()->Enabled());
    EXPECT_FALSE(panel->ColorButton()->Enabled());
    EXPECT_EQ(caption.Text(), "Changed behind the panel") << "clearing writes nothing";
}

TEST_F(CaptionPanelTest, ABindingChangeTellsThePagePanelAndAClearWithoutOneDoesNot)
{
    ctlPageTool* pagePanel = tools->psfrmPageTool();
    auto element = BoundCaption();
    EXPECT_TRUE(pagePanel->Button("PageMoveTo").Enabled());
    page->UnSelectAll();
    page->RefreshCaptionTab();
    EXPECT_FALSE(pagePanel->Button("PageMoveTo").Enabled());
    // The caption is selected again but the panel isn't told, so nothing is bound when
    // ClearCaption runs. Had it passed the change on anyway, the page panel would have seen the
    // selection and enabled the button.
    element->SelectIt();
    panel->ClearCaption();
    EXPECT_FALSE(pagePanel->Button("PageMoveTo").Enabled()) << "nothing was bound: the page panel is not asked";
}

TEST_F(CaptionPanelTest, MarginShowsAPointUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    auto element = ToolsTest::AddCaption("Margin");
    element->Caption()->Margin(360);
    element->SelectIt();
    // The margin was set before binding, so the text checked here is made while the caption is
    // being bound. 360 twips must read 0.25 with a point, even where the locale writes a comma.
    page->RefreshCaptionTab();
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.25 " + gCurrentUnit->Abbreviation() + ".");
}

TEST_F(CaptionPanelTest, TypedTextIsStoredWithTabsAsSpacesAndLineBreaksAsTheModelKeepsThem)
{
    auto element = BoundCaption("");
    QTextEdit* box = panel->CaptionBox();
    box->setFocus();
    QTest::keyClicks(box, "ab");
    EXPECT_EQ(StoredText(*element), "ab");
    // Inserted through the cursor, since a Tab key press may be taken as a move of the focus
    // instead of as text.
    box->textCursor().insertText("\tc");
    EXPECT_EQ(StoredText(*element), "ab c");
    EXPECT_EQ(box->toPlainText(), "ab c") << "the box shows the stored text";
    // Replacing the tab means setting the box's text again, which would send the caret to the
    // start. It has to be put back after the fourth character, or the next letters typed would
    // land in front.
    EXPECT_EQ(box->textCursor().position(), 4) << "the caret stays where the typing was";
    // Return gives a single line break in the box, which must reach the row as a carriage return
    // and a line feed.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "d");
    EXPECT_EQ(StoredText(*element), "ab c\r\nd");

    // Pasted rich text arrives as its text.
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml("<b>bold</b>");
    mime->setText("bold");
    // The clipboard takes over the data, so the pointer has to let go of it to avoid deleting it
    // twice.
    QApplication::clipboard()->setMimeData(mime.release());
    box->paste();
    EXPECT_EQ(StoredText(*element), "ab c\r\ndbold");
    // A weight of 700 is bold in the box's HTML, so its absence shows that no formatting came in
    // with the text.
    EXPECT_EQ(box->toHtml().contains("font-weight:700"), false);
}

TEST_F(CaptionPanelTest, FiveQuickKeystrokesGiveOneRedrawHalfASecondAfterTheLast)
{
    auto element = BoundCaption("");
    QTextEdit* box = panel->CaptionBox();
    box->setFocus();
    const std::string typed = "Hello";
    QElapsedTimer sinceLast;
    for (size_t k = 0; k < typed.size(); ++k) {
        QTest::keyClick(box, typed[k]);
        // Restarted at each key, so that at the end it measures from the last one.
        sinceLast.start();
        EXPECT_EQ(StoredText(*element), typed.substr(0, k + 1)) << "the row holds the text after each keystroke";
        // The pause is shorter than the redraw delay, so each key arrives while a redraw is still
        // pending and has to push it back.
        if (k + 1 < typed.size())
            QTest::qWait(120);
        EXPECT_EQ(Renders(), 0) << k;
    }
    QTRY_COMPARE_WITH_TIMEOUT(Renders(), 1, 5000);
    // This check shows that the delay starts over with each key. Four pauses of 120 ms make about
    // 480 ms, so a timer started by the first key alone would fire soon after the last one, well
    // before a full delay had passed since then.
    EXPECT_GE(sinceLast.elapsed(), ctlCaptionTool::kRenderDelay);
    // Waits longer than one more delay, so that a second redraw left over from an earlier key
    // would be counted.
    QTest::qWait(700);
    EXPECT_EQ(Renders(), 1);
    EXPECT_FALSE(panel->RenderDelayTimer()->isActive());
}

TEST_F(CaptionPanelTest, APendingRedrawStillComesAfterTheCaptionIsCleared)
{
    BoundCaption("");
    // The text is already stored but the page has not been drawn with it. Dropping the pending
    // redraw on clearing would leave the old text on the page.
    QTest::keyClicks(panel->CaptionBox(), "x");
    panel->ClearCaption();
    QTRY_COMPARE_WITH_TIMEOUT(Renders(), 1, 5000);
}

TEST_F(CaptionPanelTest, AddOneAndAddFiveBindTheTopmostNewCaptionOnly)
{
    auto picture = AddPicture(PictureFile("Pictures/a.png"));
    // Selected beforehand to show that adding a caption takes the selection away from what had it.
    picture->SelectIt();
    Click("CaptionAdd1", panel);
    ASSERT_EQ(page->PageElementCount(), 2);
    auto first = page->PageElementByZOrder(2);
    ASSERT_TRUE(first->IsCaption());
    EXPECT_EQ(first->Caption()->Text(), "New Caption");
    EXPECT_FALSE(picture->IsSelected());
    EXPECT_EQ(panel->theCaption(), first->Caption().get());
    EXPECT_EQ(Renders(), 1);

    Click("CaptionAdd5", panel);
    ASSERT_EQ(page->PageElementCount(), 7);
    EXPECT_EQ(page->CountSelected(), 1);
    // The picture, the first caption and five more make seven elements. The last one added lies on
    // top, and it alone is selected and bound.
    auto fifth = page->PageElementByZOrder(7);
    EXPECT_TRUE(fifth->IsSelected());
    EXPECT_EQ(fifth->Caption()->Text(), "New Caption 5");
    EXPECT_EQ(panel->theCaption(), fifth->Caption().get());
    EXPECT_EQ(panel->CaptionBox()->toPlainText(), "New Caption 5");
    // Adding five captions asks for one redraw, the same as adding one.
    EXPECT_EQ(Renders(), 2);
}

TEST_F(CaptionPanelTest, ToTopRaisesTheCaptionsAndRebindsThePanels)
{
    // Added before the picture, so the caption lies under it at first and the command has
    // something to raise.
    auto caption = ToolsTest::AddCaption("Under");
    auto picture = AddPicture(PictureFile("Pictures/a.png"));
    caption->SelectIt();
    picture->SelectIt();
    // Emptied after the setup so that the comparison below sees nothing but the calls made by this
    // command.
    Calls().clear();
    GetToolWindow().captionToTop();
    EXPECT_EQ(Calls(), std::vector<std::string>{"captionsToTop"});
    EXPECT_EQ(page->PageElementByZOrder(2)->ID(), caption->ID());
    EXPECT_EQ(Renders(), 1);
    // With a picture and a caption selected together, it is the caption that gets bound.
    EXPECT_EQ(panel->theCaption(), caption->Caption().get());
}

// A unit with its limits for the margin. Step and maximum are in twips: 0.05 and 5 inches are 72
// and 7200, and 0.1 and 13 centimetres at 567 twips are 56.7 and 7371.
struct MarginCase {
    const char* name;
    int32_t unitID;
    double twipsPerUnit;
    double step;
    double maximum;
};

class CaptionMargin : public CaptionPanelTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(CaptionMargin, StepsAndTypedValuesStayBetweenNoneAndTheMaximum)
{
    const MarginCase& c = GetParam();
    gUniqueInfo.UnitID(c.unitID);
    gCurrentUnit->Load(c.unitID);
    // Sets the factor outright after loading the unit, so that the expected figures come out
    // exactly and don't depend on the stored factor.
    gCurrentUnit->TwipsPerThis(c.twipsPerUnit);
    auto element = BoundCaption();
    clsCaption& caption = *element->Caption();
    const std::string unit = " " + gCurrentUnit->Abbreviation() + ".";
    caption.Margin(360);
    // Works out the step and the maximum from the current unit, so it has to come after the unit
    // is changed.
    panel->SetupUnits();
    EXPECT_DOUBLE_EQ(panel->MarginStep(), c.step);
    EXPECT_DOUBLE_EQ(panel->MarginMax(), c.maximum);
    // The margin is kept with the caption's format in a table of its own, so the row is found by
    // the format's ID and not by the caption's.
    const auto storedMargin = [&] { return Raw("tblCaptionExtra", caption.Format().ID(), "Margin").toDouble(); };

    // Half a step below the maximum, so that a full step would go past it: 7164 + 72 = 7236
    // inches-twips must be stored as 7200. The second click starts at the maximum and must stay
    // there.
    caption.Margin(c.maximum - c.step / 2);
    Click("CaptionMarginUp", panel);
    EXPECT_DOUBLE_EQ(storedMargin(), c.maximum);
    Click("CaptionMarginUp", panel);
    EXPECT_DOUBLE_EQ(storedMargin(), c.maximum);
    // The same at the lower end: 36 - 72 would be negative and must be stored as 0.
    caption.Margin(c.step / 2);
    Click("CaptionMarginDown", panel);
    EXPECT_DOUBLE_EQ(storedMargin(), 0.0);
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.00" + unit);
    Click("CaptionMarginUp", panel);
    EXPECT_DOUBLE_EQ(storedMargin(), c.step);
    // Four clicks give four redraws, so a step that leaves the margin at its maximum still asks
    // for one. Typed values differ here, as the table below shows.
    EXPECT_EQ(Renders(), 4);

    // Typed in the unit, clamped; the same value again writes and redraws nothing.
    struct Typed {
        std::optional<double> answer;
        double stored;
        int32_t renders;
    };
    // The order matters, as each entry starts from the margin the one before it left. The second
    // 1.5 changes nothing and so asks for no redraw, nor does Cancel; 1000 is cut to the maximum
    // and -2 to 0.
    const Typed typed[] = {{1.5, 1.5 * c.twipsPerUnit, 1},
                           {1.5, 1.5 * c.twipsPerUnit, 0},
                           {std::nullopt, 1.5 * c.twipsPerUnit, 0},
                           {1000, c.maximum, 1},
                           {-2, 0, 1}};
    for (const Typed& t : typed) {
        doubles.push_back(t.answer);
        const int32_t before = Renders();
        // Read before the click, since the dialog must open on the old margin, turned into the
        // unit shown.
        const double shown = caption.Margin() / c.twipsPerUnit;
        Click("CaptionSetMargin", panel);
        EXPECT_DOUBLE_EQ(marginAsked.first, shown);
        EXPECT_DOUBLE_EQ(marginAsked.second, c.maximum / c.twipsPerUnit);
        EXPECT_DOUBLE_EQ(storedMargin(), t.stored);
        EXPECT_EQ(Renders() - before, t.renders);
    }
    caption.Margin(1.5 * c.twipsPerUnit);
    // One step up and one down must come back to the same text, without a rounding remainder
    // showing in two decimals.
    Click("CaptionMarginUp", panel);
    Click("CaptionMarginDown", panel);
    EXPECT_EQ(panel->MarginButton().TextContent(), "1.50" + unit);
}

INSTANTIATE_TEST_SUITE_P(Units, CaptionMargin,
                         ::testing::Values(MarginCase{"Inches", 1, 1440, 72, 7200},
                                           MarginCase{"Centimetres", 2, 567, 56.7, 7371}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptionPanelTest, AUnitSwitchChangesTheMarginTextOnlyWhenItIsShownAgain)
{
    auto element = BoundCaption();
    element->Caption()->Margin(567);
    // The panel doesn't read a bound caption again, so it is cleared and bound anew to show the
    // margin set past it: 567 / 1440 is 0.39 inch.
    panel->ClearCaption();
    page->RefreshCaptionTab();
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.39 in.");
    gUniqueInfo.UnitID(2);
    gCurrentUnit->Load(2);
    // A switch of unit prepares the new step and maximum but leaves the text on the button as it
    // was.
    panel->SetupUnits();
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.39 in.");
    Click("CaptionMarginUp", panel);
    // The next step shows the margin in the new unit: 567 twips are about 1.00 cm, and a step of
    // 0.1 makes 1.10.
    EXPECT_EQ(panel->MarginButton().TextContent(), "1.10 cm.");
}

TEST_F(CaptionPanelTest, AlignmentButtonsStoreTheAlignmentOnceAndAlignTheBox)
{
    auto element = BoundCaption();
    clsCaption& caption = *element->Caption();
    // Starts at left, and the cases run centre, right, left, so that the first click of each is a
    // real change.
    caption.Alignment(1);
    const struct {
        int32_t alignment;
        Qt::Alignment box;
    } cases[] = {{2, Qt::AlignHCenter}, {3, Qt::AlignRight}, {1, Qt::AlignLeft}};
    for (const auto& c : cases) {
        const int32_t before = Renders();
        QTest::mouseClick(panel->AlignButton(c.alignment)->Catcher(), Qt::LeftButton, {}, {3, 3});
        EXPECT_EQ(Raw("tblCaptionExtra", caption.Format().ID(), "Alignment").toInt32(), c.alignment);
        EXPECT_EQ(panel->CaptionBox()->document()->defaultTextOption().alignment(), c.box);
        EXPECT_EQ(Renders(), before + 1);
        QTest::mouseClick(panel->AlignButton(c.alignment)->Catcher(), Qt::LeftButton, {}, {3, 3});
        EXPECT_EQ(Renders(), before + 1) << "the alignment it has already does nothing";
    }
    // Aligning changes the document behind the text box, which could be mistaken for typing and
    // stored as text.
    EXPECT_EQ(caption.Text(), "Hello") << "aligning the box does not write the text";
}

// The dialog is titled for choosing a font and opens on the caption's font as the printer
// prints it ("Arial" in its metric twin) and size; a whole size chosen stays whole.
TEST_F(CaptionPanelTest, FontSizesFromTheDialogAreLimitedBeforeThePrinterRealisesThem)
{
    auto element = BoundCaption();
    clsCaption& caption = *element->Caption();
    struct Case {
        const char* name;
        bool ok;
        double chosen;
        double limited;  // what the printer is given
    };
    const Case cases[] = {{"80 points", true, 80, 72},
                          {"half a point", true, 0.5, 1},
                          {"28 points", true, 28, 28},
                          {"Cancel", false, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from the same font and size again, because the accepted ones before it
        // changed both.
        caption.FontName("Arial");
        caption.FontSize(12);
        const int32_t renders = Renders();
        const int32_t recalc = GetLeastWindows().screenFontRecalc;
        // Checks how the dialog was opened, then fills in a choice. The choice is filled in for
        // Cancel too, so that case shows that the return value decides and not the changed fields.
        SetCommonDialogScript([&](clsCommonDialog::Kind kind, clsCommonDialog& d) {
            EXPECT_EQ(kind, clsCommonDialog::Kind::Font);
            EXPECT_EQ(d.DialogTitle, "Choose a Font");
            EXPECT_EQ(d.FontName, "Liberation Sans");
            EXPECT_EQ(d.FontSize, 12.0);
            d.FontName = "Liberation Serif";
            d.FontSize = c.chosen;
            d.FontBold = true;
            return c.ok;
        });
        QTest::mouseClick(panel->FontButton()->Catcher(), Qt::LeftButton, {}, {3, 3});
        // The expected size is found the way the program should find it: the limited size, 72 for
        // 80 and 1 for 0.5, is given to the printer, which may settle on a slightly different one.
        // Comparing with the plain limit would fail for such sizes.
        clsVLFont printers;
        printers.Name("Liberation Serif");
        printers.Size(c.limited);
        printers.Bold(true);
        gVLPrinter->CheckFont(printers);
        const float stored = c.ok ? float(printers.Size()) : 12.0f;
        EXPECT_FLOAT_EQ(caption.FontSize(), stored);
        EXPECT_EQ(Raw("tblCaptionExtra", caption.Format().ID(), "FontSize").toDouble(), double(caption.FontSize()));
        EXPECT_EQ(Renders() - renders, c.ok ? 1 : 0);
        // A new font also asks for the screen fonts to be worked out again, once for an accepted
        // choice and not at all for Cancel.
        EXPECT_EQ(GetLeastWindows().screenFontRecalc - recalc, c.ok ? 1 : 0);
        if (c.chosen == 28) {
            EXPECT_EQ(panel->FontButton()->TextContent(), "Liberation Serif Bold 28 pt");
        }
        if (c.ok) {
            EXPECT_EQ(panel->FontButton()->TextContent(),
                      printers.Name() + " Bold " + QString::number(double(stored)).toStdString() + " pt");
        }
    }
}

TEST_F(CaptionPanelTest, ColoursAndTransparencyAreStoredAndShown)
{
    auto element = BoundCaption();
    clsCaption& caption = *element->Caption();
    caption.BgTransparent(false);
    colourAnswer = ColourValue(1, 2, 3);
    QTest::mouseClick(panel->ColorButton()->Catcher(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(Raw("tblCaptionExtra", caption.Format().ID(), "FgGreen").toInt32(), 2);
    EXPECT_EQ(panel->ColorButton()->SwatchColor(), ColourValue(1, 2, 3));
    colourAnswer = ColourValue(40, 50, 60);
    QTest::mouseClick(panel->BackColorButton()->Catcher(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(caption.BgBlue(), 60);
    EXPECT_EQ(Renders(), 2);
    // An empty answer stands for Cancel in the colour dialog, so neither the colour nor the redraw
    // count may change.
    colourAnswer.reset();
    QTest::mouseClick(panel->ColorButton()->Catcher(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(caption.FgGreen(), 2) << "Cancel changes nothing";
    EXPECT_EQ(Renders(), 2);

    panel->TransparentBox()->click();
    EXPECT_TRUE(Raw("tblCaptionExtra", caption.Format().ID(), "BgTransparent").toBool());
    EXPECT_FALSE(panel->BackColorButton()->SwatchVisible());
    EXPECT_EQ(Renders(), 3);
    // A colour is waiting, yet the click must neither store it nor redraw, because the caption
    // shows no background while it is transparent.
    colourAnswer = ColourValue(9, 9, 9);
    QTest::mouseClick(panel->BackColorButton()->Catcher(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(caption.BgBlue(), 60) << "a transparent caption's background colour stays";
    EXPECT_EQ(Renders(), 3);
    // A second click turns the background on again, and the swatch comes back with it.
    panel->TransparentBox()->click();
    EXPECT_FALSE(caption.BgTransparent());
    EXPECT_TRUE(panel->BackColorButton()->SwatchVisible());
}

TEST_F(CaptionPanelTest, LoadFormatReachesTheOtherSelectedCaptionsAndCancelChangesNothing)
{
    auto other1 = ToolsTest::AddCaption("Other one");
    auto other2 = ToolsTest::AddCaption("Other two");
    auto unselected = ToolsTest::AddCaption("Not selected");
    // Selected along with the captions but without a format of its own, so handing the format on
    // has to pass over it.
    auto picture = AddPicture(PictureFile("Pictures/a.png"));
    auto bound = ToolsTest::AddCaption("Bound");
    for (auto* e : {&other1, &other2, &picture, &bound})
        (*e)->SelectIt();
    page->RefreshCaptionTab();
    // Of several selected captions the topmost is bound, here the one added last.
    ASSERT_EQ(panel->theCaption(), bound->Caption().get());
    // Makes the bound caption differ from the others beforehand, so a cancelled dialog that still
    // passed the format on would show up in them as 77.
    bound->Caption()->FgRed(77);  // the bound caption differs from the others already
    const auto fgRed = [&](const std::shared_ptr<clsPageElement>& e) {
        return Raw("tblCaptionExtra", e->Caption()->Format().ID(), "FgRed").toInt32();
    };
    const int32_t before = fgRed(other1);
    const std::string unselectedFont = unselected->Caption()->FontName();

    // No font is set yet, so the dialog reports Cancel: each selected caption keeps its own red.
    Click("CaptionLoad", panel);
    EXPECT_EQ(Calls().back(), "formatLoad");
    EXPECT_EQ(fgRed(other1), before);
    EXPECT_EQ(fgRed(other2), before);
    EXPECT_EQ(fgRed(bound), 77);
    EXPECT_EQ(Renders(), 0);

    loadedFont = "Liberation Mono";
    Click("CaptionLoad", panel);
    // The three selected captions must end up with the same loaded values, in the stored rows as
    // well as in the objects.
    for (const auto& e : {other1, other2, bound}) {
        EXPECT_EQ(fgRed(e), 200);
        EXPECT_EQ(e->Caption()->FontName(), "Liberation Mono");
        EXPECT_DOUBLE_EQ(e->Caption()->Margin(), 300);
    }
    EXPECT_EQ(fgRed(unselected), before);
    EXPECT_EQ(unselected->Caption()->FontName(), unselectedFont);
    EXPECT_TRUE(picture->IsPicture());
    EXPECT_EQ(panel->FontButton()->TextContent().rfind("Liberation Mono", 0), 0u);
    // The panel shows the loaded format at once: a margin of 300 twips is 0.208 inch, shown as
    // 0.21.
    EXPECT_EQ(panel->MarginButton().TextContent(), "0.21 in.");
    // One redraw covers the change to all three captions.
    EXPECT_EQ(Renders(), 1);
}

TEST_F(CaptionPanelTest, SaveFormatHandsTheCaptionToTheDialogAndRedrawsNothing)
{
    BoundCaption("To be saved");
    Click("CaptionSave", panel);
    // The recorded text shows that the dialog was given the bound caption. Saving leaves the page
    // as it is, hence no redraw.
    EXPECT_EQ(Calls().back(), "formatSave To be saved");
    EXPECT_EQ(Renders(), 0);
}

TEST_F(CaptionPanelTest, MakeDefaultWritesTheAlbumsAndTheGlobalFormatRows)
{
    auto element = BoundCaption();
    clsCaption& caption = *element->Caption();
    caption.FontName("Liberation Serif");
    caption.FgBlue(123);
    caption.Margin(144);
    caption.Alignment(2);
    Click("CaptionDefault", panel);
    // The command writes two default formats, the open album's and the program's own, and both
    // rows must hold the caption's values.
    for (int32_t id : {gCurrentAlbum->DefaultFormat().ID(), gUniqueInfo.DefaultFormat().ID()}) {
        EXPECT_EQ(Raw("tblCaptionStyleFixed", id, "FontName").toString(), "Liberation Serif");
        EXPECT_EQ(Raw("tblCaptionStyleFixed", id, "FgBlue").toInt32(), 123);
        EXPECT_EQ(Raw("tblCaptionStyleFixed", id, "Margin").toDouble(), 144.0);
        EXPECT_EQ(Raw("tblCaptionStyleFixed", id, "Alignment").toInt32(), 2);
    }
    // Makes sure that the loop looked at two different rows; with a single ID it would have
    // checked the same one twice.
    EXPECT_NE(gCurrentAlbum->DefaultFormat().ID(), gUniqueInfo.DefaultFormat().ID());
    EXPECT_EQ(Renders(), 0);
    // A new caption of the album takes it.
    auto fresh = ToolsTest::AddCaption("Fresh");
    EXPECT_EQ(fresh->Caption()->FgBlue(), 123);
}

TEST_F(CaptionPanelTest, FormatCommandsWithoutACaptionDoNothing)
{
    colourAnswer = ColourValue(1, 1, 1);
    // An answer is left waiting so that the margin dialog would take it if it were opened. The
    // count of 1 at the end shows that it wasn't.
    doubles.push_back(2.0);
    // The commands are called directly because the buttons for them are disabled without a caption
    // and a click would not get this far. Each command has to check for a missing caption by
    // itself.
    panel->pbutFont_Click();
    panel->cpbucColor_Click();
    panel->cpbucBackColor_Click();
    panel->pbutAlignCenter_Click();
    panel->pbutMargin_Click();
    panel->pbuMarginUp_Click();
    panel->pbuLoadFormat_Click();
    panel->pbuSaveFormat_Click();
    panel->pbuMakeDefault_Click();
    EXPECT_EQ(Renders(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(doubles.size(), 1u);
}

}  // namespace
}  // namespace toolstest
