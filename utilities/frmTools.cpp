/*
 * Copies a range of pages from one album to a place in the same or another album, once or
 * repeatedly. cmdCopy_Click disables the inputs and calls CopyOneRange for each repetition, which
 * checks the selections and leaves the copying of rows to CopyPagesToPlace. The album lists each
 * refill the page lists that depend on them, and loadingSource_ and loadingDestination_ shut out
 * the change signals raised during those refills. The repeat count is brought to a whole number of
 * at least 1 while it is typed, so the copy loop can read it straight from the box.
 */
#include "utilities/frmTools.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <climits>
#include <cmath>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"
#include "utilities/ListsAndNames.h"
#include "utilities/PageRows.h"
#include "utilities/modVLUtilities.h"
#include "platform/NumberText.h"

namespace {

// No selection gives 0, but in the insert list 0 is also a real choice, before page 1.
// CopyOneRange therefore tests the indexes of the lists it needs.
int32_t ItemData(const QComboBox& box)
{
    return box.currentIndex() < 0 ? 0 : box.currentData().toInt();
}

int32_t PageCount(int32_t albumID)
{
    // This is the number of page rows, not the highest ordinal, so a gap in the numbering makes it
    // smaller than the last page's number.
    return gDatabase.openRecordset("SELECT ID FROM tblPage WHERE AlbumID = ?", {albumID}, vldb::RecordsetType::Snapshot)
        .recordCount();
}

int32_t StartPage(int32_t albumID)
{
    vldb::Recordset rs = gDatabase.openRecordset("SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", {albumID},
                                                 vldb::RecordsetType::Snapshot);
    // An album without a row and one with a null start page both give 0.
    return rs.eof() || rs.field(0).isNull() ? 0 : rs.field(0).toInt32();
}

}  // namespace

frmTools::frmTools() : ToolWindow("Velmora Copy Pages", ExplainTopic::Tools, StatusBox::MultiLine, Pump::Counter)
{
    SetClientSizeTwips(7800, 5880);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 6720, 120, 960, 360);
    lblSourceAlbum = new QLabel("Source Album", this);
    PlaceTwips(*lblSourceAlbum, 120, 660, 1620, 255);
    cboSourceAlbum = new QComboBox(this);
    PlaceTwips(*cboSourceAlbum, 1800, 600, 5880, 330);
    lblSelectPages = new QLabel("Select the pages to copy", this);
    PlaceTwips(*lblSelectPages, 120, 1080, 2400, 255);
    lblFrom = new QLabel("from: ", this);
    PlaceTwips(*lblFrom, 120, 1440, 540, 255);
    cboFromPage = new QComboBox(this);
    PlaceTwips(*cboFromPage, 660, 1380, 900, 330);
    lblTo = new QLabel("to: ", this);
    PlaceTwips(*lblTo, 1680, 1440, 360, 255);
    cboToPage = new QComboBox(this);
    PlaceTwips(*cboToPage, 2040, 1380, 900, 330);
    lblTimes = new QLabel("Repeat the process this number of times:", this);
    PlaceTwips(*lblTimes, 3120, 1440, 3660, 255);
    txtTimes = new QLineEdit("1", this);
    PlaceTwips(*txtTimes, 6840, 1380, 840, 330);
    lblDestinationAlbum = new QLabel("Destination Album", this);
    PlaceTwips(*lblDestinationAlbum, 120, 2040, 1620, 255);
    cboDestinationAlbum = new QComboBox(this);
    PlaceTwips(*cboDestinationAlbum, 1800, 1980, 5880, 330);
    lblInsert = new QLabel("You can select the Page at which to insert the copied pages, 0 means insert before Page 1.  "
                           "Repeat copies go to the end automatically.",
                           this);
    lblInsert->setWordWrap(true);
    PlaceTwips(*lblInsert, 1800, 2460, 4800, 600);
    cboInsertPage = new QComboBox(this);
    PlaceTwips(*cboInsertPage, 6780, 2520, 900, 330);
    PlaceTwips(*lblPump, 120, 2520, 1200, 255);
    cmdCopy = new QPushButton("Press here to Copy the pages ", this);
    PlaceTwips(*cmdCopy, 4680, 3240, 3000, 375);
    PlaceTwips(*txtOut, 120, 3840, 7560, 1920);
    for (QLabel* label : {lblSourceAlbum, lblSelectPages, lblFrom, lblTo, lblTimes, lblDestinationAlbum, lblInsert})
        label->setTextFormat(Qt::PlainText);

    connect(cboSourceAlbum, &QComboBox::currentIndexChanged, this, [this] { cboSourceAlbum_Click(); });
    connect(cboDestinationAlbum, &QComboBox::currentIndexChanged, this, [this] { cboDestinationAlbum_Click(); });
    // activated fires only on a user's choice, unlike currentIndexChanged. Refilling the two page
    // lists one after the other therefore doesn't compare a new list with an old one.
    connect(cboFromPage, &QComboBox::activated, this, [this] { CheckPagePair(); });
    connect(cboToPage, &QComboBox::activated, this, [this] { CheckPagePair(); });
    connect(txtTimes, &QLineEdit::textChanged, this, [this] { txtTimes_Change(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });

    Traced("frmTools.Form_Load", [&] {
        GoodNote(*this, "");
        LoadSAAlbumAndPage(GetLastAlbumID(gDatabase));
        // The destination starts as the album the source list ended up with, so this must follow
        // the source load.
        LoadDAAlbumAndPage(ItemData(*cboSourceAlbum));
    });
}

