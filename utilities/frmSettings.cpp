/*
 * Shows stored settings and writes each change at once through the tblAlbum and tblUniqueInfo
 * functions. Those functions work on a current row, so every group of gets and puts here is
 * preceded by a call that moves to the row. The constructor connects the signals and then runs
 * Form_Load, whose selections pass through the same handlers as the user's and so fill the echo
 * labels. The source album list decides which album's start page is shown, while the start album
 * list is loaded separately. currentAlbum_ is shared by both, so a handler sets it again before
 * relying on it.
 */
#include "utilities/frmSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "database/tblUniqueInfo.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "utilities/ListsAndNames.h"
#include "utilities/modVLUtilities.h"
#include "platform/NumberText.h"

namespace fs = std::filesystem;

namespace {

// The main program prints at this resolution while none is stored.
constexpr int32_t kDefaultVirtualPrintDPI = 150;
// The limit itself passes without a question: 10000 is accepted, 10001 asks first.
constexpr int32_t kLargestPlainDPI = 10000;

// Each counter is tested before it is raised, so a handler sees the number of earlier runs. Runs
// that return early aren't counted, and gDPIChanges counts only those that stored a new value.
int32_t gStartAlbumClicks = 0;
int32_t gStartPageClicks = 0;
int32_t gDPIChanges = 0;

const char* const kPageEcho = "Start Page read back from the database is:   ";
const char* const kAlbumEcho = "Start Album read back from the database is:   ";

int32_t SelectedID(const QComboBox& box)
{
    return box.currentIndex() < 0 ? 0 : box.currentData().toInt();
}

// A saved printer-settings file of the main program: "VLP_", a printer's name, ".dat".
bool IsSavedPrinterFile(const std::string& name)
{
    const QString n = QString::fromStdString(name);
    // Prefix and ending take 8 characters together, so more than 8 demands at least one between
    // them. "vlp_A.DAT" has 9 and matches; "VLP_.dat" has 8 and doesn't.
    return n.size() > 8 && n.startsWith("VLP_", Qt::CaseInsensitive) && n.endsWith(".DAT", Qt::CaseInsensitive);
}

} // namespace

frmSettings::frmSettings()
    : ToolWindow("Velmora Settings", ExplainTopic::Settings, StatusBox::MultiLine, Pump::None)
{
    SetClientSizeTwips(6600, 6050);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 5610, 120, 870, 360);

    const auto label = [this](const char* text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        PlaceTwips(*l, left, top, width, 255);
        return l;
    };
    const auto combo = [this](const char* name, int left, int top, int width) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        PlaceTwips(*c, left, top, width, 315);
        return c;
    };
    label("You can change the Album Start Page here:", 120, 720, 3600);
    cboStartPage = combo("cboStartPage", 3780, 660, 900);
    lblOfPages = label("of Pages ", 4780, 720, 1700);
    lblEcho = label(kPageEcho, 120, 1080, 6360);
    label("This Album is affected by the change", 120, 1440, 6360);
    cboSourceAlbum = combo("cboSourceAlbum", 120, 1700, 6360);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PlaceTwips(*line, 120, 2160, 6360, 30);

    label("You can change the Start Album here", 120, 2300, 6360);
    cboStartAlbum = combo("cboStartAlbum", 120, 2560, 6360);
    cmdDelete = new QPushButton("Mark this Album as Deleted", this);
    PlaceTwips(*cmdDelete, 120, 2980, 3000, 360);
    lblAlbumEcho = label(kAlbumEcho, 120, 3420, 6360);

    auto* line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    PlaceTwips(*line2, 120, 3780, 6360, 30);

    label("You can change the Virtual Print Resolution here:", 120, 3960, 3900);
    txtVirtualPrintDPI = new QLineEdit(this);
    txtVirtualPrintDPI->setObjectName("txtVirtualPrintDPI");
    PlaceTwips(*txtVirtualPrintDPI, 4080, 3900, 1000, 315);
    label("dots per inch", 5180, 3960, 1300);
    label("You can get rid of a bad printer setting with this :", 120, 4500, 3600);
    cmdUnknown = new QPushButton("Forget Saved Printer Information", this);
    PlaceTwips(*cmdUnknown, 3780, 4440, 2700, 360);
    PlaceTwips(*txtOut, 120, 4980, 6360, 950);

    // The connections are made after all widgets exist, because a handler touches more than its
    // own control: cboStartPage_Click, for example, reads cboSourceAlbum and writes lblEcho.
    connect(cboSourceAlbum, &QComboBox::currentIndexChanged, this, [this] { cboSourceAlbum_Click(); });
    connect(cboStartPage, &QComboBox::currentIndexChanged, this, [this] { cboStartPage_Click(); });
    connect(cboStartAlbum, &QComboBox::currentIndexChanged, this, [this] { cboStartAlbum_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdUnknown, &QPushButton::clicked, this, [this] { cmdUnknown_Click(); });
    connect(txtVirtualPrintDPI, &QLineEdit::textChanged, this, [this] { txtVirtualPrintDPI_Change(); });

    Form_Load();
}

