// The picture panel on a real album database: its cover, its binding states, the size of the
// bound picture and its steps per unit, size matching of the selected pictures, and the row
// of recently used cut-out shapes with the shape picker.

#include <QLabel>
#include <QPixmap>

#include "ToolsTestSupport.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmBigNumIn.h"
#include "dialogs/frmPickShape.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/ProgramGlobals.h"
#include "output/clsWindowSize.h"
#include "tools/ctlPictureTool.h"
#include "common/LocaleCheck.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Drives the picture panel of a loaded tool window and checks it from three sides: the texts and
// buttons it shows, the clip and its stored record, and the calls that reach the picture window.
// SetUp swaps the size dialogs for lambdas that log the question and answer from a queue, and puts
// in a picture window that writes into the shared call log. A test typically binds a picture,
// presses a control or calls its handler, and reads the result back. The call log and the render
// count keep running, so tests clear the one and compare differences of the other.
class PicturePanelTest : public ToolsTest {
protected:
    // The base set-up has to come first because it makes the tool window used here. Switching to
    // the picture tab comes last: the cover tests look straight at the state that switch leaves
    // behind, with the window size and dialogs already in place.
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Made here and not with the fixture's other members, so that it is constructed only after
        // the base set-up has run.
        sizingWindow_.emplace(*this);
        windowSize.SetData(700, 900, true);
        // Only the address is handed over, so the size object is a fixture member and lives as
        // long as the test does.
        GetLeastWindows().currentSize = &windowSize;
        // The offered value is logged before the answer is taken, so a test can check what the
        // dialog was opened with even when the queued answer is a cancel.
        GetToolDialogs().pictureWidth = [this](double current) {
            asked.push_back("width " + FormatTwoDecimals(current));
            return Take(doubles);
        };
        GetToolDialogs().pictureHeight = [this](double current) {
            asked.push_back("height " + FormatTwoDecimals(current));
            return Take(doubles);
        };
        LoadButtonFace();  // the shape picker's Cancel face
        tools->ToPictureTab(true);
    }

    // Undoes the set-up in reverse: the picker goes before the button face loaded for it is freed,
    // and the base class is torn down last.
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, possibly with the picker still open, so it is
        // unloaded here whatever the test did.
        PickShapeForm::Unload();
        FreeButtonFace();
        ToolsTest::TearDown();
    }

    ctlPictureTool* Panel() const { return tools->psfrmPictureTool(); }
    clsImageClip& Clip(const std::shared_ptr<clsPageElement>& e) const { return *e->ImageClip(); }

    // A picture of w x h pixels printed `inches` wide, selected and bound to the panel.
    std::shared_ptr<clsPageElement> Bound(const std::string& name, int32_t w, int32_t h, double inches = 2.0)
    {
        auto e = AddPicture(PictureFile("Pictures/" + name, w, h));
        e->ImageClip()->LoadImage();  // as the picture window's redraw reads it
        // Widths are kept in twips, 1440 to the inch, so the default of 2.0 inches is stored as
        // 2880.
        e->ImageClip()->RenderWidth(inches * 1440);
        e->SelectIt();
        // Bound without force, which is enough for a picture the panel does not hold yet. The same
        // picture again would need true to be read anew.
        Panel()->SetImageClip(e->ImageClip().get(), false);
        return e;
    }

    // Changes the unit in the settings, in the loaded unit and in the size limits, in that order.
    // The panel is not told, so a test that looks at its words, steps or sizes calls SetupUnits,
    // and NotifySizeChange where needed, afterwards.
    static void SwitchUnit(int32_t unitID)
    {
        gUniqueInfo.UnitID(unitID);
        gCurrentUnit->Load(unitID);
        gImageSizer->SetImageDimensions();
    }

    std::string WidthText() const { return Panel()->pbutWidth().TextContent(); }
    std::string HeightText() const { return Panel()->pbutHeight().TextContent(); }
    std::string Info() const { return Panel()->lblPictureInfo()->text().toStdString(); }
    // True only when the seven buttons agree with the expected state. With a mixture both
    // ShapeButtonsEnabled(true) and ShapeButtonsEnabled(false) give false, so the one is not the
    // opposite of the other.
    bool ShapeButtonsEnabled(bool expected) const
    {
        for (int k = 0; k < 7; ++k)
            if (Panel()->ShapeButton(k)->Enabled() != expected)
                return false;
        return true;
    }
    // Read from the stored settings and not from the buttons, with the latest used shape first.
    std::vector<int32_t> MRU() const
    {
        return {gUniqueInfo.MRUShape01(), gUniqueInfo.MRUShape02(), gUniqueInfo.MRUShape03(),
                gUniqueInfo.MRUShape04(), gUniqueInfo.MRUShape05(), gUniqueInfo.MRUShape06()};
    }
    // The marked (black) shape buttons: 0 for the rectangle, 1 to 6 for the list.
    std::vector<int> Marked() const
    {
        // The mark is read from the colour a button draws its shape in, so this checks what the
        // user sees and not the clip's shape number.
        std::vector<int> marked;
        for (int k = 0; k < 7; ++k)
            if (Panel()->ShapeButton(k)->ShapeColor() == gColorBlack)
                marked.push_back(k);
        return marked;
    }
    // A running count. Tests keep the value from before an action and compare the difference.
    int32_t Renders() const { return GetLeastWindows().renderRequests; }
    // The picker closes through the event loop. The second round deals with what the first one
    // left in the queue.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    clsWindowSize windowSize;

