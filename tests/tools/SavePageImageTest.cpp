// Saving the page on the canvas as an image: the save dialog's filter, default name and
// index, the type and extension the filter gives, the remembered quality and width, the
// cancels, a read-only medium refused, the question before replacing a renamed file.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ToolsTestSupport.h"
#include "output/clsCommonDialog.h"
#include "output/clsPrinterInfo.h"
#include "tools/ctlPageTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

TEST(PageImageNames, DefaultNameHasAtLeastThreeDigits)
{
    EXPECT_EQ(DefaultPageImageName(7), "VLPage007.jpg");
    EXPECT_EQ(DefaultPageImageName(1234), "VLPage1234.jpg");
}

TEST(PageImageNames, FilterStringAndTypes)
{
    const std::string filter = PageExportFilter();
    EXPECT_EQ(filter.rfind("Joint Photographic Experts Group (.jpg) |*.jpg|Windows Bitmap (.bmp) |*.bmp|", 0), 0u);
    EXPECT_EQ(filter.substr(filter.size() - 41), "Windows Enhanced Meta File (.emf) |*.emf|");
    const std::pair<const char*, int32_t> expected[] = {{"jpg", 1}, {"bmp", 6}, {"png", 2}, {"psd", 9}, {"tif", 3},
                                                         {"pcx", 4}, {"tga", 5}, {"wmf", 7}, {"emf", 8}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(PageExportTypes()[i].extension, expected[i].first);
        EXPECT_EQ(PageExportTypes()[i].exportType, expected[i].second);
    }
}

struct ExtensionCase {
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

TEST(PageImageNames, ReadOnlyMediaByTheirMount)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QDir().mkpath(dir.filePath("disc/photos"));
    const QString table = dir.filePath("mounts");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + folder + "/disc iso9660 ro 0 0\n").c_str());
    f.close();
    EXPECT_TRUE(IsReadOnlyMedium(folder + "/disc/photos", table.toStdString()));
    EXPECT_FALSE(IsReadOnlyMedium(folder, table.toStdString()));
}

class SavePageImageTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedScript_ = SetCommonDialogScript([this](clsCommonDialog::Kind kind, clsCommonDialog& dialog) {
            EXPECT_EQ(kind, clsCommonDialog::Kind::Save);
            shown = dialog;
            if (!saveAs)
                return false;
            dialog.FileName = *saveAs;
            dialog.FilterIndex = filterIndex;
            return true;
        });
        savedWriter_ = ctlPageTool::SetPageImageWriter(
            [this](clsPage&, const std::string& file, int32_t width, int32_t type, int32_t quality, double pw,
                   double ph) {
                written.push_back(file + " " + std::to_string(width) + " " + std::to_string(type) + " " +
                                  std::to_string(quality));
                sizes = {pw, ph};
            });
        tools->ToPageTab(true);
    }
    void TearDown() override
    {
        SetCommonDialogScript(savedScript_);
        ctlPageTool::SetPageImageWriter(savedWriter_);
        ctlPageTool::SetMountTable("/proc/self/mounts");
        ToolsTest::TearDown();
    }
    void Save() { tools->psfrmPageTool()->cpbuSaveToFile_Click(); }
    std::string In(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
    std::optional<std::string> saveAs;
    int32_t filterIndex = 1;
    clsCommonDialog shown;
    std::vector<std::string> written;
    std::pair<double, double> sizes;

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

TEST_F(SavePageImageTest, TheFilterGivesTypeAndExtensionAndTheAnswersAreRemembered)
{
    saveAs = In("holiday.jpg");
    filterIndex = 2;
    numbers = {800};
    Save();
    EXPECT_EQ(asked, (std::vector<std::string>{"width -1"}));
    EXPECT_EQ(written, (std::vector<std::string>{In("holiday.bmp") + " 800 6 0"}));
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Saving page to file.");
    EXPECT_FALSE(GetLeastWindows().progressVisible);
    const bool portrait = page->IsPortrait();
    EXPECT_DOUBLE_EQ(sizes.first, gPrinterInfo->PrintWidth(portrait));
    EXPECT_DOUBLE_EQ(sizeAsked.first, gPrinterInfo->PrintWidth(portrait) / 1440);

    asked.clear();
    saveAs = In("Page.JPG");
    filterIndex = 1;
    numbers = {90, 1200};
    Save();
    EXPECT_EQ(asked, (std::vector<std::string>{"jpeg -1", "width 800"}));
    EXPECT_EQ(written.back(), In("Page.jpg") + " 1200 1 90");

    asked.clear();
    numbers = {std::nullopt};  // Cancel in the quality dialog
    Save();
    EXPECT_EQ(asked, (std::vector<std::string>{"jpeg 90"}));
    numbers = {70, std::nullopt};  // Cancel in the size dialog
    Save();
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(tools->psfrmPageTool()->RememberedQuality(), 70);
    EXPECT_EQ(tools->psfrmPageTool()->RememberedWidth(), 1200);
}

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
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().second,
              "You are attempting to save this page to a CD-ROM or another read-only disk,\r\nwhich is not writable. "
              "Try another folder or disk.");
}

TEST_F(SavePageImageTest, ARenamedFileThatExistsIsReplacedOnlyAfterYes)
{
    QFile existing(QString::fromStdString(In("holiday.bmp")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    saveAs = In("holiday");
    filterIndex = 2;
    yesNoAnswer = false;
    Save();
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
    EXPECT_EQ(asked, (std::vector<std::string>{"width 500"}));
}

TEST_F(SavePageImageTest, EachWrittenFileOpensInAnotherReaderAtTheChosenSize)
{
    ctlPageTool::SetPageImageWriter({});  // the page renderer itself
    AddCaption("On the saved page");
    const std::pair<int32_t, const char*> cases[] = {{1, "saved.jpg"}, {2, "saved.bmp"}, {3, "saved.png"}, {5, "saved.tif"}};
    const bool portrait = page->IsPortrait();
    for (const auto& [filter, name] : cases) {
        SCOPED_TRACE(name);
        saveAs = In(name);
        filterIndex = filter;
        numbers = filter == 1 ? std::deque<std::optional<int32_t>>{85, 400} : std::deque<std::optional<int32_t>>{400};
        Save();
        const QImage read(QString::fromStdString(In(name)));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.width(), 400);
        EXPECT_EQ(read.height(),
                  qRound(400 * gPrinterInfo->PrintHeight(portrait) / gPrinterInfo->PrintWidth(portrait)));
    }
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace toolstest
