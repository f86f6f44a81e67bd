// Pictures of the utilities' windows for a person to look at. Runs only when
// VL_SCREENSHOT_DIR names a folder, under a real display server (xvfb-run with
// QT_QPA_PLATFORM=xcb), and writes one PNG per window there.
#include "common/UtilitiesTestSupport.h"

#include <QGuiApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "common/AlbumFixture.h"
#include "frame/MessageBox.h"
#include "utilities/frmButtonBar.h"
#include "utilities/frmCD.h"
#include "utilities/frmCDIn.h"
#include "utilities/frmDiagnostics.h"
#include "utilities/frmExplain.h"
#include "utilities/frmImportExport.h"
#include "utilities/frmPictureLocations.h"
#include "utilities/frmRepairs.h"
#include "utilities/frmSettings.h"
#include "utilities/frmTools.h"
#include "utilities/frmUnAlbums.h"
#include "database/tblCaption.h"
#include "database/tblPageElement.h"

namespace {

using utiltest::UtilitiesTest;

// Both window tests and the bundle test fill an album database, open one window in a block of its
// own and hand it to Save. The block ends the window before the next one opens, so no picture
// shows the state of an earlier window.
class Screenshots : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        dir_ = qEnvironmentVariable("VL_SCREENSHOT_DIR");
        // GTEST_SKIP returns from SetUp here, so the folder is not made and db stays with the base
        // fixture. TearDown still runs after a skip.
        if (dir_.isEmpty())
            GTEST_SKIP() << "VL_SCREENSHOT_DIR is not set";
        ASSERT_TRUE(QDir().mkpath(dir_)) << dir_.toStdString();
        // The windows and the table functions work on the global gDatabase, so the fixture's
        // database is moved there before a test adds albums.
        gDatabase = std::move(db);
    }

    void TearDown() override
    {
        UnloadExplainWindow();
        UtilitiesTest::TearDown();
    }

    // The ASSERT leaves this function and not the test: a window that is not exposed in time gets
    // no picture, the failure is recorded and the next window still has its turn.
    void Save(QWidget& window, const char* name)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Exposed means that the window system has begun to show the window. The wait runs the
        // event loop a little longer so that pending layout and paint events are done before the
        // grab.
        QTest::qWait(200);
        EXPECT_TRUE(window.grab().save(dir_ + "/" + name + ".png"));
    }

    QString dir_;
};

TEST_F(Screenshots, WindowsAsTheUserSeesThem)
{
    const int32_t summer = AddAlbum("Summer in Brittany", 12);
    AddAlbum("Grandma's 90th birthday", 4);
    AddAlbum("Garden", 7);
    tblAlbumGoToID(summer);
    tblAlbumPutDefPageNumber(3);
    // The settings are written before any window is built, because the windows are to open on this
    // album at page 3.
    SetLastAlbum(summer);

    {
        frmButtonBar bar;
        PlaceForm(bar);
        Save(bar, "utilities-button-bar");
        ExplainWindow().ExplainUtilities(bar);
        Save(ExplainWindow(), "utilities-explain");
    }
    {
        frmSettings settings;
        settings.txtVirtualPrintDPI->setText("300");
        // The first resolution stored is taken without a message. The second change, from 300 to
        // 600, is the one that puts a message into the picture.
        settings.txtVirtualPrintDPI->setText("600");
        Save(settings, "utilities-settings");
    }
    {
        frmDiagnostics diagnostics;
        diagnostics.DiagAddLine("");
        diagnostics.DiagAddLine("Searching fixed disk / for Velmora.");
        diagnostics.DiagAddLine("");
        diagnostics.DiagAddLine("");
        diagnostics.DiagAddLine("/opt/vlpa/ contains ");
        diagnostics.DiagAddLine("\tVLPA, 2314552 bytes, modified 11-Feb-09 10:30:00, created not recorded");
        diagnostics.DiagAddLine("\tVLUtils, 1022384 bytes, modified 11-Feb-09 10:30:00, created not recorded");
        // The report box is filled by hand from the lines collected above, so the picture shows
        // fixed text and not a search of the machine's own disk.
        diagnostics.txtData->setPlainText(diagnostics.Results());
        GoodNote(diagnostics, "Finished");
        Save(diagnostics, "utilities-diagnostics");
    }
}