private:
    // The sizing handles and the add-pictures command are noted.
    class SizingWindow : public FakePictureWindow {
    public:
        explicit SizingWindow(PicturePanelTest& test) : FakePictureWindow(test), test_(test) {}
        // The index goes into the logged text, so a test can tell that the handles went to the
        // right picture by comparing it with that picture's ClickerIndex.
        void setSizerToImage(int32_t index) override { test_.Record("setSizerToImage " + std::to_string(index)); }
        void removeSizer() override { test_.Record("removeSizer"); }
        void commonDialogAddPictures(int32_t x, int32_t y) override
        {
            test_.Record("addPictures " + std::to_string(x) + " " + std::to_string(y));
        }

    private:
        PicturePanelTest& test_;
    };
    std::optional<SizingWindow> sizingWindow_;
};

// ---- cover ----

TEST_F(PicturePanelTest, TheLoadCoversThePanelWithASnapshotOfTheGreyedButtons)
{
    ctlPictureTool* panel = Panel();
    EXPECT_FALSE(panel->CoverPending());
    ASSERT_TRUE(panel->Covered());
    // The cover starts at (10, 54) in the panel, so a panel point is looked up on the cover after
    // taking that offset away. The pixel checks below rely on it.
    EXPECT_EQ(panel->ImgCover()->geometry(), QRect(10, 54, 380, 506));
    // Under the cover the live buttons show their ready faces again; the cover keeps the grey.
    const QImage cover = panel->ImgCover()->pixmap().toImage();
    const QImage& surface = panel->Surface();
    // This is panel point (69, 120), which is (59, 66) on the cover.
    const QPoint inWidthBox(34 + 35, 117 + 3);  // on the width text button's face, off its text
    EXPECT_NE(cover.pixel(inWidthBox - QPoint(10, 54)), surface.pixel(inWidthBox));
    // The counterpart to the check above: where no button lies the two images agree, so the
    // difference on the button comes from its grey face and not from a wrong offset.
    EXPECT_EQ(cover.pixel(QPoint(200, 300) - QPoint(10, 54)), surface.pixel(200, 300));  // plain body
    EXPECT_TRUE(panel->pbutWidth().Enabled());
    EXPECT_FALSE(panel->NoRefresh());
}

// childAt gives the topmost child widget at a point, so it shows who would get a click there. The
// width button is drawn on the panel's surface and loses its clicks to the cover, while controls
// that are widgets of their own stay above it.
TEST_F(PicturePanelTest, TheCoverTakesTheClicksOfItsAreaButNotOfTheWindowedControls)
{
    ctlPictureTool* panel = Panel();
    const QPoint widthButton(34 + 10, 117 + 10);
    EXPECT_EQ(panel->childAt(widthButton), panel->ImgCover());
    const QPoint add = panel->cpbuAdd()->geometry().center();
    QWidget* atAdd = panel->childAt(add);
    ASSERT_NE(atAdd, nullptr);
    // A control may hold an inner widget that fills it, and childAt then returns that one. Either
    // the control or a direct child of it is accepted, here and in the two checks below.
    EXPECT_TRUE(atAdd == panel->cpbuAdd() || atAdd->parentWidget() == panel->cpbuAdd());
    QWidget* atMark = panel->childAt(panel->cMuM()->geometry().center());
    ASSERT_NE(atMark, nullptr);
    EXPECT_TRUE(atMark == panel->cMuM() || atMark->parentWidget() == panel->cMuM());
    QWidget* atShape = panel->childAt(panel->ShapeButton(3)->geometry().center());
    ASSERT_NE(atShape, nullptr);
    EXPECT_TRUE(atShape == panel->ShapeButton(3) || atShape->parentWidget() == panel->ShapeButton(3));

    // The add button works with nothing selected: it adds where new pictures go.
    QTest::mouseClick(atAdd, Qt::LeftButton, {}, atAdd->rect().center());
    // The expected place comes from the window size object of the fixture, the same one the panel
    // reaches through GetLeastWindows.
    EXPECT_TRUE(Called("addPictures " + std::to_string(windowSize.DefImageLeft()) + " " +
                       std::to_string(windowSize.DefImageTop())));

    // Binding a usable picture lifts the cover, after which the same point no longer belongs to
    // it.
    Bound("a.png", 400, 300);
    EXPECT_FALSE(panel->Covered());
    EXPECT_NE(panel->childAt(widthButton), panel->ImgCover());
}