void frmSettings::ResetCallCounts()
{
    gStartAlbumClicks = 0;
    gStartPageClicks = 0;
    gDPIChanges = 0;
}

std::string frmSettings::AlbumName(int32_t albumID)
{
    if (!tblAlbumFindByID(albumID))
        return {};
    bool isNull = false;
    return tblAlbumGetName(isNull);
}

void frmSettings::Form_Load()
{
    Traced("frmSettings.Form_Load", [&] {
        GoodNote(*this, "");
        loadingSourceAlbum_ = false;
        loadingStartAlbum_ = false;
        bool isNull = false;
        tblUniqueInfoGoToID(1);
        currentAlbum_ = tblUniqueInfoGetLastAlbumID(isNull);
        LoadSAAlbumAndPage(currentAlbum_);
        // currentAlbum_ now holds what the source list really selected, which LoadSAAlbumAndPage
        // stored there, so both lists are asked for the same album.
        LoadStAlbum(currentAlbum_);

        // A missing resolution shows the main program's default and stays missing until the
        // user changes it; a stored one below 1 is corrected by the change handler.
        tblUniqueInfoGoToID(1);
        const int32_t stored = tblUniqueInfoGetVirtualPrintDPI(isNull);
        // lastDPI_ is set before the text because setText runs the change handler. With nothing
        // stored both are 150, the handler sees no difference and writes nothing.
        lastDPI_ = isNull ? kDefaultVirtualPrintDPI : stored;
        txtVirtualPrintDPI->setText(QString::number(lastDPI_));
        // The handler may have changed the text, so the value is taken from the box again. A
        // stored 0, for example, is shown as 1 and written back as 1.
        lastDPI_ = txtVirtualPrintDPI->text().toInt();
    });
}

void frmSettings::LoadSAAlbumAndPage(int32_t albumID)
{
    Traced("frmSettings.LoadSAAlbumAndPage", [&] {
        if (loadingSourceAlbum_)
            return;
        // From here until the flag is cleared, a change signal from cboSourceAlbum that leads back
        // into this method returns at the test above. Without it, refilling the list could start
        // another refill of the same list.
        loadingSourceAlbum_ = true;
        LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, albumID);
        currentAlbum_ = SelectedID(*cboSourceAlbum);
        int32_t startPage = 0;
        int32_t pageCount = 0;
        if (cboSourceAlbum->currentIndex() >= 0) {
            tblAlbumGoToID(currentAlbum_);
            bool isNull = false;
            // The start page must be read before cboStartPage is filled: filling can run
            // cboStartPage_Click, which writes the selected entry to this very field.
            startPage = tblAlbumGetDefPageNumber(isNull);
            std::vector<int32_t> ids;
            pageCount = tblPageFillArray(ids, currentAlbum_);
        }
        lblOfPages->setText(" of " + QString::number(pageCount) + " Pages");
        LoadCBOBoxWithPages(*cboStartPage, pageCount, startPage);
        loadingSourceAlbum_ = false;
    });
}

