// The Settings window on a real album database, driven through its widgets.
#include "common/UtilitiesTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "common/ModalSteps.h"
#include "frame/MessageBox.h"
#include "utilities/frmSettings.h"

namespace {

using utiltest::UtilitiesTest;

// Each test opens the window on three albums, with Beta as start album at page 4 of 5. It then
// changes a widget and compares three things: the widgets, the status text and the values read
// back from the tables.
class SettingsWindowTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        gDatabase = std::move(db);
        // The counts that decide whether a change is announced outlast a window. Without the
        // reset, the messages a test sees would depend on the tests run before it in this process.
        frmSettings::ResetCallCounts();
        // Questions are recorded and answered with the member answer, read at the time of the
        // question, so a test can change its reply between two steps. The sink holds this, which
        // is why TearDown removes it.
        SetQuestionSink([this](const std::string&, const std::string& text) {
            questions.push_back(text);
            return answer;
        });
        alpha = AddAlbum("Alpha", 3);
        beta = AddAlbum("Beta", 5);
        gamma = AddAlbum("Gamma", 2);
        SetDefPage(beta, 4);
        SetLastAlbum(beta);
    }

    void TearDown() override
    {
        // The window goes first, while the sink and the database it may use are still there.
        window.reset();
        SetQuestionSink({});
        UtilitiesTest::TearDown();
    }

    void SetDefPage(int32_t album, int32_t page)
    {
        // The tblAlbum functions work on a current record: going to the ID chooses the row that
        // the next call writes.
        tblAlbumGoToID(album);
        tblAlbumPutDefPageNumber(page);
    }

    vldb::Value Setting(const char* field)
    {
        // The row is sought again for each read, so the value comes from the database and not from
        // what the window shows.
        tblUniqueInfoGoToID(1);
        return tblUniqueInfo.Read(field);
    }

    int32_t DefPage(int32_t album)
    {
        tblAlbumGoToID(album);
        bool isNull = false;
        return tblAlbumGetDefPageNumber(isNull);
    }

    // The assignment builds the new window before it destroys the old one. Tests that need the old
    // window gone first call window.reset() before Open().
    void Open() { window = std::make_unique<frmSettings>(); }
    std::string Status() const { return window->txtOut->toPlainText().toStdString(); }
    void Type(const QString& text)
    {
        window->txtVirtualPrintDPI->selectAll();
        QTest::keyClicks(window->txtVirtualPrintDPI, text);
    }
    void ChooseStartAlbum(const QString& name)
    {
        // A change of index from code sends the same signal as a user's choice, so the window's
        // handler runs. A name that is not listed gives -1, which clears the selection.
        window->cboStartAlbum->setCurrentIndex(window->cboStartAlbum->findText(name));
    }

    int32_t alpha = 0, beta = 0, gamma = 0;
    std::unique_ptr<frmSettings> window;
    std::vector<std::string> questions;
    bool answer = true;
};