// The cover never shows sizes no picture has: blank ones after the load and again once the
// picture is let go, each time with the information line as it reads now.
TEST_F(PicturePanelTest, TheCoverShowsBlankSizesWithNothingSelected)
{
    ctlPictureTool* panel = Panel();
    EXPECT_EQ(WidthText(), "");
    EXPECT_EQ(panel->pbutHeight().TextContent(), "");
    // The width box at (34, 117) in the panel lands at (24, 63) on the cover.
    const QRect sizes = QRect(34, 117, 90, 23).translated(-10, -54);  // the width box on the cover
    const QRect info = panel->lblPictureInfo()->geometry().translated(-10, -54);
    // Kept from before any picture was bound, as the pattern the later cover is held against.
    const QImage first = panel->ImgCover()->pixmap().toImage();

    Bound("a.png", 400, 300);
    EXPECT_EQ(WidthText(), "2.00");
    panel->ClearImageClip();
    ASSERT_TRUE(panel->Covered());
    EXPECT_EQ(WidthText(), "");
    EXPECT_EQ(HeightText(), "");
    EXPECT_EQ(Info(), "No Picture Selected");
    const QImage later = panel->ImgCover()->pixmap().toImage();
    // Comparing the pixels matters because the cover is a snapshot: the button's text could
    // already be blank while the picture taken of it still held 2.00.
    EXPECT_EQ(later.copy(sizes), first.copy(sizes)) << "no picture's width shows on the cover";

    // Both covers carry the information line "No Picture Selected", not an empty one.
    EXPECT_EQ(later.copy(info), first.copy(info));
    // Two equal covers could both be empty, so the line must also hold some writing. A row counts
    // as written on when one of its pixels differs from the leftmost pixel of that row.
    const QImage line = first.copy(info);
    bool written = false;
    for (int y = 0; y < line.height() && !written; ++y)
        for (int x = 1; x < line.width() && !written; ++x)
            written = line.pixel(x, y) != line.pixel(0, y);
    EXPECT_TRUE(written);
}

// With nothing to shape the shape buttons are disabled but still show their shapes, in grey.
TEST_F(PicturePanelTest, DisabledShapeButtonsShowTheirShapes)
{
    ctlPictureTool* panel = Panel();
    ASSERT_TRUE(ShapeButtonsEnabled(false));
    std::vector<QImage> faces;
    for (int k = 0; k <= 6; ++k)
        faces.push_back(panel->ShapeButton(k)->grab().toImage());
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // Guards the image check below: a listed shape with the rectangle's own number would
        // rightly look the same as button 0.
        ASSERT_NE(panel->ShapeButton(k)->ShapeNumber(), panel->ShapeButton(0)->ShapeNumber());
        EXPECT_NE(faces[size_t(k)], faces[0]) << "each button shows its own shape";
    }
}

// ---- binding states ----

TEST_F(PicturePanelTest, SizesShowAPointUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    // 2.25 inches wide at 400 x 300 gives a height of 2.25 * 300 / 400 = 1.6875, shown as 1.69.
    // Both texts therefore have decimals in which a comma could turn up.
    Bound("a.png", 400, 300, 2.25);
    EXPECT_EQ(WidthText(), "2.25");
    EXPECT_EQ(Panel()->pbutHeight().TextContent(), "1.69");
}

