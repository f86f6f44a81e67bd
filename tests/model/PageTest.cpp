// The page: adding, copying, deleting and moving elements in the z-order, load repairs,
// selection and panel refresh, the whole-order rebuilds and the queries.
#include "PageTestSupport.h"

#include <QTemporaryDir>

#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "model/modQSort.h"
#include "output/modUtilities.h"
#include "common/LeastWindows.h"

namespace {

using modeltest::PageTest;
using vldb::Value;

// Each case writes a file, adds it as a picture and reads back the folder held for it. The row
// counts taken around the loop then show whether a file got a row of its own or shares one.
TEST_F(PageTest, AddedPicturesReuseTheirFilesRowAndStoreTheFolderRelativeToTheProgram)
{
    QTemporaryDir outside;
    const std::string elsewhere = outside.path().toStdString() + "/far.jpg";
    pictest::WritePicture(elsewhere, 300, 400, pictest::kJpeg);
    struct Case {
        std::string path;
        // A file below the program folder keeps the relative part, one lying directly in it a
        // single space rather than an empty text, and one elsewhere its full folder. The null
        // pointer marks the last kind, whose temporary folder is known only at run time.
        const char* storedFolder;
        int32_t width, height;
    };
    const Case cases[] = {
        {PictureFile("Pictures/Trip/a.jpg", 400, 300, pictest::kJpeg), "Pictures/Trip", 400, 300},
        {PictureFile("b.png", 300, 400), " ", 300, 400},
        {PictureFile("Pictures/c.wmf", 40, 1000, pictest::kWmf), "Pictures", 0, 0},
        {elsewhere, nullptr, 300, 400},
    };
    // Only the growth counts, so rows that the fixture may already have made do not matter.
    const int32_t sourcesBefore = Rows("tblSourceImage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A metafile's size is the one it is drawn at.
        int32_t width = c.width, height = c.height;
        if (width == 0) {
            ASSERT_TRUE(TestWMFDimensions(c.path, width, height));
        }
        // The given left and top must come back unchanged, while the crop starts as the whole
        // picture and the width is worked out from the picture's proportions.
        const auto element = AddPicture(c.path, 1500, 2500);
        ASSERT_TRUE(element->IsPicture());
        const clsImageClip& clip = *element->ImageClip();
        EXPECT_EQ(clip.SourceImage().Path(), c.storedFolder ? c.storedFolder : outside.path().toStdString());
        EXPECT_EQ(clip.SourceImage().FullPath(), c.path);
        EXPECT_EQ(clip.CropWidth(), width);
        EXPECT_EQ(clip.CropHeight(), height);
        EXPECT_EQ(clip.RenderLeft(), 1500.0);
        EXPECT_EQ(clip.RenderTop(), 2500.0);
        EXPECT_DOUBLE_EQ(clip.RenderWidth(), FirstRenderWidth(height, width));
        // A new element takes the highest position, so its z-order equals the count just after it
        // was added.
        EXPECT_EQ(element->ZOrder(), page->PageElementCount());
        EXPECT_GE(element->ClickerIndex(), 1);
    }
    EXPECT_EQ(Rows("tblSourceImage"), sourcesBefore + 4);
    // A second picture of a file already stored takes its row.
    const auto again = AddPicture(cases[0].path);
    EXPECT_EQ(Rows("tblSourceImage"), sourcesBefore + 4);
    // Element 1 is the picture of cases[0], the file that was added again, so both clips must
    // point to the same source row.
    EXPECT_EQ(again->ImageClip()->SourceImageID(), page->PageElementByZOrder(1)->ImageClip()->SourceImageID());
    // A caption ignores the path, a picture the text.
    page->AddPageElement(2, 10, 20, cases[0].path, "Hello");
    // Four pictures from the table and the repeated one fill positions 1 to 5, so the caption is
    // the sixth.
    EXPECT_TRUE(page->PageElementByZOrder(6)->IsCaption());
    EXPECT_EQ(page->PageElementByZOrder(6)->Caption()->Text(), "Hello");
    EXPECT_EQ(page->PageElementByZOrder(6)->PELeft(), gPrinterInfo->LeftMargin(true));  // laid out inside
    // A depth of zero shows that the additions left no transaction open.
    EXPECT_EQ(gDatabase.transactionDepth(), 0);

    // What was added comes back on the next load.
    clsPage reloaded;
    // A separate page object reads the rows, so these counts cannot come from what the first page
    // holds in memory.
    reloaded.Load(page->ID());
    EXPECT_EQ(reloaded.PageElementCount(), 6);
    EXPECT_EQ(reloaded.CountPictures(), 5);
    EXPECT_EQ(reloaded.CountCaptions(), 1);
}

// The sources get values that differ from one another, so a field left out of the copying, or
// copied into another field, shows up. The picture is copied as a background, the caption as a
// plain element.
TEST_F(PageTest, DuplicatesCopyTheElementWithItsFormatFrameAndBackgroundCode)
{
    const auto picture = AddPicture(PictureFile("Pictures/p.png"));
    clsImageClip& clip = *picture->ImageClip();
    clip.ShapeNumber(17);
    clip.FrameRed(200);
    clip.FrameThickness(144);
    picture->BackgroundFlag(true);
    const auto caption = AddCaption("Line one\r\nLine two");
    caption->Caption()->FontName("Liberation Serif");
    caption->Caption()->FgRed(12);
    caption->Caption()->Alignment(3);

    const int32_t pictureCopy = page->DuplicatePageElementByID(picture->ID());
    const auto copy = page->PageElementByID(pictureCopy);
    // The picture and the caption hold positions 1 and 2, so the copy goes on top at 3 and not
    // next to its source.
    EXPECT_EQ(page->PageElementByZOrder(3), copy);
    EXPECT_TRUE(copy->BackgroundFlag());
    // The row keeps type and background in one number: 1 for a picture plus 100 for the background
    // gives 101.
    EXPECT_EQ(Raw("tblPageElement", pictureCopy, "ElType"), Value(int32_t{101}));
    EXPECT_EQ(copy->ImageClip()->ShapeNumber(), 17);
    EXPECT_EQ(copy->ImageClip()->FrameRed(), 200);
    EXPECT_EQ(copy->ImageClip()->FrameThickness(), 144.0);
    EXPECT_EQ(copy->ImageClip()->CropWidth(), clip.CropWidth());
    // The copy lies 300 units to the right of and below its source, so the two do not cover each
    // other exactly.
    EXPECT_EQ(copy->PELeft(), picture->PELeft() + 300);
    EXPECT_EQ(copy->PETop(), picture->PETop() + 300);
    EXPECT_GE(copy->ClickerIndex(), 1);

    // The style is switched on only at the source. The copy must come out with it off, carrying
    // the font, color and alignment as values of its own.
    caption->Caption()->UseStyle(true);
    const auto captionCopy = page->PageElementByID(page->DuplicatePageElementByID(caption->ID()));
    const clsCaption& text = *captionCopy->Caption();
    EXPECT_EQ(text.Text(), "Line one\r\nLine two");
    EXPECT_EQ(text.FontName(), "Liberation Serif");
    EXPECT_EQ(text.FgRed(), 12);
    EXPECT_EQ(text.Alignment(), 3);
    EXPECT_FALSE(text.UseStyle());
    // The font name must also be in the row belonging to the copy's own format, not just in the
    // object.
    EXPECT_EQ(Raw("tblCaptionExtra", text.Format().ID(), "FontName"), Value("Liberation Serif"));
    EXPECT_EQ(captionCopy->PELeft(), caption->PELeft() + 300);
    EXPECT_FALSE(captionCopy->BackgroundFlag());
    ExpectStoredOrder();
}

// The same three rows get a new set of stored positions for each case, and a fresh page loads
// them. Both the loaded order and the positions left in the rows are checked, since some cases
// load without being rewritten and others are left out.
TEST_F(PageTest, LoadingRepairsTheStoredZOrder)
{
    struct Case {
        const char* name;
        std::vector<int32_t> stored;
        std::vector<int32_t> loaded;  // indexes into the three elements, bottom to top
        std::vector<int32_t> storedAfter;
    };
    // Position 0 means parked. With {1, 2, 0} the parked row is taken in at 3; with {1, 0, 0} only
    // the first parked row is, at 2, and the other keeps its 0. Without a row at 1, as in {2, 3,
    // 4}, nothing is loaded and nothing is rewritten.
    const Case cases[] = {
        {"gaps close", {1, 3, 7}, {0, 1, 2}, {1, 2, 3}},
        {"repeats stay", {1, 1, 2}, {0, 1, 2}, {1, 1, 2}},
        {"no first element", {2, 3, 4}, {}, {2, 3, 4}},
        {"one parked row goes on top", {1, 2, 0}, {0, 1, 2}, {1, 2, 3}},
        {"a second parked row stays off", {1, 0, 0}, {0, 1}, {1, 2, 0}},
        {"negative rows stay off", {-2, 1, 2}, {1, 2}, {-2, 1, 2}},
    };
    std::vector<int32_t> ids;
    for (const char* text : {"A", "B", "C"})
        ids.push_back(AddCaption(text)->ID());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three positions are written anew, so the repairs of one case do not leak into the
        // next.
        for (size_t i = 0; i < ids.size(); ++i) {
            tblPageElementGoToID(ids[i]);
            tblPageElementPutZOrder(c.stored[i]);
        }
        clsPage loaded;
        loaded.Load(page->ID());
        std::vector<int32_t> order;
        // This counts places in the loaded page, which need not equal the stored numbers: after
        // {1, 1, 2} the third element is found at 3 although its row says 2.
        for (int32_t i = 1; i <= loaded.PageElementCount(); ++i)
            order.push_back(loaded.PageElementByZOrder(i)->ID());
        std::vector<int32_t> expected;
        for (int32_t i : c.loaded)
            expected.push_back(ids[i]);
        EXPECT_EQ(order, expected);
        std::vector<Value> stored, storedAfter;
        // The rows are read in the order of creation, so storedAfter lines up with stored and not
        // with the loaded order.
        for (size_t i = 0; i < ids.size(); ++i) {
            stored.push_back(Raw("tblPageElement", ids[i], "ZOrder"));
            storedAfter.push_back(Value(c.storedAfter[i]));
        }
        EXPECT_EQ(stored, storedAfter);
    }
}

