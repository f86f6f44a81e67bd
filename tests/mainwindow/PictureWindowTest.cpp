// The picture window on a real album: layouts from the printer and the work area, the page
// tab strip, the coalesced redraw and what it draws, hit labels, selection and deletion.
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

#include "PictureWindowSupport.h"
#include "frame/MessageBox.h"
#include "controls/clsVLSizer.h"
#include "model/clsCaption.h"
#include "model/UnreadablePictures.h"
#include "model/clsPageElement.h"
#include "platform/SSPage.h"
#include "common/LeastWindows.h"
#include "common/ModalSteps.h"

namespace mainwindowtest {
namespace {

// ---- loading and layouts ----

TEST_F(PictureWindowTest, LoadShowsTheAlbumUsedLastOnItsFirstPage)
{
    Load();
    EXPECT_EQ(gCurrentAlbum->ID(), kFirstAlbumID);
    EXPECT_EQ(window->TitleText().text().toStdString(), gCurrentAlbum->Name());
    EXPECT_EQ(window->TitleText().textFormat(), Qt::PlainText);
    EXPECT_EQ(Page().Ordinal(), 1);
    EXPECT_EQ(window->TabStrip().Tabs(), 5);  // one page tab between the four navigation tabs
    // Tabs 0 and 1 navigate, so the page tabs begin at index 2. The page with ordinal n sits at n
    // - first + 2, where first is the ordinal on the first page tab.
    EXPECT_EQ(window->TabStrip().TabCaption(2), "1");
    EXPECT_EQ(window->TabStrip().CurrentTab(), 2);
    EXPECT_EQ(window->TabStrip().height(), 26);
    EXPECT_EQ(window->PageTopPix(), 40);
    EXPECT_GE(window->RenderPasses(), 1);
    EXPECT_FALSE(window->RenderInProgress());
    EXPECT_EQ(window->ScreenFontRecalc(), 2);  // 1 at load, raised by the first layout
    EXPECT_TRUE(tools.calls.empty()) << "panels are not told while the window loads";
    ASSERT_NE(Splash(), nullptr);
    EXPECT_EQ(Splash()->Progress().text(), "Current Layout") << "the last phase of the load";
    EXPECT_FALSE(Splash()->isVisible()) << "start-up shows it, not the window's load";
}

TEST_F(PictureWindowTest, AStaleLastAlbumOpensTheFirstAlbumAndIsStoredAgain)
{
    // No album has this ID. The window falls back to the first album and writes that ID over the
    // stale one.
    gUniqueInfo.LastAlbumID(99);
    Load();
    EXPECT_EQ(gCurrentAlbum->ID(), kFirstAlbumID);
    EXPECT_EQ(gUniqueInfo.LastAlbumID(), kFirstAlbumID);
}

// Pictures that cannot be used are told when the page that shows them is on the screen: not
// while the window loads its page under the splash, nor when the page is read again; several
// in one message, once a run.
TEST_F(PictureWindowTest, UnusablePicturesAreToldOnceWhenTheirPageIsShown)
{
    // What has been told is remembered for the whole run of the program, so it is cleared here and
    // again at the end to keep the tests independent of each other.
    ForgetUnreadablePictures();
    std::vector<std::string> told;
    // The sink writes to a local vector, so the saved one must be put back before the test
    // returns.
    const MessageSink saved =
        SetMessageSink([&](const std::string&, const std::string& text) { told.push_back(text); });
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 60));
    const std::string first = Folder() + "/first.png", second = Folder() + "/second.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(first)));
    ASSERT_TRUE(picture.save(QString::fromStdString(second)));
    AddPages(2);
    Load();
    // Page 2 is left on the screen because unloading stores the page shown, and the next window
    // then opens on it.
    window->SetPagePlus(2);
    Page().AddPageElement(1, 1440, 1440, first, "");
    Page().AddPageElement(1, 4320, 1440, second, "");
    window->Form_Unload();
    window.reset();
    // Both files damaged since: the next start reads page 2 while the window loads.
    for (const std::string& path : {first, second}) {
        // The files were good while their elements were added and are overwritten only now. Each
        // QFile closes at the end of its round, which writes the bytes out before the new window
        // reads them.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged");
    }
    window = std::make_unique<frmMain>();
    // The hook set in SetUp belonged to the window just destroyed, so the new one needs its own.
    window->refreshWorkArea = [this] { gWorkArea = workArea; };
    Load();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(told.empty()) << "told while the window loaded: " << told.front();
    window->show();
    // Both pictures have to come in one message, in the order in which they were added to the
    // page.
    window->TellUnreadablePictures();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "2 pictures of this page cannot be shown:\r\n" + first +
                           " (a .png picture that is damaged or cannot be read)\r\n" + second +
                           " (a .jpg picture that is damaged or cannot be read)");
    // Leaving page 2 and coming back reads its pictures again, and drawing it once more must not
    // repeat the message either.
    window->SetPagePlus(1);
    window->SetPagePlus(2);
    window->RenderPage();
    EXPECT_EQ(told.size(), 1u) << told.back();
    SetMessageSink(saved);
    ForgetUnreadablePictures();
}