// Walks one panel through its states in turn: nothing bound, a usable picture, a picture without
// its file, and let go again. The order matters, since the later states have to clear away what
// the usable picture showed.
TEST_F(PicturePanelTest, NoPictureUsableAndUnusableFollowTheStateTable)
{
    ctlPictureTool* panel = Panel();
    EXPECT_EQ(Info(), "No Picture Selected");
    EXPECT_TRUE(ShapeButtonsEnabled(false));
    EXPECT_EQ(panel->ImageClip(), nullptr);

    auto usable = Bound("usable.png", 400, 300);
    EXPECT_EQ(panel->ImageClip(), usable->ImageClip().get());
    EXPECT_EQ(Info(), "usable.png (400 X 300)");
    EXPECT_EQ(WidthText(), "2.00");
    EXPECT_EQ(HeightText(), "1.50");
    EXPECT_FALSE(panel->Covered());
    EXPECT_TRUE(ShapeButtonsEnabled(true));
    EXPECT_TRUE(Called("setSizerToImage " + std::to_string(usable->ClickerIndex())));
    // The crop edges are counted from 0 and include the last pixel, so an uncropped picture of 400
    // x 300 ends at column 399 and row 299.
    EXPECT_EQ(panel->CropColRight(), 399);
    EXPECT_EQ(panel->CropRowBottom(), 299);

    // A picture whose file went away: its line says so, no size shows (none of another
    // picture's either), the handles go on it.
    auto gone = AddPicture(PictureFile("Pictures/gone.png", 300, 400));
    // Neither 4.00 nor the earlier 2.00 may show below, so a blank text rules out this picture's
    // width as well as the one left from the picture before.
    gone->ImageClip()->RenderWidth(4 * 1440);
    // The file has to exist while the picture is added and be gone before LoadImage, which is what
    // makes the source image unusable.
    QFile::remove(QString::fromStdString(Folder() + "/Pictures/gone.png"));
    gone->ImageClip()->LoadImage();
    ASSERT_FALSE(gone->ImageClip()->SourceImageUsable());
    // Emptied so that the handle call looked for below can only come from this binding.
    calls.clear();
    panel->SetImageClip(gone->ImageClip().get(), false);
    EXPECT_EQ(Info(), "No Source Image available");
    EXPECT_EQ(WidthText(), "");
    EXPECT_EQ(HeightText(), "");
    EXPECT_TRUE(panel->Covered());
    EXPECT_TRUE(ShapeButtonsEnabled(false));
    EXPECT_EQ(panel->BoundSourceImage(), nullptr);
    EXPECT_TRUE(Called("setSizerToImage " + std::to_string(gone->ClickerIndex())));

    calls.clear();
    panel->ClearImageClip();
    EXPECT_EQ(Info(), "No Picture Selected");
    EXPECT_EQ(WidthText(), "");
    EXPECT_TRUE(panel->Covered());
    EXPECT_TRUE(Called("removeSizer"));
    EXPECT_EQ(panel->ImageClip(), nullptr);

    calls.clear();
    panel->ClearImageClip();  // nothing bound: nothing at all
    EXPECT_TRUE(calls.empty());
}

// The clip is widened behind the panel's back. Without force the panel sees the picture it already
// holds and keeps the old text, and with force it reads the size again.
TEST_F(PicturePanelTest, TheSamePictureWithoutForceOnlyMovesTheHandles)
{
    auto e = Bound("a.png", 400, 300);
    Clip(e).RenderWidth(3 * 1440);
    calls.clear();
    Panel()->SetImageClip(e->ImageClip().get(), false);
    // The whole log is compared, so an additional call to the window would fail here too.
    EXPECT_EQ(calls, std::vector<std::string>{"setSizerToImage " + std::to_string(e->ClickerIndex())});
    EXPECT_EQ(WidthText(), "2.00");
    Panel()->SetImageClip(e->ImageClip().get(), true);
    EXPECT_EQ(WidthText(), "3.00");
}

// Goes the way the program does, from the selection through the page to the panel, where most
// other tests hand the clip to the panel directly.
TEST_F(PicturePanelTest, TheSelectionOfTheModelBindsThroughTheRegistry)
{
    auto e = AddPicture(PictureFile("Pictures/a.png", 400, 300));
    e->ImageClip()->LoadImage();
    e->SelectIt();
    page->RefreshPictureTab();
    EXPECT_EQ(Panel()->ImageClip(), e->ImageClip().get());
    e->UnSelectIt();
    page->RefreshPictureTab();
    EXPECT_EQ(Panel()->ImageClip(), nullptr);
}

TEST_F(PicturePanelTest, TheInformationLineShowsThePixelSizeAsTurned)
{
    auto e = Bound("Beach.jpg", 1600, 1200);
    EXPECT_EQ(Info(), "Beach.jpg (1600 X 1200)");
    // A quarter turn swaps the two pixel counts on the line though the file is the same. The panel
    // must be forced to show it, since the clip is the one already bound.
    Clip(e).Rotation(1);
    Panel()->SetImageClip(e->ImageClip().get(), true);
    EXPECT_EQ(Info(), "Beach.jpg (1200 X 1600)");
}

