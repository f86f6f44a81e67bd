// Every dialog of the program on the screen, filled as a user meets it, laid out side by side
// on sheets (screenshots/dialogs_sheet_<n>.png); each skinned button's rectangle shows its
// face. And the album program's own fatal path: VLPA started with the forced failure shows
// the skinned fatal-error dialog (screenshots/fatal_error_VLPA.png).

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "database/tblCaptionStyle.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmAddAlbum.h"
#include "dialogs/frmAlbumName.h"
#include "dialogs/frmBigNumIn.h"
#include "dialogs/frmFatalErrorMsg.h"
#include "dialogs/frmFormatLoad.h"
#include "dialogs/frmFormatSave.h"
#include "dialogs/frmJpeg.h"
#include "dialogs/frmProgress.h"
#include "dialogs/frmRecap.h"
#include "dialogs/frmResolution.h"
#include "dialogs/frmSmallNumIn.h"
#include "model/clsCaption.h"
#include "model/clsCaptionStyle.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "common/ScreenTestSupport.h"
#include "model/ModelTestSupport.h"

namespace {

// One dialog of the sheet. window loads it (not shown) so that its size is known; ask shows
// it as the program does, through its asking method (which may wait until it is hidden);
// unload lets it go once the sheet is grabbed.
struct SheetEntry {
    const char* name;
    std::function<QWidget*()> window;
    std::function<void()> ask;
    std::function<void()> unload;
};

template <class Form>
SheetEntry Entry(const char* name, std::function<void(Form&)> ask)
{
    return {name, [] { return static_cast<QWidget*>(&FormInstance<Form>::Get()); },
            [ask] { ask(FormInstance<Form>::Get()); }, [] { FormInstance<Form>::Unload(); }};
}

// The caption the format dialogs are shown for: the sheet album's first caption.
std::shared_ptr<clsCaption> SheetCaption()
{
    const auto page = gCurrentAlbum->PageByOrdinal(1);
    for (int32_t z = 1; z <= page->PageElementCount(); ++z)
        if (page->PageElementByZOrder(z)->IsCaption())
            return page->PageElementByZOrder(z)->Caption();
    return nullptr;
}

// Every dialog, one row each. Add a row for each new dialog.
std::vector<SheetEntry> SheetEntries()
{
    return {
        Entry<frmFatalErrorMsg>("frmFatalErrorMsg", [](frmFatalErrorMsg& f) { f.ShowModal(); }),
        Entry<frmSmallNumIn>("frmSmallNumIn", [](frmSmallNumIn& f) { f.EnterBrightness(-25); }),
        Entry<frmAbout>("frmAbout", [](frmAbout& f) { f.ShowModal(); }),
        Entry<frmLicence>("frmLicence", [](frmLicence& f) { f.ShowModal(); }),
        Entry<frmProgress>("frmProgress",
                           [](frmProgress& f) {
                               f.StartOperation();
                               f.SetMessage("Printing Page 3 of 12\r\nRendering Page Element 2 of 5");
                               f.AllowCancel();
                           }),
        Entry<frmJpeg>("frmJpeg", [](frmJpeg& f) { f.DoIt(-1); }),
        Entry<frmResolution>("frmResolution", [](frmResolution& f) { f.DoIt(-1, 8, 10.5); }),
        Entry<frmBigNumIn>("frmBigNumIn", [](frmBigNumIn& f) { f.EnterWidth(3.5); }),
        Entry<frmFormatLoad>("frmFormatLoad", [](frmFormatLoad&) { frmFormatLoad::DoIt(*SheetCaption()); }),
        Entry<frmFormatSave>("frmFormatSave", [](frmFormatSave&) { frmFormatSave::DoIt(*SheetCaption()); }),
        Entry<frmRecap>("frmRecap", [](frmRecap& f) {
            f.DoRecap();
            f.ShowModal();
        }),
        Entry<frmAlbumName>("frmAlbumName", [](frmAlbumName& f) { f.EnterInfo("Summer <b>2009</b>"); }),
        Entry<frmAddAlbum>("frmAddAlbum", [](frmAddAlbum& f) { f.EnterInfo(); }),
    };
}

class DialogSheet : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (IsSkipped())
            return;
        gNoticeText = "Free to use and share. No warranty.";
        // An album database for the dialogs that show the album model: two pages, a picture
        // and captions, and a second caption format.
        ASSERT_TRUE(albumFolder_.isValid());
        modeltest::OpenNewProgramDatabase(albumFolder_.filePath("VLPA.mdb").toStdString());
        gCurrentAlbum = std::make_shared<clsAlbum>();
        gCurrentAlbum->Load(1);
        gCurrentAlbum->AddPageAtOrdinal(2);
        const QString picture = albumFolder_.filePath("Harbour.png");
        QImage(300, 200, QImage::Format_RGB32).save(picture);
        const auto page = gCurrentAlbum->PageByOrdinal(1);
        page->AddPageElement(1, 1000, 1000, picture.toStdString(), "");
        page->AddPageElement(2, 1000, 6000, "", "The harbour at dawn");
        page->AddPageElement(2, 1000, 7000, "", "Two lines:\r\nthe second");
        clsCaptionStyle style;
        style.Load(tblCaptionStyleCreate("Red on pale blue"));
        style.BgTransparent(false);
        style.BgRed(210);
        style.BgGreen(225);
        style.BgBlue(255);
        style.FgRed(200);
        style.FontBold(true);
    }

    void TearDown() override
    {
        if (!IsSkipped())
            modeltest::CloseProgramDatabase();
        ScreenFixture::TearDown();
    }

    QTemporaryDir albumFolder_;

    // Shows entries [first, last) one inside the other's modal wait, each moved to its slot;
    // once all are up, grabs the sheet, checks the buttons and hides them all.
    void Run(std::vector<SheetEntry>& entries, size_t first, size_t last, const std::vector<QPoint>& slots,
             int sheet)
    {
        bool grabbed = false;
        std::function<void(size_t)> open;
        // Runs once dialog i shows (an asking method may let events run before it shows it).
        std::function<void(size_t)> next = [&](size_t i) {
            if (!entries[i].window()->isVisible()) {
                QTimer::singleShot(10, [&, i] { next(i); });
                return;
            }
            entries[i].window()->move(slots[i - first]);
            if (i + 1 < last) {
                open(i + 1);
                return;
            }
            GrabSheet(entries, first, last, sheet);
            grabbed = true;
        };
        open = [&](size_t i) {
            QTimer::singleShot(0, [&, i] { next(i); });
            entries[i].ask();
        };
        open(first);
        // Dialogs that do not wait (the progress window) return before the sheet is up.
        QElapsedTimer waited;
        waited.start();
        while (!grabbed && waited.elapsed() < 30000)
            QTest::qWait(20);
        EXPECT_TRUE(grabbed);
    }

    void GrabSheet(std::vector<SheetEntry>& entries, size_t first, size_t last, int sheet)
    {
        QTest::qWait(300);
        const QImage screen = GrabScreen();
        QRect used;
        std::vector<Shown> buttons;
        for (size_t i = first; i < last; ++i) {
            QWidget* w = entries[i].window();
            EXPECT_TRUE(w->isVisible()) << entries[i].name;
            used |= w->frameGeometry();
            if (auto* d = dynamic_cast<SkinnedDialog*>(w))
                for (size_t b = 0; b < d->ButtonCount(); ++b)
                    if (d->ButtonCatcher(b)->isVisible())
                        buttons.push_back({std::string(entries[i].name) + " button " + std::to_string(b),
                                           &d->ButtonSurface(), d->ButtonCatcher(b)->geometry(), "FXSetMattingWidth",
                                           5});
        }
        Keep(screen.copy(used.adjusted(-8, -8, 8, 8)), QString("dialogs_sheet_%1.png").arg(sheet));
        Expect(screen, buttons, 'R');
        for (size_t i = first; i < last; ++i)
            entries[i].window()->hide();
    }
};