void frmSettings::LoadStAlbum(int32_t albumID)
{
    Traced("frmSettings.LoadStAlbum", [&] {
        if (loadingStartAlbum_)
            return;
        loadingStartAlbum_ = true;
        LoadCboBoxWithAlbums(gDatabase, *cboStartAlbum, albumID);
        // Taken from the list and not from the argument, so it names the entry that is selected
        // after the load.
        currentAlbum_ = SelectedID(*cboStartAlbum);
        loadingStartAlbum_ = false;
    });
}

void frmSettings::cboSourceAlbum_Click()
{
    // Clearing the list during a reload can raise the signal with no entry selected, and there is
    // then no album to load.
    if (cboSourceAlbum->currentIndex() < 0)
        return;
    GoodNote(*this, "");
    LoadSAAlbumAndPage(SelectedID(*cboSourceAlbum));
}

void frmSettings::cboStartPage_Click()
{
    Traced("frmSettings.cboStartPage_Click", [&] {
        if (cboStartPage->currentIndex() < 0 || cboSourceAlbum->currentIndex() < 0)
            return;
        GoodNote(*this, "");
        currentAlbum_ = SelectedID(*cboSourceAlbum);
        tblAlbumGoToID(currentAlbum_);
        bool isNull = false;
        // The old value has to be fetched before the put, since the message below depends on
        // comparing it with the value read back. Selecting the page that is already stored writes
        // it again but reports nothing.
        const int32_t old = tblAlbumGetDefPageNumber(isNull);
        tblAlbumPutDefPageNumber(SelectedID(*cboStartPage));
        const int32_t readBack = tblAlbumGetDefPageNumber(isNull);
        lblEcho->setText(kPageEcho + QString::number(readBack));
        // The first counted run stays silent even if it changes the value. If it goes from 3 to 5
        // nothing is said; a second one from 5 to 3 is reported.
        if (gStartPageClicks > 0 && readBack != old)
            GoodNote(*this, "Start page has been changed");
        ++gStartPageClicks;
    });
}

void frmSettings::cboStartAlbum_Click()
{
    Traced("frmSettings.cboStartAlbum_Click", [&] {
        if (cboStartAlbum->currentIndex() < 0)
            return;
        GoodNote(*this, "");
        bool isNull = false;
        tblUniqueInfoGoToID(1);
        currentAlbum_ = tblUniqueInfoGetLastAlbumID(isNull);
        // The choice is kept in a local because LoadStAlbum rebuilds the list it comes from.
        const int32_t chosen = SelectedID(*cboStartAlbum);
        LoadStAlbum(chosen);
        tblUniqueInfoGoToID(1);
        // Written after the reload, as selections made during it can run this handler again and
        // write their own entry. The later put makes the chosen album the value that stays.
        tblUniqueInfoPutLastAlbumID(chosen);
        const int32_t readBack = tblUniqueInfoGetLastAlbumID(isNull);
        lblAlbumEcho->setText(kAlbumEcho + QString::fromStdString(AlbumName(readBack)));
        if (gStartAlbumClicks > 1 && currentAlbum_ != readBack && cboStartAlbum->count() > 1)
            GoodNote(*this, "Start album has been changed");
        ++gStartAlbumClicks;
    });
}

void frmSettings::cmdDelete_Click()
{
    Traced("frmSettings.cmdDelete_Click", [&] {
        GoodNote(*this, "");
        // At least two entries are needed, also because the choice of a new start album below
        // takes a neighbour of the selected one.
        if (cboStartAlbum->count() < 2) {
            BadNote(*this, "You cannot delete the only Album left");
            return;
        }
        if (!AskOkCancel(kUtilitiesTitle, "Are you sure you want to mark this album as deleted?\r\n\r\n"
                                          "Press OK to Continue\r\n\r\nPress Cancel to Abort"))
            return;
        const int index = cboStartAlbum->currentIndex();
        const int32_t chosen = SelectedID(*cboStartAlbum);
        // The entry before the marked album becomes the start album, or the second entry when the
        // first is marked. In a list of three, index 2 gives entry 1, and index 0 gives entry 1 as
        // well. The ID must be read before the list is rebuilt.
        const int32_t newStart = cboStartAlbum->itemData(index > 0 ? index - 1 : 1).toInt();
        std::string marked;
        // If the album's row is gone, nothing is written and marked stays empty, so no message is
        // shown, but the lists are still reloaded.
        if (tblAlbumFindByID(chosen)) {
            bool isNull = false;
            const std::string oldName = tblAlbumGetName(isNull);
            // The album's row stays in the table: it is flagged and renamed, and this method
            // removes no pages.
            tblAlbumPutIsDeleted(true);
            tblAlbumPutName(DeletedName(oldName));
            marked = oldName + " has been marked as deleted";
            tblUniqueInfoGoToID(1);
            tblUniqueInfoPutLastAlbumID(newStart);
            lblAlbumEcho->setText(kAlbumEcho + QString::fromStdString(AlbumName(newStart)));
        }
        LoadStAlbum(newStart);
        // Called directly because the source list's selection hasn't changed and would raise no
        // signal; it rebuilds that list so the new name and flag are taken into account.
        cboSourceAlbum_Click();
        // Shown last: reloading the lists clears the status line.
        if (!marked.empty())
            GoodNote(*this, marked);
    });
}