TEST_F(PicturePanelTest, AUnitSwitchRefreshesTheUnitWordsAndTheSizes)
{
    // 2.54 inches is 2.54 * 2.54 = 6.4516 cm, so the text must become 6.45. The clip's own width
    // in twips is not touched by the switch.
    auto e = Bound("a.png", 400, 300, 2.54);
    EXPECT_EQ(Panel()->lblWidthUnit()->text(), "inches");
    SwitchUnit(2);
    Panel()->SetupUnits();
    Panel()->NotifySizeChange();
    EXPECT_EQ(Panel()->lblWidthUnit()->text(), "cm.");
    EXPECT_EQ(Panel()->lblHeightUnit()->text(), "cm.");
    // The first check follows the loaded unit's factor. The second pins the number itself, so a
    // wrong factor cannot agree with itself.
    EXPECT_EQ(WidthText(), FormatTwoDecimals(Clip(e).RenderWidth() / gCurrentUnit->TwipsPerThis()));
    EXPECT_EQ(WidthText(), "6.45");

    // With nothing bound the sizes stay blank.
    Panel()->ClearImageClip();
    // NotifySizeChange must cope with having no picture: the unit words still change, while the
    // sizes stay blank and no zero appears.
    SwitchUnit(1);
    Panel()->SetupUnits();
    Panel()->NotifySizeChange();
    EXPECT_EQ(WidthText(), "");
    EXPECT_EQ(Panel()->lblWidthUnit()->text(), "inches");
}

// ---- size on the page ----

TEST_F(PicturePanelTest, StepsFollowTheUnit)
{
    // Big and little steps in the unit itself: half and a tenth of an inch, or one and a fifth of
    // a centimetre.
    const struct {
        int32_t unit;
        double big, little;
    } cases[] = {{1, 0.5, 0.1}, {2, 1.0, 0.2}};
    for (const auto& c : cases) {
        SwitchUnit(c.unit);
        Panel()->SetupUnits();
        EXPECT_DOUBLE_EQ(Panel()->BigStep(), c.big);
        EXPECT_DOUBLE_EQ(Panel()->LittleStep(), c.little);
    }
    SwitchUnit(1);
    Panel()->SetupUnits();
    auto e = Bound("a.png", 400, 300);  // 2 x 1.5 in
    const double t = 1440;
    const int32_t renders = Renders();
    // The clicks build on one another, so a row holds the width reached after it and the rows
    // cannot be reordered. A height click is listed by the width it leads to, since the picture
    // keeps its proportions.
    const struct {
        void (ctlPictureTool::*click)();
        double width;  // inches after the click
    } steps[] = {
        {&ctlPictureTool::pbuWidthUpBig_Click, 2.5},     {&ctlPictureTool::pbuWidthUpLittle_Click, 2.6},
        {&ctlPictureTool::pbuWidthDownLittle_Click, 2.5}, {&ctlPictureTool::pbuWidthDownBig_Click, 2.0},
        {&ctlPictureTool::pbuHeightUpBig_Click, 2.0 * 2.0 / 1.5},  // 2 in tall
        {&ctlPictureTool::pbuHeightDownBig_Click, 2.0},            // 1.5 in tall
        {&ctlPictureTool::pbuHeightUpLittle_Click, 1.6 / 0.75},    // 1.6 in tall
        {&ctlPictureTool::pbuHeightDownLittle_Click, 2.0},
    };
    for (const auto& s : steps) {
        (Panel()->*s.click)();
        // Widths are kept in hundredths of the unit. Making the picture 2 inches tall needs 2.0 *
        // 2.0 / 1.5 = 2.667 inches, kept as 2.67. The next click takes half an inch off a height
        // of 2.0025, giving 1.5025 / 0.75 = 2.003, which is kept as 2.00 again.
        EXPECT_NEAR(Clip(e).RenderWidth() / t, std::nearbyint(s.width * 100) / 100, 1e-9);
        EXPECT_EQ(WidthText(), FormatTwoDecimals(Clip(e).RenderWidth() / t));
        EXPECT_EQ(HeightText(), FormatTwoDecimals(Clip(e).RenderHeight() / t));
    }
    // Eight clicks, one redraw for each.
    EXPECT_EQ(Renders(), renders + 8);
}