// Rows inserted, updated or deleted on the program's connection since it was opened.
int64_t RowsWritten()
{
    return gDatabase.openRecordset("SELECT total_changes()").field(0).toInt32();
}

TEST_F(PageTest, OpeningAnAlbumAndShowingItsPicturesWritesNothingOnceTheRowsAreSound)
{
    const auto shown = AddPicture(PictureFile("Pictures/a.png", 400, 300));
    const auto gone = AddPicture(PictureFile("Pictures/gone.png"));
    // The file goes only after its picture was added, so the row holds a sound source whose file
    // can no longer be found.
    QFile::remove(QString::fromStdString(Folder() + "/Pictures/gone.png"));
    AddCaption("caption");
    AddPicture(PictureFile("Pictures/b.png", 300, 400))->BackgroundFlag(true);
    // Rows the program did not write so: a width between the unit's hundredths and a crop
    // reaching past its picture. Opening repairs the width, showing the picture the crop.
    const int32_t repaired = shown->ImageClip()->ID();
    SetRaw("tblImageClip", repaired, "RenderWidth", Value(shown->ImageClip()->RenderWidth() + 1.0));
    SetRaw("tblImageClip", repaired, "CropWidth", Value(int32_t{1000}));
    SetRaw("tblImageClip", gone->ImageClip()->ID(), "CropHeight", Value(int32_t{1000}));

    // Dropping the page and loading the album again makes the next objects come from the rows.
    // Reading and releasing each picture then gives the crop check its chance to run.
    const auto openAndShow = [&] {
        page.reset();
        LoadCurrentAlbum();
        page = gCurrentAlbum->PageByOrdinal(1);
        for (int32_t i = 1; i <= page->PageElementCount(); ++i) {
            // A caption has no image clip, so the pointer is null and the element is passed over.
            if (const auto& clip = page->PageElementByZOrder(i)->ImageClip()) {
                clip->LoadImage();
                clip->UnLoadImage();
            }
        }
    };
    int64_t before = RowsWritten();
    openAndShow();
    // The two writes are the width and the crop width of the picture that is there; the crop
    // height of the missing one adds none.
    EXPECT_EQ(RowsWritten() - before, 2) << "the repairs are written once";
    // The element is looked up again because shown still refers to the object from before the
    // reload, which holds the old width.
    const double rounded = page->PageElementByID(shown->ID())->ImageClip()->RenderWidth();
    EXPECT_EQ(Raw("tblImageClip", repaired, "RenderWidth"), Value(rounded));
    EXPECT_EQ(Raw("tblImageClip", repaired, "CropWidth"), Value(int32_t{400}));
    // A missing picture's crop waits for its file.
    EXPECT_EQ(Raw("tblImageClip", gone->ImageClip()->ID(), "CropHeight"), Value(int32_t{1000}));

    // The crop of the missing picture is still too large during these passes, so they also show
    // that a repair put off does not write on each opening.
    for (int pass = 0; pass < 2; ++pass) {
        before = RowsWritten();
        openAndShow();
        EXPECT_EQ(RowsWritten() - before, 0) << "pass " << pass;
    }
}