TEST_F(DialogSheet, EveryDialogOnTheScreen)
{
    std::vector<SheetEntry> entries = SheetEntries();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    constexpr int gap = 16;
    size_t first = 0;
    int sheet = 1;
    while (first < entries.size()) {
        // Rows from the top left, as many as fit on the screen.
        std::vector<QPoint> slots;
        int x = gap, y = gap, rowHeight = 0;
        size_t last = first;
        for (; last < entries.size(); ++last) {
            const QSize size = entries[last].window()->frameGeometry().size();
            if (x + size.width() > screen.width() && x > gap) {
                x = gap;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (y + size.height() > screen.height() && last > first)
                break;
            slots.emplace_back(x, y);
            x += size.width() + gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        Run(entries, first, last, slots, sheet++);
        for (size_t i = first; i < last; ++i)
            entries[i].unload();
        first = last;
    }
}

// The album program itself, with the forced failure: its skinned fatal-error dialog shows,
// centred, with the Exit face, until the process is stopped.
class ProgramOnScreen : public ScreenFixture {};

TEST_F(ProgramOnScreen, ForcedFailureShowsTheSkinnedFatalDialog)
{
    const QString programDir = QString::fromStdString(StagedProgramFolder());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(programDir + "/VLPA", folder.filePath("VLPA")));
    ASSERT_TRUE(QFile::link(programDir + "/ProgramGraphics", folder.filePath("ProgramGraphics")));
    QProcess vlpa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("VL_FORCE_FAILURE", "1");
    vlpa.setProcessEnvironment(env);
    vlpa.start(folder.filePath("VLPA"), {});
    ASSERT_TRUE(vlpa.waitForStarted(10000));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect dialog(screen.center() - QPoint(150, 120), QSize(300, 240));
    const QImage exitFace = StagedImage("FXSetMattingWidthReady.png").copy(0, 0, 88, 5);
    QImage grabbed;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && vlpa.state() == QProcess::Running) {
        QTest::qWait(250);
        grabbed = GrabScreen();
        if (grabbed.copy(dialog.x() + 106, dialog.y() + 206, 88, 5) == exitFace)
            break;
    }
    const bool running = vlpa.state() == QProcess::Running;
    vlpa.kill();
    vlpa.waitForFinished(10000);
    ASSERT_TRUE(running) << "the program ended without waiting for Exit";
    Keep(grabbed.copy(dialog.adjusted(-8, -8, 8, 8)), "fatal_error_VLPA.png");
    EXPECT_EQ(grabbed.copy(dialog.x() + 106, dialog.y() + 206, 88, 5), exitFace);
    QFile log(folder.filePath("VLError.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Err.Description = Forced failure."));
}

} // namespace