TEST_F(SettingsWindowTest, LoadingShowsAndWritesBackTheStoredChoicesWithoutMessages)
{
    Open();
    EXPECT_EQ(window->cboSourceAlbum->currentText(), "Beta");
    EXPECT_EQ(window->cboStartAlbum->currentText(), "Beta");
    EXPECT_EQ(Items(*window->cboStartPage), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(window->cboStartPage->currentText(), "4");
    EXPECT_EQ(window->lblOfPages->text(), " of 5 Pages");
    EXPECT_EQ(window->lblEcho->text(), "Start Page read back from the database is:   4");
    EXPECT_EQ(window->lblAlbumEcho->text(), "Start Album read back from the database is:   Beta");
    EXPECT_EQ(DefPage(beta), 4);
    EXPECT_EQ(Setting("LastAlbumID").toInt32(), beta);
    EXPECT_EQ(Status(), "");
    // isVisibleTo asks whether the box would show if the window did, so the result does not depend
    // on the window being on screen.
    EXPECT_FALSE(window->txtOut->isVisibleTo(window.get()));
    // A count of 0 means that the handlers run while loading have taken their entries off the call
    // stack again.
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(SettingsWindowTest, UnlistedStartAlbumAndPageBeyondTheEndAreReplaced)
{
    tblAlbumGoToID(beta);
    tblAlbumPutIsDeleted(true);
    // Alpha has 3 pages, so start page 9 does not exist. Opening must fall back to page 1 and
    // store it, and must move the start album from the deleted Beta to Alpha.
    SetDefPage(alpha, 9);
    Open();
    EXPECT_EQ(window->cboStartAlbum->currentText(), "Alpha");
    EXPECT_EQ(Setting("LastAlbumID").toInt32(), alpha);
    EXPECT_EQ(window->cboStartPage->currentText(), "1");
    EXPECT_EQ(DefPage(alpha), 1);
    EXPECT_EQ(Status(), "");
}

TEST_F(SettingsWindowTest, StartPageChoiceIsWrittenAtOnceWithItsMessage)
{
    Open();
    // Index 1 is the second entry, page 2. The index counts from 0, the pages from 1.
    window->cboStartPage->setCurrentIndex(1);
    EXPECT_EQ(DefPage(beta), 2);
    EXPECT_EQ(window->lblEcho->text(), "Start Page read back from the database is:   2");
    EXPECT_EQ(Status(), "Start page has been changed");

    // Another album: its own pages and start page, the start album untouched.
    window->cboSourceAlbum->setCurrentIndex(window->cboSourceAlbum->findText("Gamma"));
    EXPECT_EQ(Items(*window->cboStartPage), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(window->lblOfPages->text(), " of 2 Pages");
    window->cboStartPage->setCurrentIndex(1);
    EXPECT_EQ(DefPage(gamma), 2);
    EXPECT_EQ(DefPage(beta), 2);
    // The source album box only picks the album whose pages are shown; the stored start album
    // stays Beta.
    EXPECT_EQ(Setting("LastAlbumID").toInt32(), beta);
}

TEST_F(SettingsWindowTest, FirstStartAlbumChoiceOfTheRunIsQuietLaterOnesAreAnnounced)
{
    Open();
    ChooseStartAlbum("Gamma");
    EXPECT_EQ(Setting("LastAlbumID").toInt32(), gamma);
    EXPECT_EQ(window->lblAlbumEcho->text(), "Start Album read back from the database is:   Gamma");
    // The choice is stored and echoed, yet the status stays empty: the first change counts as part
    // of loading. From the second change on, the message appears.
    EXPECT_EQ(Status(), "");
    ChooseStartAlbum("Alpha");
    EXPECT_EQ(Setting("LastAlbumID").toInt32(), alpha);
    EXPECT_EQ(Status(), "Start album has been changed");

    // The counts outlive the window: a later opening announces the first choice.
    window.reset();
    Open();
    EXPECT_EQ(Status(), "");
    ChooseStartAlbum("Beta");
    EXPECT_EQ(Status(), "Start album has been changed");
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(SettingsWindowTest, MarkingAnAlbumDeleted)
{
    struct Case {
        const char* mark;
        bool ok;
        const char* newStart;  // nullptr: nothing changes
    };
    // The cases share one database, so their order matters. Beta is cancelled and stays, Alpha is
    // deleted and then Gamma, each time leaving Beta as the new start album and, at the end, as
    // the only one.
    for (const Case& c : {Case{"Beta", false, nullptr}, Case{"Alpha", true, "Beta"}, Case{"Gamma", true, "Beta"}}) {
        SCOPED_TRACE(c.mark);
        Open();
        ChooseStartAlbum(c.mark);
        // The ID is taken from the list entry before the click, because a successful deletion
        // removes that entry.
        const int32_t marked = window->cboStartAlbum->currentData().toInt();
        answer = c.ok;
        questions.clear();
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Are you sure you want to mark this album as deleted?\r\n\r\nPress OK to Continue"
                                "\r\n\r\nPress Cancel to Abort");
        tblAlbumGoToID(marked);
        bool isNull = false;
        const std::string name = tblAlbumGetName(isNull);
        if (!c.newStart) {
            EXPECT_EQ(name, c.mark);
            EXPECT_FALSE(tblAlbumGetIsDeleted(isNull));
            continue;
        }
        EXPECT_TRUE(tblAlbumGetIsDeleted(isNull));
        // A deleted album keeps its old name at the end of a new one, as in "Deleted ...: Alpha".
        // The part between is not checked.
        EXPECT_TRUE(name.starts_with("Deleted ")) << name;
        EXPECT_TRUE(name.ends_with(std::string(": ") + c.mark)) << name;
        EXPECT_EQ(window->cboStartAlbum->currentText(), c.newStart);
        EXPECT_EQ(window->cboStartAlbum->findText(c.mark), -1);
        EXPECT_EQ(window->cboSourceAlbum->findText(c.mark), -1);
        tblUniqueInfoGoToID(1);
        EXPECT_EQ(window->cboStartAlbum->currentData().toInt(), Setting("LastAlbumID").toInt32());
        EXPECT_EQ(Status(), std::string(c.mark) + " has been marked as deleted");
        window.reset();
    }
    // Beta is now the only album left.
    Open();
    ASSERT_EQ(window->cboStartAlbum->count(), 1);
    questions.clear();
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    // The last album is refused before the question is asked, so the answer plays no part.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Status(), "You cannot delete the only Album left");
    EXPECT_EQ(window->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The count covers the whole test, so the single beep also shows that the three cases above
    // were silent.
    EXPECT_EQ(beeps, 1);
}

TEST_F(SettingsWindowTest, VirtualPrintResolution)
{
    // Missing: the main program's default is shown and nothing is written.
    Open();
    EXPECT_EQ(window->txtVirtualPrintDPI->text(), "150");
    EXPECT_TRUE(Setting("VirtualPrintDPI").isNull());
    window.reset();
    Open();
    EXPECT_TRUE(Setting("VirtualPrintDPI").isNull());

    struct Step {
        const char* typed;
        bool answer;
        const char* expectText;
        vldb::Value expectStored;
        const char* expectStatus;
    };
    // Each step starts from what the step before left. "abc" falls back to 300, "12.7" is cut to
    // 12, and 20000 lies above 10000 and is asked about: Cancel brings 12 back, OK stores it. A
    // value that is not accepted leaves the older status text standing.
    const Step steps[] = {
        // The first value the handler stores is not announced.
        {"300", true, "300", int32_t{300}, ""},
        {"abc", true, "300", int32_t{300}, ""},
        {"12.7", true, "12", int32_t{12}, "Virtual Print DPI changed to 12"},
        {"20000", false, "12", int32_t{12}, "Virtual Print DPI changed to 12"},
        {"20000", true, "20000", int32_t{20000}, "Virtual Print DPI changed to 20000"},
        {"99999999999", true, "20000", int32_t{20000}, "Virtual Print DPI changed to 20000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        answer = s.answer;
        questions.clear();
        // setText changes the whole text at once, so the handler sees "12.7" and not first "1",
        // "12" and "12.".
        window->txtVirtualPrintDPI->setText(s.typed);
        EXPECT_EQ(window->txtVirtualPrintDPI->text(), s.expectText);
        EXPECT_EQ(Setting("VirtualPrintDPI"), s.expectStored);
        EXPECT_EQ(Status(), s.expectStatus);
    }
    // questions is cleared in each step, so this is the last step alone: 99999999999 is asked
    // about once and answered OK, but is beyond a 32-bit integer and is not stored. Putting 20000
    // back into the box does not ask again.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "You are requesting more than 10000 dpi, are you sure about this?");

    // A stored resolution below 1 becomes 1 as the window opens.
    window.reset();
    tblUniqueInfoGoToID(1);
    tblUniqueInfoPutVirtualPrintDPI(0);
    Open();
    EXPECT_EQ(window->txtVirtualPrintDPI->text(), "1");
    EXPECT_EQ(Setting("VirtualPrintDPI").toInt32(), 1);
}

// The window manager's close of either question (the title bar's close, Alt+F4) is its Cancel.
TEST_F(SettingsWindowTest, AClosedQuestionIsCancel)
{
    // With the recording sink removed, the questions appear as real message boxes that can be
    // closed.
    SetQuestionSink({});
    ShowBoxesWhereUnseen(true);
    struct Case {
        const char* question;
        std::function<void()> ask;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"mark an album deleted",
         [&] {
             ChooseStartAlbum("Alpha");
             QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
         },
         [&] {
             tblAlbumGoToID(alpha);
             bool isNull = false;
             EXPECT_FALSE(tblAlbumGetIsDeleted(isNull));
             EXPECT_EQ(tblAlbumGetName(isNull), "Alpha");
         }},
        {"a resolution above 10000 dpi", [&] { window->txtVirtualPrintDPI->setText("20000"); },
         [&] {
             EXPECT_EQ(window->txtVirtualPrintDPI->text().toStdString(), "300");
             EXPECT_EQ(Setting("VirtualPrintDPI"), vldb::Value(int32_t{300}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Open();
        // This gives the second case a known value to fall back to: after the closed question,
        // both the box and the table must hold 300 again.
        window->txtVirtualPrintDPI->setText("300");
        // The closer must exist before the question is asked, since ask() does not return until
        // the box is closed.
        const ModalSteps closer({[](QWidget& box) { box.close(); }});
        c.ask();
        EXPECT_EQ(closer.Met(), std::vector<std::string>{"QMessageBox"});
        c.check();
        window.reset();
    }
    ShowBoxesWhereUnseen(false);
}

TEST_F(SettingsWindowTest, ForgettingPrinterInformationDeletesOnlyTheProgramFoldersSettingsFiles)
{
    tblUniqueInfoGoToID(1);
    tblUniqueInfoPutPrinterName("Laser");
    tblUniqueInfoPutSavePrnSettings(true);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder() + "/sub")));
    // A folder whose name fits the pattern must survive, as only files are to be deleted.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder() + "/VLP_folder.dat")));
    struct File {
        const char* name;
        bool deleted;
    };
    // The first three show that case is ignored in both prefix and extension. The others each miss
    // one condition: something between "VLP_" and ".dat", the extension, the start of the name,
    // the program folder itself, and the end of the name.
    const File files[] = {
        {"VLP_Laser Jet.dat", true}, {"vlp_ink.DAT", true}, {"VLP_x.Dat", true},     {"VLP_.dat", false},
        {"VLP_a.txt", false},        {"XVLP_a.dat", false}, {"sub/VLP_a.dat", false}, {"VLP_a.dat.bak", false},
    };
    for (const File& f : files)
        WriteBytes(Folder() + "/" + f.name, "settings");
    Open();
    QTest::mouseClick(window->cmdUnknown, Qt::LeftButton);
    for (const File& f : files)
        EXPECT_EQ(QFile::exists(QString::fromStdString(Folder() + "/" + f.name)), !f.deleted) << f.name;
    EXPECT_TRUE(QDir(QString::fromStdString(Folder() + "/VLP_folder.dat")).exists());
    EXPECT_EQ(Setting("PrinterName").toString(), "Unknown");
    EXPECT_FALSE(Setting("SavePrnSettings").toBool());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "All saved printer information has been discarded.");
}

} // namespace
