/*
 * Lets the user delete one page of an album, or selected elements of that page, and reloads the
 * lists from the database after each deletion. Choosing an album runs LoadSAAlbumPage, which
 * refills the page list and then calls cboSelectPage_Click to refill the element list. Album IDs,
 * page ordinals and element IDs travel as item data, so each handler reads the choice from the
 * widgets. loading_ keeps the album list's change signals from starting a second load inside the
 * first, and busy_ keeps the window open while a deletion runs.
 */
#include "utilities/frmRepairs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"
#include "utilities/ListsAndNames.h"
#include "utilities/PageRows.h"
#include "utilities/modVLUtilities.h"

namespace {

// No selection gives 0, which goes into the queries as it is; a caller that must tell it from a
// real entry tests currentIndex itself, as cboSelectPage_Click does.
int32_t ItemData(const QComboBox& box)
{
    return box.currentIndex() < 0 ? 0 : box.currentData().toInt();
}

// The page of the album at the ordinal: its ID, or 0.
int32_t PageAt(int32_t albumID, int32_t ordinal)
{
    // The order by ID makes the result repeatable when two pages of an album share an ordinal: the
    // page with the lowest ID is taken.
    vldb::Recordset rs = gDatabase.openRecordset("SELECT ID FROM tblPage WHERE AlbumID = ? AND Ordinal = ? ORDER BY ID",
                                                 {albumID, ordinal}, vldb::RecordsetType::Snapshot);
    return rs.eof() ? 0 : rs.field(0).toInt32();
}

}  // namespace

void LoadListBoxWithPEs(QListWidget& list, int32_t pageID, bool details)
{
    Traced("modVLUtilities.LoadListBoxWithPEs", [&] {
        list.clear();
        // ID as the second sort key fixes the order of elements with equal ZOrder.
        // cmdDeletePEs_Click passes the rows on in this same order.
        for (vldb::Recordset rs = gDatabase.openRecordset(
                 "SELECT ID, PageID, ZOrder, ElType FROM tblPageElement WHERE PageID = ? ORDER BY ZOrder, ID", {pageID},
                 vldb::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            const int32_t id = rs.field("ID").toInt32();
            const vldb::Value type = rs.field("ElType");
            // A null or text ElType is named as type 0 here, so a damaged row still gets an entry
            // and can be selected for deletion.
            const std::string text = details ? PEDetails(gDatabase, id, false)
                                             : ElTypeName(type.isNull() || type.kind() == vldb::Value::Kind::Text
                                                              ? 0
                                                              : type.toInt32());
            auto* item = new QListWidgetItem(QString::fromStdString(text));
            item->setData(Qt::UserRole, id);
            list.addItem(item);
        }
        // NoUpdate moves the focus without selecting. A plain setCurrentRow could mark the first
        // element, and the next press of the delete button would then include it.
        if (list.count() > 0)
            list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
    });
}

frmRepairs::frmRepairs()
    : ToolWindow("Velmora Delete Pages", ExplainTopic::Repairs, StatusBox::MultiLine, Pump::None)
{
    SetClientSizeTwips(7200, 6600);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 6120, 120, 960, 360);
    lblSourceAlbum = new QLabel("Source Album", this);
    PlaceTwips(*lblSourceAlbum, 120, 660, 1500, 255);
    cboSourceAlbum = new QComboBox(this);
    PlaceTwips(*cboSourceAlbum, 1680, 600, 5400, 330);
    lblSelectPage = new QLabel("Select a Page  (* is the Start Page)", this);
    PlaceTwips(*lblSelectPage, 120, 1140, 2700, 255);
    cboSelectPage = new QComboBox(this);
    PlaceTwips(*cboSelectPage, 2880, 1080, 900, 330);
    lblOfPages = new QLabel("of Pages ", this);
    PlaceTwips(*lblOfPages, 3840, 1140, 1200, 255);
    cmdDeletePage = new QPushButton("Delete Selected Page", this);
    PlaceTwips(*cmdDeletePage, 5040, 1080, 2040, 375);
    lstPageElements = new QListWidget(this);
    // In this mode a click toggles one row and leaves the others as they are, so several elements
    // can be marked without modifier keys.
    lstPageElements->setSelectionMode(QAbstractItemView::MultiSelection);
    PlaceTwips(*lstPageElements, 120, 1560, 6960, 2880);
    chkDetails = new QCheckBox("Show Details", this);
    PlaceTwips(*chkDetails, 120, 4560, 1700, 300);
    lblPageElements = new QLabel("Page Elements=", this);
    PlaceTwips(*lblPageElements, 1920, 4590, 1800, 255);
    cmdDeletePEs = new QPushButton("Delete Selected Page Elements", this);
    PlaceTwips(*cmdDeletePEs, 4320, 4530, 2760, 375);
    PlaceTwips(*txtOut, 120, 5040, 6960, 1440);
    for (QLabel* label : {lblSourceAlbum, lblSelectPage, lblOfPages, lblPageElements})
        label->setTextFormat(Qt::PlainText);

    // currentIndexChanged also fires when code changes the selection, so the handlers must cope
    // with being called in the middle of a load.
    connect(cboSourceAlbum, &QComboBox::currentIndexChanged, this, [this] { cboSourceAlbum_Click(); });
    connect(cboSelectPage, &QComboBox::currentIndexChanged, this, [this] { cboSelectPage_Click(); });
    connect(chkDetails, &QCheckBox::clicked, this, [this] { chkDetails_Click(); });
    connect(cmdDeletePage, &QPushButton::clicked, this, [this] { cmdDeletePage_Click(); });
    connect(cmdDeletePEs, &QPushButton::clicked, this, [this] { cmdDeletePEs_Click(); });

    Traced("frmRepairs.Form_Load", [&] {
        GoodNote(*this, "");
        loading_ = false;
        LoadSAAlbumPage(GetLastAlbumID(gDatabase));
    });
}