TEST_F(PageTest, MovesInTheZOrderWriteIntoThePositionFreedJustBefore)
{
    // Five captions stand at 1 to 5. The log lists each position written, in order, so the test
    // sees the steps of a move and not just its outcome.
    std::vector<int32_t> ids;
    for (const char* text : {"1", "2", "3", "4", "5"})
        ids.push_back(AddCaption(text)->ID());
    InstallOrderLog();
    LoadCurrentAlbum();
    page = gCurrentAlbum->PageByOrdinal(1);
    page->InstallClickers();
    const auto element = [&](int32_t i, int32_t z) { return "element " + std::to_string(ids[i - 1]) + " " + std::to_string(z); };

    // Element 2 is parked at 0, which frees 2. Then 3 goes to 2, 4 to 3 and 5 to 4, each into the
    // gap left by the one before, and element 2 lands on 5. Any other order would put two rows at
    // one position for a moment.
    page->ElementToTopByClickerIndex(page->PageElementByID(ids[1])->ClickerIndex());
    EXPECT_EQ(TakeOrderLog(), (std::vector<std::string>{element(2, 0), element(3, 2), element(4, 3), element(5, 4),
                                                        element(2, 5)}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{ids[0], ids[2], ids[3], ids[4], ids[1]}));

    // The elements already stand at the top and at the bottom, so neither move may write a row.
    page->ElementToTopByClickerIndex(page->PageElementByZOrder(5)->ClickerIndex());
    page->ElementToBotByClickerIndex(page->PageElementByZOrder(1)->ClickerIndex());
    EXPECT_TRUE(TakeOrderLog().empty());

    // The order is now 1, 3, 4, 5, 2, so position 4 holds element 5. Moving down fills the gaps
    // from above: 4 goes to 4, 3 to 3 and 1 to 2, before element 5 takes 1.
    page->ElementToBotByClickerIndex(page->PageElementByZOrder(4)->ClickerIndex());
    EXPECT_EQ(TakeOrderLog(), (std::vector<std::string>{element(5, 0), element(4, 4), element(3, 3), element(1, 2),
                                                        element(5, 1)}));
    EXPECT_EQ(Order(), (std::vector<int32_t>{ids[4], ids[0], ids[2], ids[3], ids[1]}));
    page->DeletePageElementByID(ids[1]);  // the top one: nothing moves
    // This one stands second of the four left, so the two above it each move down a place.
    page->DeletePageElementByID(ids[0]);
    EXPECT_EQ(Order(), (std::vector<int32_t>{ids[4], ids[2], ids[3]}));
    // Detaching keeps the row, with page -1 and position 0, so that the element can be appended to
    // another page by its ID.
    page->DetachPageElement(ids[2]);
    EXPECT_EQ(Raw("tblPageElement", ids[2], "PageID"), Value(int32_t{-1}));
    EXPECT_EQ(Raw("tblPageElement", ids[2], "ZOrder"), Value(int32_t{0}));
    auto other = gCurrentAlbum->PageByOrdinal(1);
    gCurrentAlbum->AddPageAtOrdinal(2);
    gCurrentAlbum->PageByOrdinal(2)->AppendPageElement(ids[2]);
    EXPECT_EQ(Raw("tblPageElement", ids[2], "PageID"), Value(gCurrentAlbum->PageByOrdinal(2)->ID()));
    EXPECT_EQ(Raw("tblPageElement", ids[2], "ZOrder"), Value(int32_t{1}));
    // The caption must follow its element to the new page; a pointer to the old page would be left
    // behind otherwise.
    EXPECT_EQ(gCurrentAlbum->PageByOrdinal(2)->PageElementByZOrder(1)->Caption()->ParentPage(),
              gCurrentAlbum->PageByOrdinal(2).get());
    ExpectStoredOrder();
    // The deletion below the top and the move to another page renumbered, never two rows at
    // one place.
    const std::vector<std::string> renumbered = TakeOrderLog();
    // Without this check an empty log would let the loop below pass without testing anything.
    EXPECT_FALSE(renumbered.empty());
    for (const std::string& line : renumbered)
        EXPECT_EQ(line.rfind("twice", 0), std::string::npos) << line;
}