TEST_F(PictureWindowTest, UnloadStoresThePageShown)
{
    AddPages(3);
    Load();
    window->SetPagePlus(3);
    window->Form_Unload();
    // Clearing the pointer makes TearDown skip its own unload. The stored page is then read
    // through a fresh album object, not through the one the window used.
    window.reset();
    clsAlbum album;
    album.Load(kFirstAlbumID);
    EXPECT_EQ(album.DefPageNumber(), 3);
}

// One row of the table: the work area as left, top, right and bottom edges, the layout to look at,
// and the window size expected for it in pixels.
struct LayoutCase {
    const char* name;
    WorkAreaRect area;
    bool big, portrait;
    int32_t width, height;
};

class LayoutTest : public PictureWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

// Letter paper 12240 x 15840 twips; the band above the page is 40 pixels after the load.
TEST_P(LayoutTest, SizesFollowThePaperAndTheWorkArea)
{
    Load();
    // Changed only after the load, when the band above the page has its final 40 pixels. The
    // window takes the new area over through its refreshWorkArea hook.
    workArea = GetParam().area;
    window->CalcSizesFromPrinter();
    EXPECT_EQ(window->CurrentSize(), nullptr) << "the next page shown chooses afresh";
    const clsWindowSize* size = window->Layout(GetParam().big, GetParam().portrait);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->FormWidthPix(), GetParam().width);
    EXPECT_EQ(size->FormHeightPix(), GetParam().height);
}

// The rows follow from the paper's ratio 12240 / 15840 and the 40 pixel band. LandscapeBigNarrow:
// 1000 wide gives a page 773 high, 813 with the band. SmallLandscape: 1280 - 400 = 880 wide, 680
// high, 720 with the band. SmallPortrait: 600 wide, 776 high, 816 with the band. Below the taskbar
// 1024 - 40 = 984 pixels remain, the page gets 944 of them and is 729 wide.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutTest,
    ::testing::Values(
        // Portrait on a wide screen: as tall as the work area, 0.7727 x 984 wide.
        LayoutCase{"PortraitOnAWideScreen", {0, 0, 1920, 1024}, true, true, 760, 1024},
        // Landscape at the width limit: 1200 wide, page area 1200 x 12240 / 15840 = 927 high.
        LayoutCase{"LandscapeAtTheWidthLimit", {0, 0, 1200, 1024}, true, false, 1200, 967},
        LayoutCase{"LandscapeBigNarrow", {0, 0, 1000, 1024}, true, false, 1000, 813},
        // The small layouts keep 400 pixels clear of the right edge.
        LayoutCase{"SmallLandscapeKeeps400Clear", {0, 0, 1280, 1024}, false, false, 880, 720},
        LayoutCase{"SmallPortraitKeeps400Clear", {0, 0, 1000, 1024}, false, true, 600, 816},
        LayoutCase{"WorkAreaBelowATaskbar", {0, 40, 1280, 1024}, true, true, 729, 984}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the tab strip ----

class TabStripTest : public PictureWindowTest {
protected:
    // Thirty pages in a window 390 pixels wide: 15 tabs a row, 10 page tabs.
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        AddPages(30);
        // Set before the load so that the first layout already uses it. The low height keeps the
        // portrait window narrow, and that is what limits the page tabs.
        workArea = {0, 0, 1280, 546};
        Load();
        // The tests built on this fixture count on ten page tabs, fourteen tabs in all, so a
        // different layout stops them here.
        ASSERT_EQ(window->MaxPageTabsValue(), 10);
    }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> c;
        // Leaves out the two navigation tabs at each end.
        for (int t = 2; t < window->TabStrip().Tabs() - 2; ++t)
            c.push_back(window->TabStrip().TabCaption(t).toStdString());
        return c;
    }
    // A press and a release on the strip at the middle of tab t (the release at tab r).
    void ClickTab(int t, int r = -1, Qt::MouseButton button = Qt::LeftButton)
    {
        // Positions are worked out from the common tab width, so t may also lie beyond the last
        // tab to press on the empty part of the strip. With r left at -1 the release falls on the
        // pressed tab.
        const int w = window->TabStrip().TabMaxWidth();
        QTest::mousePress(&window->TabStrip(), button, {}, QPoint(t * w + w / 2, 10));
        QTest::mouseRelease(&window->TabStrip(), button, {}, QPoint((r < 0 ? t : r) * w + w / 2, 10));
    }
};