void frmTools::LoadSAAlbumAndPage(int32_t albumID)
{
    if (loadingSource_)
        return;
    Traced("frmTools.LoadSAAlbumAndPage", [&] {
        loadingSource_ = true;
        LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, albumID);
        const int32_t album = ItemData(*cboSourceAlbum);
        const int32_t start = StartPage(album);
        const int32_t count = PageCount(album);
        // Both page lists are filled from the same count and start page. CheckPagePair relies on
        // this when it compares their indexes as if they were page positions.
        LoadCBOBoxWithPages(*cboToPage, count, start);
        LoadCBOBoxWithPages(*cboFromPage, count, start);
        loadingSource_ = false;
    });
}

void frmTools::LoadDAAlbumAndPage(int32_t albumID)
{
    if (loadingDestination_)
        return;
    Traced("frmTools.LoadDAAlbumAndPage", [&] {
        loadingDestination_ = true;
        LoadCboBoxWithAlbums(gDatabase, *cboDestinationAlbum, albumID);
        const int32_t count = PageCount(ItemData(*cboDestinationAlbum));
        LoadCboBoxWithPagesZero(*cboInsertPage, count, count);
        // The last entry is preselected, so the copies go after the existing pages unless the user
        // picks another place.
        cboInsertPage->setCurrentIndex(cboInsertPage->count() - 1);
        loadingDestination_ = false;
    });
}

void frmTools::CheckPagePair()
{
    // The start of the range gives way, not the end: with From at index 4 and To at index 2, both
    // end at 2 and one page is copied. Setting the index from code raises no activated signal, so
    // this doesn't call itself.
    if (cboFromPage->currentIndex() > cboToPage->currentIndex()) {
        cboFromPage->setCurrentIndex(cboToPage->currentIndex());
        GoodNote(*this, "Page Pair");
    }
}

void frmTools::cboSourceAlbum_Click()
{
    if (loadingSource_)
        return;
    GoodNote(*this, "");
    LoadSAAlbumAndPage(ItemData(*cboSourceAlbum));
    GoodNote(*this, "Source Album");
}

void frmTools::cboDestinationAlbum_Click()
{
    if (loadingDestination_)
        return;
    GoodNote(*this, "");
    LoadDAAlbumAndPage(ItemData(*cboDestinationAlbum));
}

