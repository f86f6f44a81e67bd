// A close request from the window manager (the title bar's close, Alt+F4, a logout) on each
// of the program's questions is the quiet answer: the command that asked goes on as after
// Cancel, No or Esc. Each case asks through a panel, with the program's own dialogs, types an
// answer where the dialog takes one (so that an OK would show), closes the shown window with a
// real close event and looks at what the command did.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>

#include "ToolsTestSupport.h"
#include "common/ModalSteps.h"
#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"
#include "dialogs/frmPickShape.h"
#include "dialogs/frmRecap.h"
#include "frame/MessageBox.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/clsCommonDialog.h"
#include "output/clsWindowSize.h"
#include "output/modUtilities.h"
#include "tools/ctlAlbumTool.h"
#include "tools/ctlAlignTool.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlPageTool.h"
#include "tools/ctlPictureTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Runs a table of questions through one parameterised test: an entry readies an album and a panel,
// calls the command that asks, and then checks that nothing came of it. The fixture stands in for
// the file dialog and the page writer, so a save reaches its own question and any image it would
// write is only noted in `written`. The closer is set up before the command is called and acts
// once ShownQuestion returns a window. Entries work on the fixture through a reference, which is
// why the members they use are public.
struct CloseCase;

class CloseRequestTest : public ToolsTest, public ::testing::WithParamInterface<CloseCase> {
public:
    // What the cases use of the fixture.
    using ToolsTest::AddCaption;
    using ToolsTest::AddPicture;
    using ToolsTest::Called;
    using ToolsTest::Click;
    using ToolsTest::MakeAlbum;
    using ToolsTest::page;
    using ToolsTest::PictureFile;
    using ToolsTest::Raw;
    using ToolsTest::Rows;
    using ToolsTest::tools;

protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // An ASSERT in the base SetUp returns only from that function, so its failure has to be
        // looked for here before gCurrentAlbum is used.
        if (HasFatalFailure())
            return;
        firstAlbum = gCurrentAlbum->ID();
        ResetToolDialogs();
        ShowBoxesWhereUnseen(true);
        ASSERT_TRUE(dir.isValid());
        // Answers the file dialog as if a file had been chosen. The two members are read when the
        // dialog is asked for, not now, so an entry's ready step can still set them; returning
        // true lets the save go on to the question under test.
        savedScript_ = SetCommonDialogScript([this](clsCommonDialog::Kind, clsCommonDialog& dialog) {
            dialog.FileName = saveAs;
            dialog.FilterIndex = filterIndex;
            return true;
        });
        // Notes the file name and reports success without writing, so an empty `written` after the
        // close shows that the save stopped at its question.
        savedWriter_ = ctlPageTool::SetPageImageWriter(
            [this](clsPage&, const std::string& file, int32_t, int32_t, int32_t, double, double) {
                written.push_back(file);
                return true;
            });
        windowSize.SetData(700, 900, true);
        GetLeastWindows().currentSize = &windowSize;
        LoadButtonFace();  // the shape picker's Cancel face
    }

    void TearDown() override
    {
        // The picker goes before the button face loaded for its Cancel is freed. The writer and
        // the script from SetUp capture this fixture, so the saved ones are put back before it is
        // destroyed.
        PickShapeForm::Unload();
        FreeButtonFace();
        ctlPageTool::SetPageImageWriter(savedWriter_);
        SetCommonDialogScript(savedScript_);
        ShowBoxesWhereUnseen(false);
        ToolsTest::TearDown();
    }

    // The window a question shows: the modal one, or the shape picker, which is not modal.
    static QWidget* ShownQuestion()
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        if (PickShapeForm::Loaded() && PickShapeForm::Get().isVisible())
            return &PickShapeForm::Get();
        return nullptr;
    }

    // Once the question shows: `typed` goes into its text box (if it has one), and the window
    // gets a close request.
    static ModalSteps::Step TypeAndClose(const QString& typed)
    {
        // `typed` is captured by value because the step runs later, when the window shows. The
        // cast gives null for a window that is not a SkinnedDialog, such as a QMessageBox, and
        // then only the close request is made.
        return [typed](QWidget& shown) {
            if (auto* dialog = qobject_cast<SkinnedDialog*>(&shown); dialog && dialog->InputBox() && !typed.isEmpty()) {
                // Selecting all first makes the typed text replace what the box offers instead of
                // being added to it.
                dialog->InputBox()->selectAll();
                QTest::keyClicks(dialog->InputBox(), typed);
            }
            shown.close();
        };
    }