void frmSettings::cmdUnknown_Click()
{
    Traced("frmSettings.cmdUnknown_Click", [&] {
        GoodNote(*this, "");
        tblUniqueInfoGoToID(1);
        tblUniqueInfoPutPrinterName("Unknown");
        tblUniqueInfoPutSavePrnSettings(false);
        // Only the program folder's own files; nothing below it or elsewhere.
        std::vector<fs::path> doomed;
        std::error_code ec;
        // Files are collected first and deleted afterwards, because changing a folder during
        // iteration leaves open what the iterator still returns. The error_code forms end the loop
        // on an unreadable folder instead of throwing.
        for (fs::directory_iterator it(ProgramFolder(), ec), end; !ec && it != end; it.increment(ec)) {
            // A separate error variable keeps a failed type query on one entry from ending the
            // whole loop through ec.
            std::error_code typeError;
            if (!it->is_directory(typeError) && IsSavedPrinterFile(it->path().filename().string()))
                doomed.push_back(it->path());
        }
        for (const fs::path& file : doomed)
            KillFileSafe(file.string());
        ShowMessageBox(kUtilitiesTitle, "All saved printer information has been discarded.");
    });
}

void frmSettings::txtVirtualPrintDPI_Change()
{
    Traced("frmSettings.txtVirtualPrintDPI_Change", [&] {
        const std::optional<double> number = ParseNumber(txtVirtualPrintDPI->text());
        const double value = number.value_or(0.0);
        // A number the database cannot hold is refused like text.
        const bool numeric =
            number && std::fabs(value) <= static_cast<double>(std::numeric_limits<int32_t>::max());
        if (numeric) {
            // floor rounds towards minus infinity before the sign is dropped: 300.7 becomes 300,
            // -2.5 becomes 3, and 0.4 becomes 0 and is then raised to 1.
            int64_t dpi = static_cast<int64_t>(std::fabs(std::floor(value)));
            if (dpi < 1)
                dpi = 1;
            // A changed text runs this handler again from inside setText. The inner run finds the
            // text already in whole-number form, and QLineEdit raises no signal for an equal text,
            // so the recursion ends there.
            txtVirtualPrintDPI->setText(QString::number(dpi));
            if (dpi > kLargestPlainDPI &&
                !AskOkCancel(kUtilitiesTitle, "You are requesting more than " + std::to_string(kLargestPlainDPI) +
                                                  " dpi, are you sure about this?"))
                txtVirtualPrintDPI->setText(QString::number(lastDPI_));
        } else {
            txtVirtualPrintDPI->setText(QString::number(lastDPI_));
        }
        bool inBox = false;
        const int32_t now = txtVirtualPrintDPI->text().toInt(&inBox);
        // After a nested run has stored the value, lastDPI_ already equals it and the outer run
        // skips the write. For 300.7 the inner run stores 300 and the outer one does nothing.
        if (inBox && now != lastDPI_) {
            lastDPI_ = now;
            tblUniqueInfoGoToID(1);
            tblUniqueInfoPutVirtualPrintDPI(now);
            if (gDPIChanges > 0)
                GoodNote(*this, "Virtual Print DPI changed to " + std::to_string(now));
            ++gDPIChanges;
        }
    });
}
