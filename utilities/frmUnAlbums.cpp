/*
 * Lists the albums marked deleted in the main database and clears the mark on those the user
 * selects. PrepareFromButtonBar shows the database path and fills the list; the button handler
 * then looks up the selected albums by the IDs kept in the list entries and counts the ones it
 * changed. It fills the list again at the end, so restored albums drop out of it.
 */
#include "utilities/frmUnAlbums.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "database/tblAlbum.h"
#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"
#include "utilities/modVLUtilities.h"

void LoadListBoxWithAlbums(vldb::Database& db, QListWidget& list, bool deleted)
{
    Traced("modVLUtilities.LoadListBoxWithAlbums", [&] {
        list.clear();
        const std::string sql = std::string("SELECT ID, Name, IsDeleted, DefPageNumber FROM tblAlbum WHERE IsDeleted = ") +
                                (deleted ? "True" : "False") + " ORDER BY Name";
        for (vldb::Recordset rs = db.openRecordset(sql, {}, vldb::RecordsetType::Snapshot); !rs.eof(); rs.moveNext()) {
            // An album whose name is null still gets an entry, with empty text, so it can be
            // selected too.
            auto* item = new QListWidgetItem(QString::fromStdString(rs.field("Name").isNull() ? std::string()
                                                                                                : rs.field("Name").toString()));
            // Names can be blank or repeated, so the button handler goes by this ID, not by the
            // text.
            item->setData(Qt::UserRole, rs.field("ID").toInt32());
            list.addItem(item);
        }
    });
}

frmUnAlbums::frmUnAlbums()
    : ToolWindow("Velmora UnDelete Albums", ExplainTopic::UnDelAlbum, StatusBox::MultiLine, Pump::None)
{
    SetClientSizeTwips(6000, 5160);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 4920, 120, 960, 360);
    Label5 = new QLabel("Source MDB file", this);
    PlaceTwips(*Label5, 120, 660, 1500, 255);
    txtSourceMDB = NewDisplayField(this);
    PlaceTwips(*txtSourceMDB, 1680, 600, 4200, 330);
    Label4 = new QLabel("Deleted Albums", this);
    PlaceTwips(*Label4, 120, 1080, 1500, 255);
    lstAlbums = new QListWidget(this);
    lstAlbums->setSelectionMode(QAbstractItemView::MultiSelection);
    PlaceTwips(*lstAlbums, 120, 1380, 5760, 2160);
    cmdUnDelete = new QPushButton("UnDelete Selected Albums", this);
    PlaceTwips(*cmdUnDelete, 3360, 3660, 2520, 375);
    PlaceTwips(*txtOut, 120, 4200, 5760, 840);
    connect(cmdUnDelete, &QPushButton::clicked, this, [this] { cmdUnDelete_Click(); });
    GoodNote(*this, "");
}

void frmUnAlbums::PrepareFromButtonBar()
{
    txtSourceMDB->setText(QString::fromStdString(gMainDBPath));
    LoadListBoxWithAlbums(gDatabase, *lstAlbums, true);
}

void frmUnAlbums::cmdUnDelete_Click()
{
    Traced("frmUnAlbums.cmdUnDelete_Click", [&] {
        GoodNote(*this, "");
        // Without the main database there is nothing to undelete and nothing is touched.
        if (!IsDatabaseOpen(gDatabase)) {
            BadNote(*this, "The main database is not open; nothing was undeleted.");
            return;
        }
        int32_t count = 0;
        for (int i = 0; i < lstAlbums->count(); ++i) {
            const QListWidgetItem* item = lstAlbums->item(i);
            if (!item->isSelected())
                continue;
            // The put is given no ID and relies on the find just before it, so the two must stay
            // together in this order. An album that is not found is not counted.
            if (tblAlbumFindByID(item->data(Qt::UserRole).toInt())) {
                tblAlbumPutIsDeleted(false);
                ++count;
            }
        }
        GoodNote(*this, (count ? std::to_string(count) : std::string("No")) + " Undeletion(s) made");
        // Refilling deletes the list's items, so it must wait until the loop over them has ended.
        LoadListBoxWithAlbums(gDatabase, *lstAlbums, true);
    });
}