public:
    std::string In(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
    std::string saveAs;
    int32_t filterIndex = 1;
    std::vector<std::string> written;
    clsWindowSize windowSize;
    int32_t firstAlbum = 0;

private:
    CommonDialogScript savedScript_;
    ctlPageTool::PageImageWriter savedWriter_;
};

// One question and its three steps. `dialog` is compared with the class name the closer met, and
// an empty `ready` is skipped. The entries below are written in field order, so a new field in the
// middle would shift their values.
struct CloseCase {
    const char* name;
    const char* dialog;  // the class of the window that asks
    QString typed;
    // Readies the album and the panel; then asks; then checks what the command did.
    std::function<void(CloseRequestTest&)> ready;
    std::function<void(CloseRequestTest&)> ask;
    std::function<void(CloseRequestTest&)> check;
};

// gtest finds this by argument-dependent lookup and prints the entry's name in failures; without
// it gtest would print the bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

const CloseCase kCases[] = {
    {"AlbumDelete", "frmConfirm", "",
        [](CloseRequestTest& t) {
            t.MakeAlbum("Old things");
            // The tool window is loaded anew so that its list takes in the album just made, and
            // `tools` has to follow to the new window.
            UnloadToolWindow();
            t.tools = LoadToolWindow();
            const auto found = t.tools->psfrmAlbumTool()->AlbumList()->findItems("Old things", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            t.tools->psfrmAlbumTool()->AlbumList()->setCurrentItem(found.front());
        },
        [](CloseRequestTest& t) { t.Click("AlbumDelete", t.tools->psfrmAlbumTool()); },
        [](CloseRequestTest& t) {
            EXPECT_EQ(t.Rows("tblAlbum", "Name = 'Old things' AND IsDeleted = 0"), 1) << "the album was deleted";
            EXPECT_EQ(t.tools->psfrmAlbumTool()->AlbumList()->count(), 2);
        }},
    {"AlbumRename", "frmAlbumName", "Zebra trip", {},
        [](CloseRequestTest& t) { t.Click("AlbumRename", t.tools->psfrmAlbumTool()); },
        [](CloseRequestTest& t) {
            EXPECT_EQ(t.Raw("tblAlbum", t.firstAlbum, "Name"), vldb::Value(std::string("My Album")));
            EXPECT_FALSE(t.Called("refreshName"));
        }},
    {"AlbumNew", "frmAddAlbum", "Holiday", {},
        [](CloseRequestTest& t) { t.Click("AlbumNew", t.tools->psfrmAlbumTool()); },
        [](CloseRequestTest& t) {
            EXPECT_EQ(t.Rows("tblAlbum"), 1) << "an album was made";
            EXPECT_EQ(gCurrentAlbum->ID(), t.firstAlbum);
        }},
    {"AlbumSummary", "frmRecap", "", {},
        [](CloseRequestTest& t) { t.Click("AlbumContents", t.tools->psfrmAlbumTool()); },
        [](CloseRequestTest&) { EXPECT_FALSE(FormInstance<frmRecap>::Loaded()) << "the summary stayed loaded"; }},
    {"GoToPage", "frmSmallNumIn", "2",
        [](CloseRequestTest& t) {
            // A second page makes the typed 2 a valid answer, so an accepted one would really
            // leave page 1.
            gCurrentAlbum->AddPageAtOrdinal(2);
            t.tools->ToPageTab(true);
        },
        [](CloseRequestTest& t) { t.Click("PageGoTo", t.tools->psfrmPageTool()); },
        [](CloseRequestTest& t) {
            EXPECT_EQ(t.page->Ordinal(), 1) << "another page was shown";
            EXPECT_FALSE(t.Called("setPagePlus 2"));
        }},
    {"NudgeStep", "frmBigNumIn", "0.5",
        [](CloseRequestTest& t) {
            // 144 twips are 0.1 inch, while the typed 0.5 taken in inches would be 720, so an
            // accepted answer could not go unseen.
            gUniqueInfo.NudgeTwips(144);
            t.tools->ToAlignTab(true);
        },
        [](CloseRequestTest& t) { t.Click("AlignSetNudgeIncrement", t.tools->psfrmAlignTool()); },
        [](CloseRequestTest&) { EXPECT_EQ(gUniqueInfo.NudgeTwips(), 144); }},
    {"CaptionFormatLoad", "frmFormatLoad", "",
        [](CloseRequestTest& t) {
            // Without a saved format there would be nothing to load, and the check would prove
            // nothing.
            ASSERT_GT(t.Rows("tblCaptionStyle"), 0) << "no saved format to load";
            auto caption = t.AddCaption("Hello");
            caption->Caption()->FgRed(77);
            t.page->UnSelectAll();
            caption->SelectIt();
            t.tools->ToCaptionTab(true);
            t.page->RefreshCaptionTab();
        },
        [](CloseRequestTest& t) { t.Click("CaptionLoad", t.tools->psfrmCaptionTool()); },
        [](CloseRequestTest& t) {
            // Z orders count from 1, so the element count names the topmost element, the caption
            // just added.
            EXPECT_EQ(t.page->PageElementByZOrder(t.page->PageElementCount())->Caption()->FgRed(), 77)
                << "a format was loaded onto the caption";
        }},
    {"CaptionFormatSave", "frmFormatSave", "Beach",
        [](CloseRequestTest& t) {
            auto caption = t.AddCaption("Hello");
            t.page->UnSelectAll();
            caption->SelectIt();
            t.tools->ToCaptionTab(true);
            t.page->RefreshCaptionTab();
        },
        [](CloseRequestTest& t) { t.Click("CaptionSave", t.tools->psfrmCaptionTool()); },
        [](CloseRequestTest& t) { EXPECT_EQ(t.Rows("tblCaptionStyle", "Name = 'Beach'"), 0) << "the format was saved"; }},
    {"ShapePicker", "frmPickShape", "",
        [](CloseRequestTest& t) {
            auto e = t.AddPicture(t.PictureFile("Pictures/a.png", 400, 300));
            e->ImageClip()->LoadImage();
            e->SelectIt();
            t.tools->ToPictureTab(true);
            t.tools->psfrmPictureTool()->SetImageClip(e->ImageClip().get(), false);
        },
        [](CloseRequestTest& t) { t.Click("ShapesMore", t.tools->psfrmPictureTool()); },
        [](CloseRequestTest& t) {
            // The panel hears of the end of the pick once the close has been handled.
            for (int i = 0; i < 200 && PickShapeForm::Loaded(); ++i)
                QTest::qWait(10);
            // The wait above lasts at most 200 times 10 ms, two seconds, and ends as soon as the
            // picker is unloaded.
            EXPECT_EQ(t.page->PageElementByZOrder(1)->ImageClip()->ShapeNumber(), 0) << "a shape was picked";
            EXPECT_FALSE(PickShapeForm::Loaded()) << "the picture panel did not hear of the cancel";
        }},
    {"JpegQuality", "frmJpeg", "",
        [](CloseRequestTest& t) {
            t.saveAs = t.In("page.jpg");
            t.tools->ToPageTab(true);
        },
        [](CloseRequestTest& t) { t.tools->psfrmPageTool()->cpbuSaveToFile_Click(); },
        [](CloseRequestTest& t) { EXPECT_TRUE(t.written.empty()) << "the page was saved"; }},
    {"OutputSize", "frmResolution", "",
        [](CloseRequestTest& t) {
            t.saveAs = t.In("page.png");
            t.filterIndex = 3;
            t.tools->ToPageTab(true);
        },
        [](CloseRequestTest& t) { t.tools->psfrmPageTool()->cpbuSaveToFile_Click(); },
        [](CloseRequestTest& t) { EXPECT_TRUE(t.written.empty()) << "the page was saved"; }},
    {"ReplaceQuestion", "QMessageBox", "",
        [](CloseRequestTest& t) {
            // The file on disk is page.bmp while the dialog answers just page, so the question
            // comes up only if the command adds the extension before it looks for an existing
            // file.
            QFile existing(QString::fromStdString(t.In("page.bmp")));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            t.saveAs = t.In("page");
            t.filterIndex = 2;
            t.tools->ToPageTab(true);
        },
        [](CloseRequestTest& t) { t.tools->psfrmPageTool()->cpbuSaveToFile_Click(); },
        [](CloseRequestTest& t) { EXPECT_TRUE(t.written.empty()) << "the file was replaced"; }},
};

TEST_P(CloseRequestTest, IsAnsweredAsItsCancelIs)
{
    const CloseCase& c = GetParam();
    if (c.ready) {
        // An ASSERT inside the step leaves only the lambda; this macro ends the test as well.
        ASSERT_NO_FATAL_FAILURE(c.ready(*this));
    }
    calls.clear();
    // Has to exist before the command is called, because a modal question keeps `ask` from
    // returning until it is closed.
    const ModalSteps closer({TypeAndClose(c.typed)}, ShownQuestion);
    c.ask(*this);
    // A modal question is over when `ask` returns, but the shape picker is not modal and may still
    // be up, so it gets up to half a second to go away.
    for (int i = 0; i < 50 && ShownQuestion(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(closer.Met(), std::vector<std::string>{c.dialog}) << "the question did not show";
    EXPECT_EQ(ShownQuestion(), nullptr) << "the window stayed after the close request";
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Questions, CloseRequestTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolstest
