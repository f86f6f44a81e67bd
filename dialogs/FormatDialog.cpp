#include "dialogs/FormatDialog.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

#include "controls/PaintHost.h"
#include "database/tblCaptionStyle.h"
#include "dialogs/frmConfirm.h"
#include "frame/modCallStack.h"

FormatDialog::FormatDialog(const char* formName) : SkinnedDialog(Sense::Accepted), formName_(formName) {}

void FormatDialog::AddList(int32_t left, int32_t top)
{
    list_ = new QListWidget(&ButtonSurface());
    list_->setFont(QFont("Arial", 9));
    list_->setGeometry(left, top, 255, 89);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->installEventFilter(this);
    // The selected entry is the list's answer. Qt's view also moves its current entry
    // without selecting it (when it takes the focus), which is no choice of the user's.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_ && SelectedRow() >= 0)
            SelectionMoved();
    });
    FillList();
}

void FormatDialog::FillList()
{
    std::vector<ListItem> formats;
    tblCaptionStyleFillList(formats);
    // The list keeps its entries sorted by text itself, whatever order the rows come in:
    // letter case aside first, then by case, so that the order is the same every time.
    std::stable_sort(formats.begin(), formats.end(), [](const ListItem& a, const ListItem& b) {
        const QString qa = QString::fromStdString(a.name), qb = QString::fromStdString(b.name);
        const int folded = qa.compare(qb, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : qa < qb;
    });
    filling_ = true;
    list_->clear();
    for (const ListItem& f : formats) {
        auto* item = new QListWidgetItem(QString::fromStdString(f.name), list_);
        item->setData(Qt::UserRole, f.itemData);
    }
    list_->setCurrentRow(-1);
    filling_ = false;
}

void FormatDialog::Prepare()
{
    PlaceByToolWindow(51, 309);
    FillList();
}

int FormatDialog::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.front());
}

int32_t FormatDialog::SelectedID() const
{
    const int row = SelectedRow();
    return row >= 0 ? list_->item(row)->data(Qt::UserRole).toInt() : 0;
}

bool FormatDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void FormatDialog::DeleteSelected()
{
    Traced((formName_ + ".lbxFormats_KeyDown").c_str(), [&] {
        // The last format cannot be deleted.
        if (list_->count() < 2)
            return;
        if (!frmConfirm::ConfirmDeleteFormat())
            return;
        const int32_t id = SelectedID();
        if (id == 0)
            return;
        tblCaptionStyleDeleteByID(id);
        FillList();
        list_->setCurrentRow(0);
    });
}