void frmTools::txtTimes_Change()
{
    Traced("frmTools.txtTimes_Change", [&] {
        GoodNote(*this, "");
        const std::optional<double> number = ParseNumber(txtTimes->text());
        if (number) {
            // Rounds down and then drops the sign: 2.7 gives 2, -2.5 gives 3, and 0 is raised to 1
            // below.
            double times = std::fabs(std::floor(*number));
            if (times < 1)
                times = 1;
            if (times > kRepeatsWithoutAsking &&
                !AskOkCancel("", "You are requesting more than " + std::to_string(kRepeatsWithoutAsking) +
                                     " repeats, this could quickly fill up your database."))
                times = 1;
            // The cap must come before the number becomes text, because cmdCopy_Click hands the
            // loop counter to CopyOneRange as an int32_t.
            times = std::min(times, double(INT32_MAX));
            const QString text = QString::number(static_cast<qint64>(times));
            // Setting the text runs this handler again. The nested run finds the text already in
            // its final form and doesn't set it once more.
            if (txtTimes->text() != text)
                txtTimes->setText(text);
        } else if (txtTimes->text() != "1") {
            txtTimes->setText("1");
        }
        // With repeats the insert list is moved to its last entry and disabled, since CopyOneRange
        // reads it only for the first repetition. A count of 1 makes it available again.
        const bool repeated = txtTimes->text().toLongLong() > 1;
        cboInsertPage->setEnabled(!repeated);
        if (repeated)
            cboInsertPage->setCurrentIndex(cboInsertPage->count() - 1);
        GoodNote(*this, "Repeat Count");
    });
}

void frmTools::EnableInputs(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdCopy, cboSourceAlbum, cboFromPage, cboToPage, txtTimes,
                                                      cboDestinationAlbum, cboInsertPage, pbuExit})
        w->setEnabled(enabled);
    busy_ = !enabled;
}

bool frmTools::CopyOneRange(int32_t repetition)
{
    GoodNote(*this, "");
    CheckPagePair();
    // An album without pages leaves the page lists without a selection. Returning false ends the
    // repeat loop too, as later rounds would meet the same empty lists.
    if (cboFromPage->currentIndex() < 0 || cboToPage->currentIndex() < 0 || cboDestinationAlbum->currentIndex() < 0) {
        BadNote(*this, "There are no pages to copy.");
        return false;
    }
    const int32_t first = ItemData(*cboFromPage);
    const int32_t last = ItemData(*cboToPage);
    const int32_t source = ItemData(*cboSourceAlbum);
    const int32_t destination = ItemData(*cboDestinationAlbum);
    if (!IsDatabaseOpen(gDatabase)) {
        BadNote(*this, "Missing Source Object.");
        return true;
    }
    // Only the first round uses the chosen place. With three repeats, rounds 2 and 3 pass -1,
    // which can't be confused with 0, the place before page 1.
    const int32_t place = repetition == 1 ? ItemData(*cboInsertPage) : -1;
    int32_t errors = 0;
    // A negative result stops the whole run, and the summary below is written only for a round
    // that went through.
    if (CopyPagesToPlace(*this, gDatabase, source, destination, first, last, place, errors) < 0)
        return false;
    GoodNote(*this, "Copied page(s):\t" + std::to_string(first) + " to " + std::to_string(last) + "\nFrom:\t\t" +
                        cboSourceAlbum->currentText().toStdString() + "\nTo:\t\t" +
                        cboDestinationAlbum->currentText().toStdString());
    return true;
}

void frmTools::cmdCopy_Click()
{
    Traced("frmTools.cmdCopy_Click", [&] {
        BumpIt();
        // The inputs are disabled before events are first processed below, so the user can't
        // change the range or start a second copy while this one runs.
        EnableInputs(false);
        // Text that can't be read as a number gives 0 and is raised to 1, so at least one round
        // runs.
        const int64_t times = std::max<int64_t>(1, txtTimes->text().toLongLong());
        bool completed = true;
        for (int64_t i = 1; i <= times; ++i) {
            if (times > 1) {
                GoodNote(*this, "Repeat " + std::to_string(i) + " of " + std::to_string(times));
                // Lets the window paint the repeat line before the next copy occupies the thread.
                QCoreApplication::processEvents();
            }
            if (!CopyOneRange(static_cast<int32_t>(i))) {
                completed = false;
                break;
            }
            PauseForEvents();
        }
        PauseForEvents();
        EnableInputs(true);
        lblPump->hide();
        // A run that stopped keeps its red line in view.
        if (completed)
            cboDestinationAlbum_Click();
        else
            LoadDAAlbumAndPage(ItemData(*cboDestinationAlbum));
    });
}