// The loops go well past both ends: 40 big steps down are 20 inches, and 80 up are 40. The width
// must then sit exactly on the limit, so a step that would overshoot is cut to it and not refused.
TEST_F(PicturePanelTest, WidthsStopAtTheLimits)
{
    auto e = Bound("a.png", 400, 300);
    for (int k = 0; k < 40; ++k)
        Panel()->pbuWidthDownBig_Click();
    EXPECT_DOUBLE_EQ(Clip(e).RenderWidth(), gImageSizer->MinWidthTwips());
    for (int k = 0; k < 80; ++k)
        Panel()->pbuWidthUpBig_Click();
    EXPECT_DOUBLE_EQ(Clip(e).RenderWidth(), gImageSizer->MaxDimensionTwips());
}

TEST_F(PicturePanelTest, TypedSizesAreStoredInHundredthsAndTextGivesTheMinimum)
{
    auto e = Bound("a.png", 400, 300);
    // The three answers are used up in order by the three width clicks: a number, a cancel and a
    // zero. The zero is what unreadable text turns into.
    doubles = {3.456, std::nullopt, 0.0};
    Panel()->pbutWidth_Click();
    EXPECT_EQ(asked.back(), "width 2.00");
    // Read from the database record, so this shows that the rounding happens before the width is
    // stored: 3.456 is written as 3.46 inches, or 4982.4 twips.
    EXPECT_DOUBLE_EQ(Raw("tblImageClip", Clip(e).ID(), "RenderWidth").toDouble(), 3.46 * 1440);
    EXPECT_EQ(WidthText(), "3.46");
    Panel()->pbutWidth_Click();  // cancelled
    EXPECT_EQ(WidthText(), "3.46");
    Panel()->pbutWidth_Click();  // text that is no number reads as 0
    EXPECT_DOUBLE_EQ(Clip(e).RenderWidth(), gImageSizer->MinWidthTwips());

    doubles = {3.0};
    Panel()->pbutHeight_Click();
    // A typed height is turned into a width, here 3.0 * 400 / 300 = 4.00 inches. The height then
    // follows from that width, which is kept in hundredths, hence the tolerance.
    EXPECT_NEAR(Clip(e).RenderHeight() / 1440, 3.0, 0.01);
    EXPECT_EQ(HeightText(), "3.00");
    EXPECT_EQ(WidthText(), "4.00");
}

TEST_F(PicturePanelTest, ATooTallHeightShortensTheCropFromTheBottom)
{
    auto e = Bound("tall.png", 300, 600);
    // At 300 x 600 the height is twice the width. With the width at the maximum only about half of
    // the 600 rows fit, so the crop has to lose rows.
    Panel()->ExternalSetWidth(gImageSizer->MaxDimensionTwips());  // twice as tall as the maximum
    EXPECT_LE(Clip(e).RenderHeight(), gImageSizer->MaxDimensionTwips() + 1e-6);
    EXPECT_LT(Clip(e).CropHeight(), 600);
    // The top edge stays at row 0 and only the bottom edge moves up. The bottom row is included in
    // the crop, so it is the crop height less one.
    EXPECT_EQ(Panel()->CropRowTop(), 0);
    EXPECT_EQ(Panel()->CropRowBottom(), Clip(e).CropHeight() - 1);
    EXPECT_EQ(HeightText(), FormatTwoDecimals(Clip(e).RenderHeight() / 1440));

    // The canvas's sizing handles reach the panel through the registry.
    GetToolWindow().pictureExternalSetWidth(3 * 1440);
    // The registry call takes twips like ExternalSetWidth, and the panel's text follows without a
    // new binding.
    EXPECT_EQ(WidthText(), "3.00");
}

// ---- size matching ----

class SizeMatchingTest : public PicturePanelTest {
protected:
    // Like Bound, but leaves the panel alone, so several pictures can be selected and the test
    // chooses which one, if any, is bound.
    std::shared_ptr<clsPageElement> Selected(const std::string& name, int32_t w, int32_t h, double inches)
    {
        auto e = AddPicture(PictureFile("Pictures/" + name, w, h));
        e->ImageClip()->LoadImage();
        e->ImageClip()->RenderWidth(inches * 1440);
        e->SelectIt();
        return e;
    }
};

