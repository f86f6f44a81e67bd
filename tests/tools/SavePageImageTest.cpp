// Saving the page on the canvas as an image: the save dialog's filter, default name and
// index, the type and extension the filter or the typed name gives, the remembered quality and
// width, the cancels, a read-only medium refused, the question before replacing a renamed file,
// the one message naming what was written, and the resolution the written file records.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ToolsTestSupport.h"
#include "output/clsCommonDialog.h"
#include "output/clsPrinterInfo.h"
#include "tools/ctlPageTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// The padding is a minimum width and not a limit: page 7 is filled up to 007, while page 1234
// keeps all its four digits.
TEST(PageImageNames, DefaultNameHasAtLeastThreeDigits)
{
    EXPECT_EQ(DefaultPageImageName(7), "VLPage007.jpg");
    EXPECT_EQ(DefaultPageImageName(1234), "VLPage1234.jpg");
}

// The filter text and the type table must stay in the same order, because the dialog answers with
// a FilterIndex that counts from 1 along that list. Index 2 is bmp and index 5 is tif. The export
// numbers follow no such order: bmp, second in the list, is 6, and tif, fifth in the list, is 3.
TEST(PageImageNames, FilterStringAndTypes)
{
    const std::string filter = PageExportFilter();
    // A backward search that starts at position 0 can match nowhere but at the start, so this
    // compares the prefix without scanning the rest.
    EXPECT_EQ(filter.rfind("Joint Photographic Experts Group (.jpg) |*.jpg|Windows Bitmap (.bmp) |*.bmp|", 0), 0u);
    // 41 is the length of the expected last entry with its closing bar, so the comparison takes in
    // exactly the tail. A filter shorter than that would wrap the unsigned subtraction and make
    // substr throw.
    EXPECT_EQ(filter.substr(filter.size() - 41), "Windows Enhanced Meta File (.emf) |*.emf|");
    const std::pair<const char*, int32_t> expected[] = {{"jpg", 1}, {"bmp", 6}, {"png", 2}, {"psd", 9}, {"tif", 3},
                                                         {"pcx", 4}, {"tga", 5}, {"wmf", 7}, {"emf", 8}};
    // The bound is the number of rows in expected; a type added to the table is not checked until
    // both grow.
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(PageExportTypes()[i].extension, expected[i].first);
        EXPECT_EQ(PageExportTypes()[i].exportType, expected[i].second);
    }
}

struct ExtensionCase {
    // Becomes the last part of the generated test's name, so it must be unique in the list and
    // hold nothing but letters, digits and underscores.
    const char* name;
    std::string typed;
    std::string extension;
    std::string written;
};