// The ordinal asked for, the ordinal that ends up on the screen, and the ordinal on the first page
// tab.
struct FillCase {
    const char* name;
    int32_t asked, shown, first;
};

class FillTabStripTest : public TabStripTest, public ::testing::WithParamInterface<FillCase> {};

// Page 8 gives tabs 4 to 13 with the current tab at 8 - 4 + 2 = 6. Near the end the window stops
// at the last full set: 30 - 10 + 1 = 21, so page 29 is at tab 10. Ordinals outside 1 to 30 are
// brought to the nearest page.
TEST_P(FillTabStripTest, PageTabsFormAWindowAroundTheScreenPage)
{
    window->SetPagePlus(GetParam().asked);
    EXPECT_EQ(Page().Ordinal(), GetParam().shown);
    EXPECT_EQ(window->FirstTabOrdinalValue(), GetParam().first);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(std::to_string(GetParam().first + i));
    EXPECT_EQ(Captions(), expected);
    EXPECT_EQ(window->TabStrip().Tabs(), 14);
    EXPECT_EQ(window->TabStrip().CurrentTab(), GetParam().shown - GetParam().first + 2);
}

INSTANTIATE_TEST_SUITE_P(Table, FillTabStripTest,
                         ::testing::Values(FillCase{"Page8Of30", 8, 8, 4}, FillCase{"Page29Of30", 29, 29, 21},
                                           FillCase{"NearTheStart", 2, 2, 1}, FillCase{"OrdinalZero", 0, 1, 1},
                                           FillCase{"BeyondTheEnd", 31, 30, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureWindowTest, FewPagesShowAllTheirTabs)
{
    AddPages(3);
    Load();
    // Three page tabs and four navigation tabs. Tabs 0 and 6 are navigation tabs and carry
    // pictures, while tab 3 is a page tab and has only its caption.
    EXPECT_EQ(window->TabStrip().Tabs(), 7);
    EXPECT_EQ(window->FirstTabOrdinalValue(), 1);
    EXPECT_EQ(window->TabStrip().TabCaption(4), "3");
    EXPECT_FALSE(window->TabStrip().TabPicture(0).isNull());
    EXPECT_FALSE(window->TabStrip().TabPicture(6).isNull());
    EXPECT_TRUE(window->TabStrip().TabPicture(3).isNull());
}

TEST_F(TabStripTest, WindowIsRebuiltOnlyForAnotherOrientationOrAfterAPrinterChange)
{
    // The load has already counted layouts, so the checks compare with this value.
    const int32_t start = window->LayoutChanges();
    window->SetPagePlus(2);
    EXPECT_EQ(window->LayoutChanges(), start);
    gCurrentAlbum->PageByOrdinal(3)->IsPortrait(false);
    window->SetPagePlus(3);
    EXPECT_EQ(window->LayoutChanges(), start + 1);
    EXPECT_GT(window->width(), window->height());
    window->SetPagePlus(2);
    EXPECT_EQ(window->LayoutChanges(), start + 2);
    // This drops the current size, so page 4 needs a new layout although it has the same
    // orientation as page 2.
    window->CalcSizesFromPrinter();
    window->SetPagePlus(4);
    EXPECT_EQ(window->LayoutChanges(), start + 3);
    // One notice for each of the four page changes above; the load itself sent none.
    EXPECT_EQ(tools.Count("printingCurrentPageOnly"), 4);
    EXPECT_EQ(tools.Count("pageSetPage"), 4);
}

// A message over the picture window leaves its face as it was: after the box and a change
// of orientation the window shows what it showed before any box, on a landscape and a
// portrait page, and none of its children has become a platform window of its own (whose
// see-through parts would show black on a desktop).
TEST_F(TabStripTest, AMessageLeavesTheWindowsFaceAsItWas)
{
    gCurrentAlbum->PageByOrdinal(3)->IsPortrait(false);
    // Pending events are worked off first so that the picture shows the finished state and not one
    // halfway through a layout.
    auto face = [&] {
        QApplication::processEvents();
        return window->grab().toImage();
    };
    // Asks for internalWinId() because winId() would itself create the platform window that is
    // being looked for.
    auto nativeChildren = [&] {
        int n = 0;
        for (const QWidget* w : window->findChildren<QWidget*>())
            n += !w->isWindow() && (w->testAttribute(Qt::WA_NativeWindow) || w->internalWinId() != 0);
        return n;
    };
    window->SetPagePlus(3);
    const QImage landscape = face();
    window->SetPagePlus(2);
    const QImage portrait = face();
    ASSERT_EQ(nativeChildren(), 0);

    // With no sink to take the message, it has to appear as a real box.
    const MessageSink savedSink = SetMessageSink({});
    ShowBoxesWhereUnseen(true);
    // Set up beforehand, because the call that shows the box does not come back until something
    // has pressed Ok.
    const ModalSteps ok({[](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click(); }});
    ShowMessageBox("Velmora Explanation", "Saved 1 page as a PDF file.", window.get());
    ShowBoxesWhereUnseen(false);
    SetMessageSink(savedSink);
    // Makes sure that a box really came up; without one the comparisons below would show nothing.
    EXPECT_EQ(ok.Met(), std::vector<std::string>{"QMessageBox"});
    EXPECT_EQ(nativeChildren(), 0);

    // Going from page 2 to page 3 changes the orientation, so the window is laid out again after
    // the box before the faces are compared.
    window->SetPagePlus(3);
    EXPECT_EQ(nativeChildren(), 0);
    EXPECT_TRUE(face() == landscape) << "landscape page";
    window->SetPagePlus(2);
    EXPECT_TRUE(face() == portrait) << "portrait page";
}

TEST_F(TabStripTest, LockedPageShowsTheNotice)
{
    gCurrentAlbum->PageByOrdinal(5)->Locked(true);
    window->SetPagePlus(5);
    EXPECT_FALSE(window->LockedNotice().isHidden());
    EXPECT_EQ(window->LockedNoticeText().text(), "This Page is Locked");
    EXPECT_FALSE(window->LockedNoticeText().isHidden());
    // The notice covers the whole canvas, not just the space its text needs.
    EXPECT_EQ(window->LockedNotice().size(), window->CanvasWidget().size());
    window->SetPagePlus(6);
    EXPECT_TRUE(window->LockedNotice().isHidden());
}

TEST_F(TabStripTest, PressAndReleaseGoToThePageOfThePressedTab)
{
    const int last = window->TabStrip().Tabs() - 1;
    ClickTab(1);  // previous on page 1
    EXPECT_EQ(Page().Ordinal(), 1);
    EXPECT_EQ(window->TabStrip().CurrentTab(), 2);
    ClickTab(last);
    EXPECT_EQ(Page().Ordinal(), 30);
    ClickTab(last - 1);  // next on the last page
    EXPECT_EQ(Page().Ordinal(), 30);
    ClickTab(0);
    EXPECT_EQ(Page().Ordinal(), 1);
    // The strip begins at page 1 here, so tab 5 is page 5 - 2 + 1 = 4; the release lies over the
    // tab of page 8.
    ClickTab(5, 9);  // released over another tab: the pressed one counts
    EXPECT_EQ(Page().Ordinal(), 4);
    ClickTab(last - 1);
    EXPECT_EQ(Page().Ordinal(), 5);
    ClickTab(last + 3);  // beyond the last tab
    EXPECT_EQ(Page().Ordinal(), 5);
    EXPECT_FALSE(GetLeastWindows().progressVisible);
}

TEST_F(TabStripTest, TipIsSetOncePerTab)
{
    window->show();
    // The mouse moves need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SSPage& strip = window->TabStrip();
    const int w = strip.TabMaxWidth();
    const int before = window->TipsSet();
    // Two moves inside tab 0 set the tip once. The three moves that follow each cross into another
    // tab and set it again, also on a tab visited before, which makes four.
    QTest::mouseMove(&strip, QPoint(2, 5));
    QTest::mouseMove(&strip, QPoint(w - 2, 5));
    EXPECT_EQ(window->TipsSet(), before + 1);
    EXPECT_TRUE(strip.toolTip().contains("Click here to go to the first page."));
    QTest::mouseMove(&strip, QPoint(w + 2, 5));
    QTest::mouseMove(&strip, QPoint(2, 5));
    QTest::mouseMove(&strip, QPoint(w + 2, 5));
    EXPECT_EQ(window->TipsSet(), before + 4);
    EXPECT_TRUE(strip.toolTip().contains("previous page"));
    QTest::mouseMove(&strip, QPoint(2 * w + 2, 5));
    EXPECT_TRUE(strip.toolTip().contains("Blank Page"));
    // Index 13 is the last of the fourteen tabs.
    QTest::mouseMove(&strip, QPoint(13 * w + 2, 5));
    EXPECT_TRUE(strip.toolTip().contains("last page"));
}

// ---- redraw ----

TEST_F(PictureWindowTest, RequestsDuringAPassGiveOneMorePass)
{
    Load();
    const int32_t before = window->RenderPasses();
    window->RenderPage();
    EXPECT_EQ(window->RenderPasses(), before + 1) << "an idle request draws before it returns";
    // The zero timer fires when the pass lets events run, so the three requests arrive in the
    // middle of it. They are merged into one: before + 1 is the idle request, + 2 the pass that
    // was interrupted and + 3 the single pass that follows.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(window->RenderInProgress());
        window->RenderPage();
        window->RenderPage();
        window->RenderPage();
    });
    window->RenderPage();
    EXPECT_EQ(window->RenderPasses(), before + 3);
    EXPECT_FALSE(window->RenderInProgress());
}