// Matching needs at least two selected pictures. A caption is a selected page element but not a
// picture, so the selection here counts as one, and the commands must neither change the width nor
// ask for a redraw.
TEST_F(SizeMatchingTest, OnePictureAndCaptionsChangeNothing)
{
    auto picture = Selected("a.png", 400, 300, 2);
    auto caption = AddCaption("words");
    caption->SelectIt();
    const int32_t renders = Renders();
    for (auto command : {&ctlPictureTool::SynWidest, &ctlPictureTool::SynThinnest, &ctlPictureTool::SynTallest,
                         &ctlPictureTool::SynShortest})
        (Panel()->*command)();
    EXPECT_DOUBLE_EQ(Clip(picture).RenderWidth(), 2 * 1440);
    EXPECT_EQ(Renders(), renders);
}

TEST_F(SizeMatchingTest, WidestAndThinnestMatchTheSelectedPicturesOnly)
{
    auto a = Selected("a.png", 400, 300, 2);
    auto b = Selected("b.png", 300, 400, 3);
    auto c = Selected("c.png", 400, 400, 3);
    auto unselected = AddPicture(PictureFile("Pictures/d.png", 400, 300));
    // At 5 inches this one would win as the widest if pictures outside the selection were counted.
    unselected->ImageClip()->RenderWidth(5 * 1440);
    Panel()->SetImageClip(a->ImageClip().get(), false);
    int32_t renders = Renders();
    Panel()->SynWidest();
    // One redraw for the whole command, though more than one picture is selected.
    EXPECT_EQ(Renders(), renders + 1);
    for (auto& e : {a, b, c})
        EXPECT_DOUBLE_EQ(Clip(e).RenderWidth(), 3 * 1440);
    // The height follows from the new width: 3 * 300 / 400 = 2.25 inches.
    EXPECT_DOUBLE_EQ(Clip(a).RenderHeight(), 2.25 * 1440);
    EXPECT_EQ(WidthText(), "3.00");  // the bound picture's texts follow
    EXPECT_DOUBLE_EQ(Clip(unselected).RenderWidth(), 5 * 1440);

    // Made narrow again directly in the clip, so that there is a thinnest one to match after the
    // first command made the widths equal.
    Clip(a).RenderWidth(2 * 1440);
    Panel()->SynThinnest();
    for (auto& e : {a, b, c})
        EXPECT_DOUBLE_EQ(Clip(e).RenderWidth(), 2 * 1440);
    EXPECT_DOUBLE_EQ(Clip(b).RenderHeight(), 2 * 1440 * 4 / 3.0);
    EXPECT_DOUBLE_EQ(Clip(unselected).RenderWidth(), 5 * 1440);
}

// The two are equally wide but not equally tall, so this separates matching heights from matching
// widths. The landscape has to reach 2.667 inches in height, which takes a width of about 2.667 /
// 0.75 = 3.56.
TEST_F(SizeMatchingTest, TallestMakesALandscapeAsTallAsAPortrait)
{
    auto landscape = Selected("l.png", 400, 300, 2);  // 1.5 in tall
    auto portrait = Selected("p.png", 300, 400, 2);   // 2.67 in tall
    const double tall = Clip(portrait).RenderHeight();
    Panel()->SynTallest();
    // Height is set by way of a width in hundredths of an inch, so the two heights agree closely
    // but not to the last digit.
    EXPECT_NEAR(Clip(landscape).RenderHeight(), tall, 0.01 * 1440);
    EXPECT_GT(Clip(landscape).RenderWidth(), 3.5 * 1440);
    EXPECT_DOUBLE_EQ(Clip(portrait).RenderWidth(), 2 * 1440);

    Panel()->SynShortest();
    EXPECT_NEAR(Clip(landscape).RenderHeight(), Clip(portrait).RenderHeight(), 0.01 * 1440);
}

// ---- cut-out shapes ----