class ExtensionRewrite : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRewrite, TheChosenTypesExtension)
{
    EXPECT_EQ(WithExtension(GetParam().typed, GetParam().extension), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionRewrite,
    ::testing::Values(ExtensionCase{"OtherExtensionReplaced", "/home/u/holiday.jpg", "bmp", "/home/u/holiday.bmp"},
                      ExtensionCase{"NoExtensionAppended", "/home/u/holiday", "bmp", "/home/u/holiday.bmp"},
                      ExtensionCase{"CapitalsCountAsDifferent", "/home/u/Page.JPG", "jpg", "/home/u/Page.jpg"},
                      ExtensionCase{"DottedFolderKept", "/home/u/my.trip/page", "png", "/home/u/my.trip/page.png"},
                      ExtensionCase{"SameExtensionKept", "/home/u/page.tif", "tif", "/home/u/page.tif"},
                      ExtensionCase{"TrailingDot", "/home/u/page.", "png", "/home/u/page.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The mount table is passed in as a file, so the answer can be checked without a disc in the
// machine.
TEST(PageImageNames, ReadOnlyMediaByTheirMount)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QDir().mkpath(dir.filePath("disc/photos"));
    const QString table = dir.filePath("mounts");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two rows in the layout of the system's mount list: device, mount point, file system,
    // options. The folder disc/photos lies under both / and disc, and the deeper, read-only mount
    // must decide. The temporary folder itself lies under / alone, which is writable.
    f.write(("/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + folder + "/disc iso9660 ro 0 0\n").c_str());
    // Closing flushes the buffered text; before that the table could still be empty to a reader
    // that opens it by name.
    f.close();
    EXPECT_TRUE(IsReadOnlyMedium(folder + "/disc/photos", table.toStdString()));
    EXPECT_FALSE(IsReadOnlyMedium(folder, table.toStdString()));
}

// Runs a save without a real dialog or a real image file. A test sets saveAs, filterIndex and the
// queued answers in numbers, calls Save(), then reads what was offered in shown, what was asked in
// asked and what reached the writer in written.
class SavePageImageTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The script and the writer below capture this fixture, so both have to be put back before
        // it is destroyed. The setters hand over the previous ones for that purpose.
        savedScript_ = SetCommonDialogScript([this](clsCommonDialog::Kind kind, clsCommonDialog& dialog) {
            EXPECT_EQ(kind, clsCommonDialog::Kind::Save);
            // Copied before the answer is filled in, so shown keeps the name and index that were
            // offered and not the ones the test chose.
            shown = dialog;
            // No name set stands for Cancel, which is also the state a test starts in.
            if (!saveAs)
                return false;
            dialog.FileName = *saveAs;
            dialog.FilterIndex = filterIndex;
            return true;
        });
        savedWriter_ = ctlPageTool::SetPageImageWriter(
            [this](clsPage&, const std::string& file, int32_t width, int32_t type, int32_t quality, double pw,
                   double ph) {
                // One line for each call: path, width, export type, quality. A bitmap 800 wide
                // gives "holiday.bmp 800 6 0" after its folder, where the closing 0 is the quality
                // passed for a type that has none.
                written.push_back(file + " " + std::to_string(width) + " " + std::to_string(type) + " " +
                                  std::to_string(quality));
                sizes = {pw, ph};
                return writes;
            });
        tools->ToPageTab(true);
    }
    // These settings outlive the fixture. A mount table left pointing into dir would name a file
    // that is deleted along with the temporary folder.
    void TearDown() override
    {
        SetCommonDialogScript(savedScript_);
        ctlPageTool::SetPageImageWriter(savedWriter_);
        ctlPageTool::SetMountTable("/proc/self/mounts");
        ToolsTest::TearDown();
    }
    // Calls the button's handler directly, so neither the mouse nor the button's enabled state
    // plays a part.
    void Save() { tools->psfrmPageTool()->cpbuSaveToFile_Click(); }
    std::string In(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
    std::optional<std::string> saveAs;
    int32_t filterIndex = 1;
    clsCommonDialog shown;
    std::vector<std::string> written;
    std::pair<double, double> sizes;
    bool writes = true;  // what the watched writer answers

private:
    CommonDialogScript savedScript_;
    ctlPageTool::PageImageWriter savedWriter_;
};

TEST_F(SavePageImageTest, TheDialogStartsOnJpegAndThePageName)
{
    Save();  // Cancel: nothing asked, nothing written
    EXPECT_EQ(shown.DialogTitle, "Save this page to an Image File");
    EXPECT_EQ(shown.FileName, "VLPage001.jpg");
    EXPECT_EQ(shown.FilterIndex, 1);
    EXPECT_EQ(shown.Flags, 2621446);
    EXPECT_EQ(shown.Filter, PageExportFilter());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(written.empty());
}

// Four saves in a row on one panel, each starting from what the one before left behind. The order
// matters: the widths offered go from -1 to 800, and the qualities from -1 to 90.
TEST_F(SavePageImageTest, TheFilterGivesTypeAndExtensionAndTheAnswersAreRemembered)
{
    saveAs = In("holiday");
    filterIndex = 2;
    numbers = {800};
    Save();
    // -1 is offered while nothing is remembered yet. A bitmap has no quality, so the width is the
    // single question.
    EXPECT_EQ(asked, (std::vector<std::string>{"width -1"}));
    EXPECT_EQ(written, (std::vector<std::string>{In("holiday.bmp") + " 800 6 0"}));
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Saving page to file.");
    EXPECT_FALSE(GetLeastWindows().progressVisible);
    const bool portrait = page->IsPortrait();
    // The writer gets the printable size in the printer's own units, 1440 to the inch, while the
    // size question gets it in inches.
    EXPECT_DOUBLE_EQ(sizes.first, gPrinterInfo->PrintWidth(portrait));
    EXPECT_DOUBLE_EQ(sizeAsked.first, gPrinterInfo->PrintWidth(portrait) / 1440);

    asked.clear();
    saveAs = In("Page.JPG");
    filterIndex = 1;
    numbers = {90, 1200};
    Save();
    // Quality comes before width. It is still -1 here because the bitmap save never asked for it,
    // while the width already starts from the 800 given there.
    EXPECT_EQ(asked, (std::vector<std::string>{"jpeg -1", "width 800"}));
    EXPECT_EQ(written.back(), In("Page.jpg") + " 1200 1 90");

    asked.clear();
    numbers = {std::nullopt};  // Cancel in the quality dialog
    Save();
    // Cancelling the quality ends the save at once, so no width entry follows.
    EXPECT_EQ(asked, (std::vector<std::string>{"jpeg 90"}));
    numbers = {70, std::nullopt};  // Cancel in the size dialog
    Save();
    EXPECT_EQ(written.size(), 2u);
    // Each answer is remembered as soon as it is given, not when the file is written: the 70 stays
    // although the size dialog was then cancelled, and the width keeps the 1200 of the last
    // completed save.
    EXPECT_EQ(tools->psfrmPageTool()->RememberedQuality(), 70);
    EXPECT_EQ(tools->psfrmPageTool()->RememberedWidth(), 1200);
}

// The printable width and height must be those of the page's own orientation, so both are checked
// against the landscape values.
TEST_F(SavePageImageTest, ALandscapePageOffersItsOwnPrintableSize)
{
    page->IsPortrait(false);
    saveAs = In("wide.png");
    filterIndex = 3;
    numbers = {640};
    Save();
    EXPECT_DOUBLE_EQ(sizeAsked.first, gPrinterInfo->PrintWidth(false) / 1440);
    EXPECT_DOUBLE_EQ(sizeAsked.second, gPrinterInfo->PrintHeight(false) / 1440);
    EXPECT_EQ(written.back(), In("wide.png") + " 640 2 0");
}

TEST_F(SavePageImageTest, AReadOnlyMediumIsRefusedBeforeAnyQuestion)
{
    const QString table = dir.filePath("mounts");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("/dev/sr0 " + dir.path().toStdString() + " udf ro 0 0\n").c_str());
    f.close();
    ctlPageTool::SetMountTable(table.toStdString());
    saveAs = In("page.jpg");
    Save();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(written.empty());
    // Stops the test here when there is no message, since back() on an empty list is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().second,
              "You are attempting to save this page to a CD-ROM or another read-only disk,\r\nwhich is not writable. "
              "Try another folder or disk.");
}

// The typed name holiday becomes holiday.bmp after the dialog has closed, so the dialog cannot
// have warned about that file and the panel has to ask for itself.
TEST_F(SavePageImageTest, ARenamedFileThatExistsIsReplacedOnlyAfterYes)
{
    QFile existing(QString::fromStdString(In("holiday.bmp")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // An empty file is enough, as its existence is what counts.
    existing.close();
    saveAs = In("holiday");
    filterIndex = 2;
    yesNoAnswer = false;
    Save();
    // A No ends the save before the width is asked, so the question about the file stands alone.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().rfind("yesNo The file '" + In("holiday.bmp") + "' already exists.", 0), 0u);
    EXPECT_TRUE(written.empty());
    yesNoAnswer = true;
    numbers = {500};
    Save();
    EXPECT_EQ(written, (std::vector<std::string>{In("holiday.bmp") + " 500 6 0"}));
    // A name the user typed with its extension was asked about by the dialog itself.
    asked.clear();
    saveAs = In("holiday.bmp");
    numbers = {500};
    Save();
    // The 500 is the width remembered from the save before. No yesNo entry stands in front of it,
    // because the name needed no change.
    EXPECT_EQ(asked, (std::vector<std::string>{"width 500"}));
}

TEST_F(SavePageImageTest, EachWrittenFileOpensInAnotherReaderAtTheChosenSize)
{
    ctlPageTool::SetPageImageWriter({});  // the page renderer itself
    AddCaption("On the saved page");
    // The first number is the place in the filter list, not the export type: 5 picks tif, which is
    // exported as 3.
    const std::pair<int32_t, const char*> cases[] = {{1, "saved.jpg"}, {2, "saved.bmp"}, {3, "saved.png"}, {5, "saved.tif"}};
    const bool portrait = page->IsPortrait();
    for (const auto& [filter, name] : cases) {
        SCOPED_TRACE(name);
        saveAs = In(name);
        filterIndex = filter;
        // JPEG uses up two answers, quality and then width; the others take the width alone.
        numbers = filter == 1 ? std::deque<std::optional<int32_t>>{85, 400} : std::deque<std::optional<int32_t>>{400};
        Save();
        const QImage read(QString::fromStdString(In(name)));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.width(), 400);
        // The height follows from the shape of the printable area. For an area of 10800 by 14400
        // units, 400 pixels across would give 533 down.
        EXPECT_EQ(read.height(),
                  qRound(400 * gPrinterInfo->PrintHeight(portrait) / gPrinterInfo->PrintWidth(portrait)));
    }
    // One message for each file written, and no failure among them.
    EXPECT_EQ(messages.size(), std::size(cases));
    for (const auto& [title, text] : messages)
        EXPECT_EQ(title, "Velmora Explanation");
}

struct TypedCase {
    const char* typed;
    int32_t filterIndex;
    const char* writtenName;
    int32_t exportType;
    // Decides both how many answers are queued and whether the first question has to be the
    // quality.
    bool qualityAsked;
};

// A typed extension of a listed type, in any capitals, is the type saved, whatever the
// filter says; any other name takes the filter's type and extension.
TEST_F(SavePageImageTest, ATypedExtensionOfAListedTypeIsTheTypeSaved)
{
    // The rows cover three ways to a type. page3.PNG wins over the JPEG filter and is written in
    // small letters; page3.txt is no listed type, so filter 2 turns it into page3.bmp; my.trip.tga
    // is judged by its last dot alone.
    const TypedCase cases[] = {
        {"page3.png", 1, "page3.png", 2, false},
        {"page3.PNG", 1, "page3.png", 2, false},
        {"page3.bmp", 3, "page3.bmp", 6, false},
        {"page3.Tif", 2, "page3.tif", 3, false},
        {"page3.jpg", 3, "page3.jpg", 1, true},
        {"page3.pcx", 1, "page3.pcx", 4, false},
        {"page3", 3, "page3.png", 2, false},
        {"page3.txt", 2, "page3.bmp", 6, false},
        {"my.trip.tga", 1, "my.trip.tga", 5, false},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        asked.clear();
        written.clear();
        saveAs = In(c.typed);
        filterIndex = c.filterIndex;
        numbers = c.qualityAsked ? std::deque<std::optional<int32_t>>{80, 300}
                                 : std::deque<std::optional<int32_t>>{300};
        Save();
        EXPECT_EQ(written, (std::vector<std::string>{In(c.writtenName) + " 300 " + std::to_string(c.exportType) +
                                                     " " + (c.qualityAsked ? "80" : "0")}));
        // The quality question always precedes the width, so looking at the first entry is enough.
        // The test for empty guards front().
        EXPECT_EQ(!asked.empty() && asked.front().rfind("jpeg", 0) == 0, c.qualityAsked);
    }
}

// After the save the user is told once where the file went; a cancelled or failed save tells
// nothing of the kind.
TEST_F(SavePageImageTest, OneMessageNamesTheFolderAndTheFileWritten)
{
    saveAs = In("holiday.png");
    filterIndex = 3;
    numbers = {640};
    Save();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Velmora Explanation");
    EXPECT_EQ(messages[0].second, "Saved page 1 as an image file in " + dir.path().toStdString() + ": holiday.png");

    // Three saves that must stay silent follow, each stopped one way: in the size dialog, in the
    // save dialog, and by a writer that answers false.
    messages.clear();
    numbers = {std::nullopt};  // Cancel in the size dialog
    Save();
    saveAs.reset();  // Cancel in the save dialog
    Save();
    saveAs = In("holiday.png");
    numbers = {640};
    writes = false;  // the writer told the user itself that the file could not be written
    Save();
    EXPECT_TRUE(messages.empty());
}

// The number in the sentence is not padded, unlike the one in the file name: 12 stands beside
// VLPage012.jpg.
TEST(SavedPageImageMessage, TheHomeFolderIsShownAsTilde)
{
    const std::string home = QDir::homePath().toStdString();
    EXPECT_EQ(SavedPageImageMessage(12, home + "/Pictures/VLPage012.jpg"),
              "Saved page 12 as an image file in ~/Pictures: VLPage012.jpg");
}

struct ResolutionCase {
    int32_t filterIndex;
    const char* name;
    // The density wanted in the file; the width typed into the size dialog is worked out from it.
    int32_t dotsPerInch;
};

// The resolution a file records, in dots per inch across and down, as ImageMagick's identify
// reads it (a PNG records dots per metre, so its inches come back within a thousandth).
std::pair<double, double> IdentifiedDotsPerInch(const std::string& file)
{
    QProcess identify;
    identify.start("identify", {"-units", "PixelsPerInch", "-format", "%x %y", QString::fromStdString(file)});
    // Waiting fails both when the program cannot be started and when it runs longer than a minute;
    // the exit code is looked at after a normal wait.
    const bool ran = identify.waitForFinished(60000) && identify.exitCode() == 0;
    EXPECT_TRUE(ran) << identify.readAllStandardError().toStdString();
    const QStringList read = QString::fromLatin1(identify.readAllStandardOutput()).split(' ');
    // A failed read gives zeros, so the caller's comparisons fail as well and do not pass on half
    // an answer. An ASSERT cannot be used here, since the function returns a value.
    if (!ran || read.size() != 2)
        return {0, 0};
    return {read[0].toDouble(), read[1].toDouble()};
}

// Each file written records the resolution the chosen width gives the printable area, where
// its format holds one; another program reads it back.
TEST_F(SavePageImageTest, TheWrittenFileRecordsTheChosenResolution)
{
    ctlPageTool::SetPageImageWriter({});  // the page renderer itself
    const bool portrait = page->IsPortrait();
    const double inchesWide = gPrinterInfo->PrintWidth(portrait) / 1440;
    const ResolutionCase cases[] = {
        {1, "dense.jpg", 300}, {3, "dense.png", 300}, {5, "dense.tif", 200}, {2, "dense.bmp", 150}, {6, "dense.pcx", 120},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        saveAs = In(c.name);
        filterIndex = c.filterIndex;
        // Pixels are density times inches, rounded to a whole number: a printable width of 7.5
        // inches at 300 dots would ask for 2250.
        const int32_t width = qRound(c.dotsPerInch * inchesWide);
        numbers = c.filterIndex == 1 ? std::deque<std::optional<int32_t>>{85, width}
                                     : std::deque<std::optional<int32_t>>{width};
        Save();
        // The names already carry the extension of the chosen filter, so the file lies exactly
        // where it was asked for.
        const auto [across, down] = IdentifiedDotsPerInch(In(c.name));
        EXPECT_NEAR(across, c.dotsPerInch, 0.01);
        EXPECT_NEAR(down, c.dotsPerInch, 0.01);
    }
}

}  // namespace
}  // namespace toolstest