TEST_F(Screenshots, CopyAndRepairWindows)
{
    const int32_t summer = AddAlbum("Summer in Brittany", 12);
    AddAlbum("Grandma's 90th birthday", 4);
    AddAlbum("Garden", 7);
    AddAlbum("Old flat", 2, true);
    AddAlbum("Deleted Christmas 2008", 9, true);
    tblAlbumGoToID(summer);
    tblAlbumPutDefPageNumber(3);
    SetLastAlbum(summer);
    tblPageFindByPageInAlbum(summer, 3);
    bool isNull = false;
    const int32_t page = tblPageGetID(isNull);
    for (int32_t z = 1; z <= 4; ++z) {
        // Elements 1 and 3 get type 2 and a caption, elements 2 and 4 get type 1 and none.
        const int32_t element = tblPageElementCreate(page, z, z % 2 ? 2 : 1);
        if (z % 2) {
            tblCaptionCreate(element);
            // No ID is passed: the text goes to the caption record that tblCaptionCreate has just
            // made current, so the two calls must stay together.
            tblCaptionPutText("Caption " + std::to_string(z) + ": the beach at Saint-Malo");
        }
    }
    {
        frmImportExport copy;
        copy.cmdSourceAsDestination_Click();
        copy.pbuDoIt_Click();
        Save(copy, "utilities-copy-albums");
    }
    {
        frmTools pages;
        pages.txtTimes->setText("3");
        Save(pages, "utilities-copy-pages");
    }
    {
        frmRepairs repairs;
        repairs.chkDetails->setChecked(true);
        repairs.chkDetails_Click();
        Save(repairs, "utilities-delete-pages");
    }
    {
        frmUnAlbums undelete;
        undelete.PrepareFromButtonBar();
        // Row 1 is the second entry, so the list must hold at least two albums; the two added with
        // true above provide them. item() gives null beyond the end.
        undelete.lstAlbums->item(1)->setSelected(true);
        Save(undelete, "utilities-undelete-albums");
    }
}

// The CD tools after a run on an installation of their own, and the picture locations of it.
TEST_F(Screenshots, BundleWindowsAfterARun)
{
    CloseDatabaseDB(gDatabase);
    const std::string program = Folder() + "/Velmora";
    InstallProgramCopy(program);
    SwitchToProgram(program);
    SetUtilitiesClock([] { return QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)); });
    // The sink answers yes to each question, so the run does not stop at a dialog. The former sink
    // is kept and put back at the end.
    const QuestionSink saved = SetQuestionSink([](const std::string&, const std::string&) { return true; });
    QDir().mkpath(QString::fromStdString(program + "/SamplePictures"));
    QDir().mkpath(QString::fromStdString(Folder() + "/Photos/2008"));
    {
        albumfixture::Writer w(gDatabase);
        const int32_t album = w.album("Summer in Brittany");
        int32_t z = 0;
        const int32_t page = w.page(album, 1);
        for (const char* name : {"beach.jpg", "harbour.jpg", "lighthouse.jpg"}) {
            // z runs on through both folders: 1 to 3 here, 4 to 6 for the photos and 7 for
            // lost.jpg.
            w.picture(page, ++z, w.image("SamplePictures", name));
            WriteBytes(program + "/SamplePictures/" + name, QByteArray(40000, 'p'));
        }
        for (const char* name : {"beach.jpg", "crepes.jpg", "market.jpg"}) {
            w.picture(page, ++z, w.image(Folder() + "/Photos/2008", name));
            WriteBytes(Folder() + "/Photos/2008/" + name, QByteArray(90000, 'q'));
        }
        // No file is written for lost.jpg, so the bundle run meets a picture that the database
        // names and the disk lacks.
        w.picture(page, ++z, w.image(Folder() + "/Photos/2008", "lost.jpg"));
        SetLastAlbum(album);
    }
    {
        frmCD bundle;
        bundle.PrepareFromButtonBar();
        bundle.cmdBundle_Click();
        Save(bundle, "utilities-create-cd-bundle");
        // The importer shares the block with the bundle window because it reads its source
        // database from that window's destination box.
        frmCDIn import;
        import.PrepareFromButtonBar();
        const std::string bundleDB = bundle.txtDestinationMDB->text().toStdString();
        // The path is captured by value: the picker stays installed after this block, when the
        // local string is gone.
        SetFilePicker([bundleDB](const std::string&, const std::string&) { return bundleDB; });
        import.pbuFindSourceMDB_Click();
        import.cmdBundle_Click();
        Save(import, "utilities-cd-importer");
    }
    {
        frmPictureLocations locations;
        locations.lstFoldedPaths->setCurrentRow(locations.lstFoldedPaths->count() - 1);
        locations.cmdLess_Click();
        Save(locations, "utilities-picture-locations");
    }
    SetQuestionSink(saved);
}

} // namespace