// The face kept around the canvas paints, wherever a paint reaches, what the whole face drawn
// the same way shows there: its frame, a title picture drawn after the cut, and the box, whose
// dashes run on along its whole outline.
TEST(WindowFaceTest, PaintsAroundTheCoveredAreaWhatTheWholeFaceShows)
{
    const QSize size(300, 220);
    const QRect covered(21, 45, 250, 150);
    // QPainter draws the right and bottom lines of a rectangle at x + width and y + height. This
    // box therefore runs from 20 to 271 across while the covered area runs from 21 to 270, leaving
    // the line exactly one pixel outside on every side.
    const QRect box = covered.adjusted(-1, -1, 0, 0);
    // Each pixel of the tile has its own colour, so a title drawn one pixel off would show up in
    // the comparison.
    QImage tile(40, 15, QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qRgb(x * 6, y * 16, 90));
    auto frame = [&](QPainter& p) {
        p.fillRect(QRect(0, 30, size.width(), size.height() - 30), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    };
    auto title = [&](QPainter& p) {
        for (int x = 0; x < size.width(); x += tile.width())
            p.drawImage(QPoint(x, 0), tile);
    };
    const QPen pens[] = {QPen(QColor(0, 0, 255), 1, Qt::DashDotDotLine), QPen(Qt::white, 1, Qt::SolidLine)};
    for (const QPen& pen : pens) {
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(QColor(240, 240, 240));
        {
            // The reference picture, drawn in the same order as the face below: frame, title, box.
            // The inner block ends the painter before the pixels are read.
            QPainter p(&whole);
            frame(p);
            title(p);
            p.setPen(pen);
            p.drawRect(box);
        }
        mainwindow_detail::WindowFace face;
        face.Reset(size, QColor(240, 240, 240));
        frame(*face.WholeDC().painter());
        face.Cut(covered);
        face.Draw(title);
        face.SetBox(box, pen);
        // The whole face, its right half, its lower part, and a small patch over the top left
        // corner of the box. In the partial areas the dashes must still fall where they fall when
        // the outline is drawn as a whole.
        const QRect areas[] = {QRect(QPoint(0, 0), size), QRect(150, 0, 150, 220), QRect(0, 100, 300, 120),
                               QRect(10, 40, 20, 30)};
        for (const QRect& area : areas) {
            QImage shown(size, QImage::Format_RGB32);
            // Black differs from the face's grey ground, so a part that was not painted is
            // noticed.
            shown.fill(Qt::black);
            {
                QPainter p(&shown);
                p.setClipRect(area);
                face.Paint(p, area);
            }
            int differing = 0;
            // Pixels under the covered area are left out, since the face does not answer for them.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    differing += !covered.contains(x, y) && shown.pixel(x, y) != whole.pixel(x, y);
            EXPECT_EQ(differing, 0) << "pen style " << int(pen.style()) << ", area at " << area.x() << ","
                                    << area.y();
        }
        const QImage composed = face.Composed();
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                differing += !covered.contains(x, y) && composed.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pen style " << int(pen.style());
    }
}

TEST_F(PictureWindowTest, BlueLineIsOnePixelOutsideTheCanvas)
{
    Load();
    const QWidget& canvas = window->CanvasWidget();
    struct Ring {
        int blue = 0, white = 0, all = 0;
    };
    // The pixels of the window's face on the rectangle `out` pixels outside the canvas, on all
    // four sides.
    auto ring = [&](int out) {
        const QImage face = window->FaceImage();
        Ring r;
        // With out = 1 the ring runs from -1 to the canvas width, the first pixels outside on
        // either side.
        const int left = -out, top = -out, right = canvas.width() - 1 + out, bottom = canvas.height() - 1 + out;
        auto count = [&](int x, int y) {
            const QColor c(face.pixel(canvas.x() + x, canvas.y() + y));
            r.blue += c == QColor(0, 0, 255);
            r.white += c == QColor(Qt::white);
            ++r.all;
        };
        for (int x = left; x <= right; ++x) {
            count(x, top);
            count(x, bottom);
        }
        // The corners were counted with the top and bottom rows, so the sides leave them out and
        // no pixel counts twice.
        for (int y = top + 1; y < bottom; ++y) {
            count(left, y);
            count(right, y);
        }
        return r;
    };
    gUniqueInfo.BlueLine(true);
    window->RenderPage();
    const Ring on = ring(1);
    EXPECT_GT(on.blue, on.all / 2);   // dash-dot-dot: mostly drawn, on every side
    EXPECT_GT(on.white, 0);           // with gaps
    const QImage face = window->FaceImage();
    for (int side = 0; side < 4; ++side) {
        const bool across = side < 2;
        const int x = across ? canvas.width() / 2 : (side == 2 ? -1 : canvas.width());
        const int y = across ? (side == 0 ? -1 : canvas.height()) : canvas.height() / 2;
        int blue = 0;
        // A single pixel could fall into a gap between dashes, so thirteen around the middle of
        // each side are looked at.
        for (int step = -6; step <= 6; ++step) {
            const QPoint at(canvas.x() + x + (across ? step : 0), canvas.y() + y + (across ? 0 : step));
            blue += QColor(face.pixel(at)) == QColor(0, 0, 255);
        }
        EXPECT_GT(blue, 0) << "side " << side;
    }
    EXPECT_EQ(ring(2).blue, 0) << "not two pixels out";
    gUniqueInfo.BlueLine(false);
    window->RenderPage();
    const Ring off = ring(1);
    EXPECT_EQ(off.blue, 0);
    // With the option off the line is not simply missing: the whole ring is white.
    EXPECT_EQ(off.white, off.all);
}

TEST_F(PictureWindowTest, PageWithBackgroundPictureAndCaptionIsDrawn)
{
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(QColor(200, 30, 30));
    const std::string file = Folder() + "/red.png";
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    Load();
    // The page's own colour is used only when the album's background is switched off for it.
    Page().UseAlbumBackground(false);
    Page().BgRed(20);
    Page().BgGreen(120);
    Page().BgBlue(220);
    Page().AddPageElement(1, 1440, 1440, file, "");
    Page().AddPageElement(2, 1440, 9000, "", "Hello");
    window->SetPagePlus(1);
    const QImage& canvas = window->CanvasImage();
    // Allows each colour channel to be off by 8, as the picture is scaled before it is drawn.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    };
    EXPECT_TRUE(near(canvas.pixel(2, 2), QColor(20, 120, 220)));
    EXPECT_TRUE(near(canvas.pixel(canvas.width() - 3, canvas.height() - 3), QColor(20, 120, 220)));
    const QLabel* picture = window->Clicker(Page().PageElementByZOrder(1)->ClickerIndex());
    ASSERT_NE(picture, nullptr);
    // 1440 twips are one inch on the paper. They are turned into window pixels, and the canvas's
    // left edge is taken off because the label's position counts from the canvas.
    EXPECT_NEAR(picture->x(), 1440 * window->PixPerPrnTwipX() - window->CurrentSize()->CanvasLeftPix(), 2);
    EXPECT_TRUE(near(canvas.pixel(picture->geometry().center()), QColor(200, 30, 30)));
    const QLabel* caption = window->Clicker(Page().PageElementByZOrder(2)->ClickerIndex());
    ASSERT_NE(caption, nullptr);
    // Counts the pixels that are neither the page's colour nor white, which leaves those of the
    // letters.
    int ink = 0;
    for (int x = caption->x(); x < caption->x() + caption->width(); ++x)
        for (int y = caption->y(); y < caption->y() + caption->height(); ++y)
            ink += !near(canvas.pixel(x, y), QColor(20, 120, 220)) && !near(canvas.pixel(x, y), Qt::white);
    EXPECT_GT(ink, 10) << "the caption's letters";
    // The window as drawn, for a person to look at.
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    // Selecting everything puts the outlines into the saved picture as well. Nothing is checked
    // from here on.
    window->PageSelectAll();
    window->grab().save(dir + "/picture-window-page.png");
}

TEST_F(PictureWindowTest, ADeletionDuringAPassStopsItAndTheNextPassDrawsTheRest)
{
    Load();
    for (const char* text : {"one", "two", "three"})
        Page().AddPageElement(2, 1440, 1440, "", text);
    window->SetPagePlus(1);
    const int32_t before = window->RenderPasses();
    // The first run of events is at the pass's start; the second, before the first element.
    int runs = 0;
    // Held in a std::function so that it can queue itself again by name. The second run deletes
    // the element in the middle and asks for a redraw while the pass still has elements to draw.
    // That pass and the one after it make up the two counted below.
    std::function<void()> poke = [&] {
        if (++runs == 1) {
            QTimer::singleShot(0, poke);
            return;
        }
        Page().DeletePageElementByID(Page().PageElementByZOrder(2)->ID());
        window->RenderPage();
    };
    QTimer::singleShot(0, poke);
    window->RenderPage();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(window->RenderPasses(), before + 2);
    EXPECT_EQ(Page().PageElementCount(), 2);
}

// ---- hit labels, selection, deletion ----

TEST_F(PictureWindowTest, HitLabelsAreReusedLowestFirst)
{
    Load();
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(window->AllocClicker());
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // The outline is shown first so that freeing the label has something to hide. isHidden()
    // reports a widget's own state, so it works although the window is not on the screen.
    window->Selector(3)->show();
    window->FreeClicker(3);
    EXPECT_TRUE(window->Clicker(3)->isHidden());
    EXPECT_TRUE(window->Selector(3)->isHidden());
    gUniqueInfo.SelectRed(0);
    EXPECT_EQ(window->AllocClicker(), 3);
    EXPECT_FALSE(window->Clicker(3)->isHidden());
    EXPECT_EQ(window->Clicker(3)->property("tag").toString(), "TargetLabel");
    // Labels 1 to 5 are in use again after 3 was handed out a second time, so a new one has to be
    // made.
    EXPECT_EQ(window->AllocClicker(), 6);
    EXPECT_EQ(window->ClickerCountValue(), 6);
}

// Starts each test with three captions at the same spot, named after their first place in the
// drawing order. The page is shown again after they are added so that each has its hit label
// before a test presses it.
class SelectionTest : public PictureWindowTest {
protected:
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        Load();
        for (const char* text : {"bottom", "middle", "top"})
            Page().AddPageElement(2, 1440, 1440, "", text);
        window->SetPagePlus(1);
    }
    // Searches by text each time, because a press can raise an element and change its place in the
    // order.
    clsPageElement& Element(const std::string& text)
    {
        for (int32_t i = 1; i <= Page().PageElementCount(); ++i)
            if (Page().PageElementByZOrder(i)->Caption()->Text() == text)
                return *Page().PageElementByZOrder(i);
        throw std::runtime_error("no element " + text);
    }
    void Press(const std::string& text, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        QLabel* label = window->Clicker(Element(text).ClickerIndex());
        // The event goes straight to the label, so it does not matter that the captions lie on top
        // of each other.
        QTest::mousePress(label, button, mods, QPoint(2, 2));
    }
    std::string Top() { return Page().PageElementByZOrder(Page().PageElementCount())->Caption()->Text(); }
    // Reports in this fixed order whatever the drawing order has become, so expected lists need
    // not follow the raising.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> s;
        for (const char* text : {"bottom", "middle", "top"})
            if (Element(text).IsSelected())
                s.push_back(text);
        return s;
    }
};