TEST_F(PicturePanelTest, AListedShapeMovesToTheFrontAndThePickerAddsANewOne)
{
    auto e = Bound("a.png", 400, 300);
    // The starting order that the later lists are worked out from. Button 0 is the rectangle and
    // not part of it, so button 3 holds the third entry, 32.
    ASSERT_EQ(MRU(), (std::vector<int32_t>{1, 4, 32, 36, 17, 25}));
    EXPECT_EQ(Marked(), std::vector<int>{0});
    const int32_t renders = Renders();
    QTest::mouseClick(Panel()->ShapeButton(3)->Catcher(), Qt::LeftButton);  // 32
    EXPECT_EQ(Clip(e).ShapeNumber(), 32);
    EXPECT_EQ(Raw("tblImageClip", Clip(e).ID(), "ShapeNumber"), vldb::Value(32));
    // Taking 32 from third place moves only the entries before it, 1 and 4, back by one. Those
    // after it keep their places.
    EXPECT_EQ(MRU(), (std::vector<int32_t>{32, 1, 4, 36, 17, 25}));
    EXPECT_EQ(Marked(), std::vector<int>{1});
    EXPECT_EQ(Panel()->ShapeButton(1)->ShapeNumber(), 32);
    // Asks for at least one redraw and leaves the exact number open.
    EXPECT_GT(Renders(), renders);

    // The first of the list again leaves the list as it was.
    QTest::mouseClick(Panel()->ShapeButton(1)->Catcher(), Qt::LeftButton);
    EXPECT_EQ(MRU(), (std::vector<int32_t>{32, 1, 4, 36, 17, 25}));

    // Shape 7 from the picker: the sixth entry drops out.
    Click("ShapesMore", Panel());
    ASSERT_TRUE(PickShapeForm::Loaded());
    frmPickShape& picker = PickShapeForm::Get();
    // Makes sure that this place in the picker really holds shape 7 before it is clicked, as the
    // rest of the test depends on that number.
    ASSERT_EQ(picker.pbusRow(2, 3).ShapeNumber(), 7);
    QTest::mouseClick(picker.pbusRow(2, 3).Catcher(), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(PickShapeForm::Loaded());
    EXPECT_EQ(Clip(e).ShapeNumber(), 7);
    // A shape that is not listed yet goes to the front and pushes the others back, so 25 falls off
    // the end and the list stays at six.
    EXPECT_EQ(MRU(), (std::vector<int32_t>{7, 32, 1, 4, 36, 17}));
    EXPECT_EQ(Marked(), std::vector<int>{1});
}

TEST_F(PicturePanelTest, TheRectangleButtonLeavesTheListAlone)
{
    auto e = Bound("a.png", 400, 300);
    // Set directly in the clip, so the list is not reordered. Shape 4 stays second and its button
    // 2 is the one marked once the panel is forced to read the clip again.
    Clip(e).ShapeNumber(4);
    Panel()->SetImageClip(e->ImageClip().get(), true);
    EXPECT_EQ(Marked(), std::vector<int>{2});
    QTest::mouseClick(Panel()->ShapeButton(0)->Catcher(), Qt::LeftButton);
    EXPECT_EQ(Clip(e).ShapeNumber(), 0);
    EXPECT_EQ(MRU(), (std::vector<int32_t>{1, 4, 32, 36, 17, 25}));
    EXPECT_EQ(Marked(), std::vector<int>{0});

    Clip(e).ShapeNumber(9);  // not in the list: nothing marked
    Panel()->SetImageClip(e->ImageClip().get(), true);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(PicturePanelTest, ACancelledPickChangesNothing)
{
    auto e = Bound("a.png", 400, 300);
    // Shape 36 is neither the rectangle nor the first of the list, so both a reset and a move to
    // the front would show up below.
    Clip(e).ShapeNumber(36);
    const int32_t renders = Renders();
    Panel()->pbutMoreShapes_Click();
    ASSERT_TRUE(PickShapeForm::Loaded());
    QTest::mouseClick(PickShapeForm::Get().pbutCancel().Catcher(), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(PickShapeForm::Loaded());
    EXPECT_EQ(Clip(e).ShapeNumber(), 36);
    EXPECT_EQ(MRU(), (std::vector<int32_t>{1, 4, 32, 36, 17, 25}));
    EXPECT_EQ(Renders(), renders);
}

TEST_F(PicturePanelTest, NextShapeHandsOutTheMembersInOrder)
{
    // Shapes were possibly handed out while the panel loaded, so the test counts on from there
    // instead of assuming none.
    const int32_t made = Panel()->OutlineShapesMade();
    // Numbering starts at 1, and asking for 0 gives a null pointer and not the first shape.
    EXPECT_EQ(Panel()->shpUtility(0), nullptr);
    for (int k = 1; k <= made; ++k)
        EXPECT_NE(Panel()->shpUtility(k), nullptr) << k;
    std::vector<SizerShape*> handed;
    for (int k = 1; k <= 9; ++k)
        handed.push_back(Panel()->NextShape());
    for (int k = 1; k <= 9; ++k) {
        // The handed list counts from 0 and the panel's members from 1, hence k - 1 against made +
        // k. With 3 made before, the first one handed out here is member 4. They come hidden, so a
        // new shape shows nothing until it is used.
        EXPECT_EQ(handed[size_t(k - 1)], Panel()->shpUtility(made + k));
        EXPECT_FALSE(handed[size_t(k - 1)]->Visible());
    }
    EXPECT_EQ(Panel()->OutlineShapesMade(), made + 9);
}

}  // namespace
}  // namespace toolstest