void frmRepairs::LoadSAAlbumPage(int32_t albumID)
{
    if (loading_)
        return;
    Traced("frmRepairs.LoadSAAlbumPage", [&] {
        loading_ = true;
        LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, albumID);
        // The album is read back from the list, so the page count and start page below belong to
        // the entry that is really selected, whatever ID was asked for.
        const int32_t album = ItemData(*cboSourceAlbum);
        vldb::Recordset a = gDatabase.openRecordset("SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", {album},
                                                    vldb::RecordsetType::Snapshot);
        const int32_t start = a.eof() || a.field(0).isNull() ? 0 : a.field(0).toInt32();
        const int32_t pages = gDatabase
                                  .openRecordset("SELECT ID FROM tblPage WHERE AlbumID = ?", {album},
                                                 vldb::RecordsetType::Snapshot)
                                  .recordCount();
        lblOfPages->setText(QString(" of %1 Pages").arg(pages));
        {
            // Filling the page list could fire its change signal several times and query the
            // elements each time. The signals are blocked for this block only, and the direct call
            // below then fills the element list once, even if the index ends where it was.
            const QSignalBlocker quiet(cboSelectPage);
            LoadCBOBoxWithPages(*cboSelectPage, pages, -start);
        }
        cboSelectPage_Click();
        loading_ = false;
    });
}

void frmRepairs::cboSourceAlbum_Click()
{
    LoadSAAlbumPage(ItemData(*cboSourceAlbum));
}

void frmRepairs::cboSelectPage_Click()
{
    Traced("frmRepairs.cboSelectPage_Click", [&] {
        const int32_t album = ItemData(*cboSourceAlbum);
        const int32_t ordinal = ItemData(*cboSelectPage);
        // A list with a single page disables the button, so the last page of an album can't be
        // deleted from here.
        cmdDeletePage->setEnabled(cboSelectPage->count() >= 2);
        const int32_t page = cboSelectPage->currentIndex() < 0 ? 0 : PageAt(album, ordinal);
        if (page == 0)
            lstPageElements->clear();
        else
            LoadListBoxWithPEs(*lstPageElements, page, chkDetails->isChecked());
        lblPageElements->setText(QString("Page Elements = %1").arg(lstPageElements->count()));
    });
}

void frmRepairs::chkDetails_Click()
{
    GoodNote(*this, "");
    cboSelectPage_Click();
}

void frmRepairs::EnableInputs(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{pbuExit, cmdDeletePage, cmdDeletePEs, lstPageElements,
                                                      cboSourceAlbum, cboSelectPage, chkDetails})
        w->setEnabled(enabled);
    busy_ = !enabled;
}

void frmRepairs::cmdDeletePage_Click()
{
    Traced("frmRepairs.cmdDeletePage_Click", [&] {
        GoodNote(*this, "");
        EnableInputs(false);
        const int32_t album = ItemData(*cboSourceAlbum);
        const int32_t ordinal = ItemData(*cboSelectPage);
        const int32_t deleted = DeletePageWithElements(*this, gDatabase, album, ordinal);
        // A negative result gets no message here. 0 is a success: the page had no elements and is
        // reported as deleted with 0 of them.
        if (deleted >= 0)
            GoodNote(*this, "Deleted page " + std::to_string(ordinal) + " with " + std::to_string(deleted) +
                                " Page Elements");
        // This comes before the reload because EnableInputs turns on the page delete button
        // whatever the page count. The reload ends in cboSelectPage_Click, which turns it off
        // again when one page is left.
        EnableInputs(true);
        LoadSAAlbumPage(album);
    });
}

void frmRepairs::cmdDeletePEs_Click()
{
    Traced("frmRepairs.cmdDeletePEs_Click", [&] {
        GoodNote(*this, "");
        EnableInputs(false);
        std::vector<int32_t> doomed, kept;
        // The list is split in two without changing the order. With elements 11, 12 and 13 listed
        // and 12 selected, doomed is {12} and kept is {11, 13}.
        for (int i = 0; i < lstPageElements->count(); ++i) {
            const QListWidgetItem* item = lstPageElements->item(i);
            (item->isSelected() ? doomed : kept).push_back(item->data(Qt::UserRole).toInt());
        }
        const int32_t deleted = doomed.empty() ? 0 : DeleteElements(*this, gDatabase, doomed, kept);
        if (deleted > 0)
            GoodNote(*this, std::to_string(deleted) + " Page Element(s) Deleted");
        EnableInputs(true);
        LoadSAAlbumPage(ItemData(*cboSourceAlbum));
    });
}