TEST_F(SelectionTest, PressesSelectAndRaise)
{
    using V = std::vector<std::string>;
    Press("bottom", Qt::LeftButton);
    EXPECT_EQ(Selected(), V{"bottom"});
    EXPECT_EQ(Top(), "bottom");
    EXPECT_FALSE(window->Selector(Element("bottom").ClickerIndex())->isHidden());
    Press("middle", Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (V{"bottom", "middle"}));
    EXPECT_EQ(Top(), "middle");
    Press("bottom", Qt::LeftButton, Qt::ShiftModifier);  // selected: only unselected
    EXPECT_EQ(Selected(), V{"middle"});
    EXPECT_EQ(Top(), "middle");
    // A right press on an element that is not selected selects it alone and raises it, as a plain
    // left press does.
    Press("top", Qt::RightButton);
    EXPECT_EQ(Selected(), V{"top"});
    EXPECT_EQ(Top(), "top");
    window->SetSizerToImage(Element("top").ClickerIndex());
    EXPECT_TRUE(window->Sizer().Active());
    // The middle button neither selects nor raises anything, but it does put the sizer away; -1
    // then means that it belongs to no label.
    Press("bottom", Qt::MiddleButton);
    EXPECT_EQ(Selected(), V{"top"});
    EXPECT_EQ(Top(), "top");
    EXPECT_EQ(window->SizerClickerIndexValue(), -1);
    EXPECT_FALSE(window->Sizer().Active());
}