// Pictures and captions alternate in the z-order, and the topmost caption stays unselected. A
// panel that took the topmost element, or the topmost of the wrong kind, would fail.
TEST_F(PageTest, SelectionFeedsThePanelsTheTopmostSelectedElement)
{
    const auto p1 = AddPicture(PictureFile("Pictures/p.png"));
    const auto c2 = AddCaption("low");
    const auto p3 = AddPicture(PictureFile("Pictures/p.png"));
    const auto c4 = AddCaption("high");
    const auto c5 = AddCaption("unselected");
    auto& least = GetLeastWindows();

    page->RefreshCaptionTab();
    page->RefreshPictureTab();
    EXPECT_EQ(least.captionSubject, nullptr);
    EXPECT_EQ(least.pictureSubject, nullptr);

    c2->SelectIt();
    c4->SelectIt();
    page->RefreshCaptionTab();
    page->RefreshPictureTab();
    EXPECT_EQ(least.captionSubject, c4->Caption().get());
    EXPECT_EQ(least.pictureSubject, nullptr);
    EXPECT_TRUE(least.clickers[c4->ClickerIndex()].selectorVisible);

    // This adds to the selection: the two captions chosen before stay selected beside the two
    // pictures.
    page->SelectPictures();
    EXPECT_EQ(page->CountSelected(), 4);
    EXPECT_EQ(page->CountPicturesSelected(), 2);
    EXPECT_EQ(page->CountCaptionsSelected(), 2);
    page->RefreshPictureTab();
    EXPECT_EQ(least.pictureSubject, p3->ImageClip().get());
    std::vector<int32_t> ids;
    ASSERT_EQ(page->SelectedIDArray(ids), 4);
    // The IDs start at index 1, after a zero at index 0, and run from bottom to top. The returned
    // count leaves the zero out.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, p1->ID(), c2->ID(), p3->ID(), c4->ID()}));

    // The mark outlives the hit label; without one an element cannot be selected.
    page->RemoveClickers();
    // With the labels gone nothing counts as selected, and neither call below has an effect. Once
    // they are back, the four old marks count again and c5 is still unselected.
    EXPECT_EQ(page->CountSelected(), 0);
    page->UnSelectAll();
    page->SelectAll();
    EXPECT_EQ(page->CountSelected(), 0);
    page->InstallClickers();
    EXPECT_EQ(page->CountSelected(), 4);
    EXPECT_FALSE(c5->IsSelected());
    page->UnSelectAll();
    EXPECT_EQ(page->SelectedIDArray(ids), 0);
    // An empty selection still leaves the unused entry at index 0.
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(PageTest, HitLabelsFollowTheElementAsTheCanvasShowsIt)
{
    // At 0.05 pixels per unit, the offsets 2000 and 1000 become 100 and 50, and the side of 1440
    // becomes 72. The 360 added to both positions does not show in the label, which is measured
    // from there.
    GetLeastWindows().scrPixPerPrnTwipX = 0.05;
    GetLeastWindows().scrPixPerPrnTwipY = 0.05;
    const auto picture = AddSquarePicture(1440);
    picture->PELeft(360 + 2000);
    picture->PETop(360 + 1000);
    picture->BackgroundFlag(true);
    const auto caption = AddCaption("Text");
    caption->Caption()->FontSize(12);
    picture->SynchronizeClicker();
    caption->SynchronizeClicker();
    const auto& label = GetLeastWindows().clickers[picture->ClickerIndex()];
    EXPECT_EQ(label.box, (ClickerBox{100, 50, 72, 72}));
    // The selector starts one pixel further in and is one pixel smaller, so it ends on the same
    // right and bottom edges.
    EXPECT_EQ(label.selectorBox, (ClickerBox{101, 51, 71, 71}));
    EXPECT_EQ(label.toolTip, "BK-square.png");
    EXPECT_EQ(label.caption, "");
    EXPECT_EQ(GetLeastWindows().clickers[caption->ClickerIndex()].toolTip, "Arial 12pt");
    // The caption lies above the picture, so its label must be raised later to get the clicks
    // where they overlap.
    EXPECT_GT(GetLeastWindows().clickers[caption->ClickerIndex()].raisedAt, label.raisedAt);

    gUniqueInfo.ShowNames(true);
    GetLeastWindows().currentPage = page.get();
    page->ShowHidePictureNames();
    EXPECT_EQ(GetLeastWindows().clickers[picture->ClickerIndex()].caption, "square.png");
    EXPECT_EQ(GetLeastWindows().clickers[caption->ClickerIndex()].caption, "");
    const int32_t index = picture->ClickerIndex();
    // An element that already has a label keeps it when asked to allocate one again.
    picture->AllocClicker();
    EXPECT_EQ(picture->ClickerIndex(), index);
}

TEST_F(PageTest, ElementTypesDecodeTheBackgroundCode)
{
    const auto caption = AddCaption("x");
    struct Case {
        int32_t stored;
        bool picture, isCaption, background;
        int32_t elType;
    };
    // 102 splits into type 2 and the background mark, but 100 stays whole, as no type would be
    // left. Types other than picture and caption are held as they are.
    const Case cases[] = {{2, false, true, false, 2}, {102, false, true, true, 2}, {100, false, false, false, 100},
                          {3, false, false, false, 3}};
    for (const Case& c : cases) {
        tblPageElementGoToID(caption->ID());
        tblPageElementPutElType(c.stored);
        clsPageElement element;
        element.Load(caption->ID(), page.get());
        EXPECT_EQ(element.IsPicture(), c.picture) << c.stored;
        EXPECT_EQ(element.IsCaption(), c.isCaption) << c.stored;
        EXPECT_EQ(element.BackgroundFlag(), c.background) << c.stored;
        EXPECT_EQ(element.ElType(), c.elType) << c.stored;
        EXPECT_EQ(element.PELeft(), 2000.0) << c.stored;
    }
    tblPageElementGoToID(caption->ID());
    tblPageElementPutElType(102);
    // A null position is read as 0, and the load writes that 0 back into the row.
    tblPageElement.Put("ZOrder", Value());
    clsPageElement element;
    element.Load(caption->ID(), page.get());
    EXPECT_EQ(element.ZOrder(), 0);
    EXPECT_EQ(Raw("tblPageElement", caption->ID(), "ZOrder"), Value(int32_t{0}));
    element.BackgroundFlag(false);
    EXPECT_EQ(Raw("tblPageElement", caption->ID(), "ElType"), Value(int32_t{2}));
    // The row is changed behind the object's back, so the 77 would be overwritten if setting the
    // type already held still wrote.
    tblPageElementGoToID(caption->ID());
    tblPageElementPutElType(77);
    element.ElType(2);  // the held type: nothing written
    EXPECT_EQ(Raw("tblPageElement", caption->ID(), "ElType"), Value(int32_t{77}));
}

// The three squares differ in size and are not added in order of size, so sorting by size gives
// another order than the one they were added in.
TEST_F(PageTest, WholeOrderRebuildsKeepTheOrderInsideEachGroup)
{
    const auto p1 = AddSquarePicture(3000);
    const auto b2 = AddSquarePicture(2000);
    const auto p3 = AddSquarePicture(4000);
    const auto c4 = AddCaption("caption");
    b2->BackgroundFlag(true);
    InstallOrderLog();
    LoadCurrentAlbum();
    page = gCurrentAlbum->PageByOrdinal(1);

    EXPECT_EQ(page->BackGroundsToBot(), 1);
    EXPECT_EQ(Order(), (std::vector<int32_t>{b2->ID(), p1->ID(), p3->ID(), c4->ID()}));
    EXPECT_EQ(TakeOrderLog().size(), 8u);  // every row twice
    page->ClearBackground();
    // With no background left there is nothing to move: the result is 0 and no row is written.
    EXPECT_EQ(page->BackGroundsToBot(), 0);
    EXPECT_TRUE(TakeOrderLog().empty());

    int32_t captions = 0, others = 0;
    // The captions go to the bottom, and the others follow from the largest to the smallest: 4000,
    // 3000, 2000. Tiling, below, keeps the captions there but turns the others round.
    page->SortElementsForCascade(captions, others);
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(others, 3);
    EXPECT_EQ(Order(), (std::vector<int32_t>{c4->ID(), p3->ID(), p1->ID(), b2->ID()}));
    page->SortElementsForTile(captions, others);
    EXPECT_EQ(Order(), (std::vector<int32_t>{c4->ID(), b2->ID(), p1->ID(), p3->ID()}));
    page->CaptionsToTop();
    EXPECT_EQ(Order(), (std::vector<int32_t>{b2->ID(), p1->ID(), p3->ID(), c4->ID()}));
    page->CaptionsToTop();
    EXPECT_EQ(Order(), (std::vector<int32_t>{b2->ID(), p1->ID(), p3->ID(), c4->ID()}));
    const std::vector<std::string> log = TakeOrderLog();
    // Two sorts and two calls of CaptionsToTop each write the four rows twice, 32 writes in all.
    // The last call rewrites them too, although the order was already right.
    EXPECT_EQ(log.size(), 4u * 8u);
    for (const std::string& line : log)
        EXPECT_EQ(line.rfind("twice", 0), std::string::npos) << line;
    ExpectStoredOrder();
}

TEST(QuickSort, SortsInPlaceWithTheIndexesMovingAlong)
{
    struct Case {
        std::vector<double> keys;
        std::vector<int32_t> indexesAfter;
    };
    // An index tells where a key stood before. Sorting 3, 1, 2 brings up the keys from places 2, 3
    // and 1.
    const Case cases[] = {
        {{3, 1, 2}, {2, 3, 1}},
        {{5}, {1}},
        {{}, {}},
        {{2, 1}, {2, 1}},
        {{4, 4, 1, 4, 2, 4}, {3, 5, 6, 4, 2, 1}},  // equal keys: the partitioning decides
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        // The sort counts from 1, so entry 0 is left unused. For an empty list the range runs from
        // 1 to 0, which must do nothing.
        std::vector<SortItem> items(c.keys.size() + 1);
        for (size_t i = 0; i < c.keys.size(); ++i)
            items[i + 1] = SortItem{c.keys[i], static_cast<int32_t>(i + 1)};
        QuickSort(items, 1, static_cast<int32_t>(c.keys.size()));
        std::vector<int32_t> indexes;
        for (size_t i = 1; i < items.size(); ++i) {
            indexes.push_back(items[i].Index);
            if (i > 1) {
                EXPECT_LE(items[i - 1].Key, items[i].Key);
            }
            EXPECT_EQ(items[i].Key, c.keys[items[i].Index - 1]);
        }
        // The exact order is compared, equal keys included: the four 4s come out as 6, 4, 2, 1,
        // where a stable sort would give 1, 2, 4, 6.
        EXPECT_EQ(indexes, c.indexesAfter);
    }
}

TEST_F(PageTest, QueriesOverTheElements)
{
    // On a blank page the smallest and largest sizes have nothing to measure, so they return their
    // starting limits: zero or the smallest width for a maximum, the largest dimension for a
    // minimum.
    EXPECT_EQ(page->PageTabToolTip(), "Blank Page");
    EXPECT_EQ(page->MaxHeight(), 0.0);
    EXPECT_EQ(page->MinHeight(), gImageSizer->MaxDimensionTwips());
    EXPECT_EQ(page->MaxWidth(), gImageSizer->MinWidthTwips());
    EXPECT_EQ(page->MissingImageList(), "");

    const auto low = AddPicture(PictureFile("Pictures/first photo.png"));
    const auto tall = AddSquarePicture(2880);
    tall->ImageClip()->ShapeNumber(4);
    EXPECT_EQ(page->PageTabToolTip(), "first photo.png");
    const auto caption = AddCaption("Caption \xC3\xA9t\xC3\xA9 with twenty-five", 100, 2000);
    caption->Caption()->FrameTop(20000);
    EXPECT_EQ(page->PageTabToolTip(), "first photo.png");  // below the paper: not a title
    caption->Caption()->FrameTop(500);
    // A caption on the paper goes before the picture's name. The cut after 20 characters takes 22
    // bytes here, as each accented letter is two bytes long.
    EXPECT_EQ(page->PageTabToolTip(), "Caption \xC3\xA9t\xC3\xA9 with twe");  // 20 characters, not bytes
    // The caption is selected too, yet the largest and smallest sizes are those of the two
    // pictures.
    tall->SelectIt();
    low->SelectIt();
    caption->SelectIt();
    EXPECT_EQ(page->MaxHeight(), low->PEHeight());  // 400 x 300 at 5760 twips: 4320 high
    EXPECT_EQ(page->MinHeight(), 2880.0);
    EXPECT_EQ(page->MaxWidth(), low->PEWidth());
    EXPECT_EQ(page->MinWidth(), 2880.0);
    EXPECT_EQ(page->CountShapes(), 1);
    EXPECT_EQ(page->CountPictures(), 2);
    EXPECT_EQ(page->CountCaptions(), 1);
    // Pictures not yet read count as missing.
    EXPECT_EQ(page->MissingImageList(), Folder() + "/Pictures/first photo.png\r\n" + Folder() + "/Pictures/square.png");
}

TEST_F(PageTest, UnknownIDsClickersAndNullKeysAreFatal)
{
    AddCaption("x");
    struct Case {
        // The calls are only stored here and run later inside FatalOf, which catches the fatal
        // error and keeps its text and source for comparison.
        std::function<void()> call;
        const char* description;
        const char* source;
    };
    const Case cases[] = {
        {[&] { page->DuplicatePageElementByID(9); }, "ID 9 not found", "clsPage.DuplicatePageElementByID"},
        {[&] { page->DeletePageElementByID(9); }, "ID 9 not found", "clsPage.DeletePageElementByID"},
        {[&] { page->DetachPageElement(9); }, "ID 9 not found", "clsPage.CutPageElement"},
        {[&] { page->PageElementByID(9); }, "ID 9 not found", "clsPage.PageElement"},
        {[&] { page->ElementToTopByClickerIndex(99); }, "Clicker Index 99 not found",
         "clsPage.ElementToTopByClickerIndex"},
        {[&] { page->PageElementByClickerIndex(99); }, "Clicker Index 99 not found",
         "clsPage.PageElementByClickerIndex"},
    };
    for (const Case& c : cases) {
        // The source is compared as a fixed text, which need not match the method called:
        // DetachPageElement reports itself as CutPageElement.
        const dbtest::Fatal fatal = FatalOf(c.call);
        EXPECT_TRUE(fatal.reached) << c.source;
        EXPECT_EQ(fatal.description, c.description);
        EXPECT_EQ(fatal.source, c.source);
    }
    // Creating the page leaves its row current, so the null that follows goes into that row
    // without a search for it.
    const int32_t pageID = tblPageCreate(kFirstAlbumID, 2, true);
    tblPage.Put("AlbumID", Value());
    const dbtest::Fatal fatal = FatalOf([&] { clsPage().Load(pageID); });
    EXPECT_EQ(fatal.description, "Null value for Field 'AlbumID', for Record with ID = " + std::to_string(pageID) + ".");
    EXPECT_EQ(fatal.source, "Load");
}

}  // namespace