TEST_F(SelectionTest, PressOnTheEmptyCanvasClearsTheSelection)
{
    // An address made up to be told apart from null. It is only compared here and must not be
    // followed.
    GetLeastWindows().captionSubject = reinterpret_cast<clsCaption*>(0x10);
    QTest::mousePress(&window->CanvasWidget(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_NE(GetLeastWindows().captionSubject, nullptr) << "nothing selected: panels left as they are";
    Press("top", Qt::RightButton);
    QTest::mousePress(&window->CanvasWidget(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(GetLeastWindows().captionSubject, nullptr);
}

TEST_F(SelectionTest, DeleteAllSelectedAsksOnlyForSeveral)
{
    int asked = 0;
    bool answer = false;
    // `answer` is captured by reference, so changing it later changes the reply to the next
    // question.
    auto previous = SetQuestionSink([&](const std::string&, const std::string&) {
        ++asked;
        return answer;
    });
    gUniqueInfo.ConfMultiDel(true);
    window->DeleteAllSelected();  // nothing selected
    EXPECT_EQ(asked, 0);
    window->PageSelectAll();
    // The reply is still no: the question is asked once and all three elements stay.
    window->DeleteAllSelected();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Page().PageElementCount(), 3);
    answer = true;
    window->DeleteAllSelected();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Page().PageElementCount(), 0);
    EXPECT_FALSE(GetLeastWindows().progressVisible);
    SetQuestionSink(previous);
}

TEST_F(SelectionTest, OneSelectedElementIsDeletedWithoutAsking)
{
    int asked = 0;
    // The comma counts the question and then answers no, so an unexpected question would also
    // leave the element on the page.
    auto previous = SetQuestionSink([&](const std::string&, const std::string&) { return ++asked, false; });
    gUniqueInfo.ConfMultiDel(true);
    Press("middle", Qt::RightButton);
    window->DeleteAllSelected();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Page().PageElementCount(), 2);
    SetQuestionSink(previous);
}

TEST_F(SelectionTest, SelectionColourReachesFreedOutlines)
{
    const int32_t freed = Element("top").ClickerIndex();
    // A freed label is handed out again later, so a new selection colour has to reach it while it
    // is out of use.
    window->FreeClicker(freed);
    gUniqueInfo.SelectRed(10);
    gUniqueInfo.SelectGreen(200);
    gUniqueInfo.SelectBlue(30);
    window->SetSelectOption();
    window->Selector(freed)->setGeometry(0, 0, 20, 20);
    window->Selector(freed)->show();
    // The outline is 20 pixels square, so the pixel at 0, 10 lies halfway down its left edge.
    const QImage shot = window->Selector(freed)->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 10)), QColor(10, 200, 30));
}

} // namespace
} // namespace mainwindowtest
