/*
 * Runs the album panel: a sorted list of albums, the notes of the selected one, and the name, page
 * count, background colour and annotation boxes of the open one. The selected album (selected_)
 * and the open album (gCurrentAlbum) may differ; when their IDs match, SetSelectedAlbum makes both
 * the same object. Typed notes wait in the box under notesChanged_ until MaybeSaveNotes hands them
 * to selected_, so the push button handlers call it before anything can change the selection.
 * Creating, renaming and deleting refill the list silently through FillList and then select a row,
 * which brings selected_ and the notes up to date.
 */
#include "tools/ctlAlbumTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlPushButton.h"
#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "model/AlbumTransaction.h"
#include "model/clsAlbum.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"

namespace {

// The album's ID travels with its item, because sorting moves rows and a row number therefore does
// not identify an album.
constexpr int kAlbumIDRole = Qt::UserRole;

// Album names in the list's order: by name, capitals or not.
class AlbumItem : public QListWidgetItem {
public:
    AlbumItem(const std::string& name, int32_t id) : QListWidgetItem(QString::fromStdString(name))
    {
        setData(kAlbumIDRole, id);
    }
    // The sorted list places its items by this operator: "alps" comes before "Beach", though a
    // plain character comparison would put the capital first.
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

using PushRow = PanelButtonRow<ctlAlbumTool>;

// The second button's 108 is the list's right edge, 16 + 180 = 196, less 88, which lines it up
// with AlbumDelete below it.
const PushRow kListButtons[] = {
    {"AlbumNew", 252, 16, "Create a new album", &ctlAlbumTool::pbuCreate_Click},
    {"AlbumOpen", 252, 16 + 180 - 88, "Open the album selected above", &ctlAlbumTool::pbuOpen_Click},
    {"AlbumRename", 280, 16, "Rename the album selected above", &ctlAlbumTool::pbuReName_Click},
    {"AlbumDelete", 280, 108, "Delete the album selected above", &ctlAlbumTool::pbuDelete_Click},
};
const PushRow kSummaryButton[] = {
    {"AlbumContents", 499, 156, "Show a summary of the current album's contents", &ctlAlbumTool::pbuSummary_Click},
};

}  // namespace

// Cuts whole words from the end first, then single characters. "Summer Holiday Italy" becomes
// "Summer Holiday...", then "Summer...", then "Summe...", until it fits or only "..." is left. A
// name of three characters or fewer is returned as it is, even when too wide.
std::string FitAlbumName(const std::string& name, int32_t maxWidth,
                         const std::function<int32_t(const std::string&)>& textWidth)
{
    QString shown = QString::fromStdString(name);
    while (textWidth(shown.toStdString()) > maxWidth && shown.size() > 3) {
        // Each cut here removes a space, so the loop ends even when a pass makes the text longer,
        // as "New York X" to "New York..." does.
        const qsizetype space = shown.lastIndexOf(' ');
        if (space >= 0)
            shown = shown.left(space) + "...";
        else
            shown = shown.left(std::max<qsizetype>(0, shown.size() - 4)) + "...";
    }
    return shown.toStdString();
}

std::string PageCountText(int32_t count)
{
    // 1 gives "(1 page)"; 0 and 2 give "(0 pages)" and "(2 pages)".
    return "(" + std::to_string(count) + (count == 1 ? " page)" : " pages)");
}

ctlAlbumTool::ctlAlbumTool(QWidget* parent)
    : ToolPanel("psfrmAlbumTool", "Album", "Album Tab", parent), lbxAlbums_(new QListWidget(this)),
      txtNotes_(new QPlainTextEdit(this)), cpbucBackGround_(new ctlPushButtonColor(this)),
      chkPageOfPage_(new QCheckBox(this)), chkPrinter_(new QCheckBox(this)), chkDate_(new QCheckBox(this)),
      chkTitle_(new QCheckBox(this))
{
    lbxAlbums_->setObjectName("lbxAlbums");
    txtNotes_->setObjectName("txtNotes");
    cpbucBackGround_->setObjectName("cpbucBackGround");
    chkPageOfPage_->setObjectName("chkPageOfPage");
    chkPrinter_->setObjectName("chkPrinter");
    chkDate_->setObjectName("chkDate");
    chkTitle_->setObjectName("chkTitle");
}

ctlAlbumTool::~ctlAlbumTool() = default;

clsPushButton& ctlAlbumTool::DeleteButton() const
{
    // The key has to match the name in kListButtons, and the buttons exist only once
    // PseudoFormLoad has made them.
    return *buttons_.at("AlbumDelete");
}

// Builds the layout, connects the signals, and only then fills the list and shows the open album,
// so the first selection already runs through ListClick. gCurrentAlbum has to be set before the
// call, and a second call would connect every signal twice.
void ctlAlbumTool::PseudoFormLoad()
{
    Traced("psfrmAlbumTool.PseudoFormLoad", [&] {
        notesChanged_ = false;
        LoadFrame();

        const QFont arial("Liberation Sans", 9);
        lbxAlbums_->setFont(arial);
        lbxAlbums_->setGeometry(16, 62, 180, 182);
        lbxAlbums_->setSortingEnabled(true);
        // A row of -1 means that no row is current, which leaves the selected album as it is.
        connect(lbxAlbums_, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                ListClick();
        });
        // ListClick first makes sure that selected_ is the album of the clicked row, since
        // pbuOpen_Click opens selected_ and does not look at the list.
        connect(lbxAlbums_, &QListWidget::itemDoubleClicked, this, [this] {
            ListClick();
            pbuOpen_Click();
        });
        txtNotes_->setFont(arial);
        txtNotes_->setGeometry(width() - 196, 62, 180, 243);
        txtNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtNotes_->setToolTip("Notes about the selected Album can be entered here");
        connect(txtNotes_, &QPlainTextEdit::textChanged, this, [this] { notesChanged_ = true; });
        txtNotes_->installEventFilter(this);
        // Saves the notes when the focus leaves the panel altogether; now is null when no widget
        // of the program takes it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
                MaybeSaveNotes();
        });

        RowButtons(this, &ctlAlbumTool::MakePushButton, kListButtons, buttons_);

        contentWidth_ = width() - 32;
        // The box ends at 62 + 243 = 305, which puts the prompt at 321, the name at 341 and the
        // page count at 365.
        const int notesBottom = txtNotes_->y() + txtNotes_->height();
        lblAlbumPrompt_ = MakeLabel("Current Album:", 16, notesBottom + 16);
        lblName_ = MakeLabel("", 16, lblAlbumPrompt_->y() + 20);
        lblName_->setFont(QFont("Liberation Sans", 10, QFont::Bold));
        // MakeLabel sized the label for an empty text, so it needs the full content width before a
        // name can show.
        lblName_->resize(contentWidth_, 20);
        lblPageCount_ = MakeLabel("", 16, lblName_->y() + 24);
        lblPageCount_->resize(contentWidth_, 18);

        cpbucBackGround_->ButtonSetup(387, 205, "AlbumBGColor", "png", ColourValue(255, 255, 255), 8, 8, 34, 19,
                                      true);
        connect(cpbucBackGround_, &ctlButtonBase::Click, this, [this] { cpbucBackGround_Click(); });
        HandFocusToTitleBar(cpbucBackGround_);
        QLabel* colourPrompt = MakeLabel("Album Background Color:", 0, 395);
        // The prompt's width is known only after MakeLabel has measured it; it then ends 3 pixels
        // left of the colour button.
        colourPrompt->move(cpbucBackGround_->x() - 3 - colourPrompt->width(), 395);

        int top = 431;
        QLabel* firstLabel = nullptr;
        const struct {
            QCheckBox* box;
            const char* text;
        } rows[] = {{chkPageOfPage_, "Page x of y"},
                    {chkPrinter_, "Printer details"},
                    {chkDate_, "Date"},
                    {chkTitle_, "Album Title"}};
        for (const auto& row : rows) {
            row.box->adjustSize();
            row.box->move(200, top);
            // Later labels take the first one's left edge, which keeps the texts in one column.
            // With boxes 15 pixels high the rows start at 431, 447, 463 and 479.
            QLabel* label = MakeLabel(row.text, firstLabel ? firstLabel->x() : 200 + row.box->width() + 5, top);
            if (!firstLabel)
                firstLabel = label;
            // The handler outlives the local rows array, so it captures a copy of the pointer.
            QCheckBox* box = row.box;
            connect(box, &QCheckBox::clicked, this, [this, box] { CheckBoxClick(box); });
            top += row.box->height() + 1;
        }
        QLabel* annotate = MakeLabel("Annotate:", 0, 431);
        annotate->move(chkPageOfPage_->x() - 4 - annotate->width(), 431);

        RowButtons(this, &ctlAlbumTool::MakePushButton, kSummaryButton, buttons_);

        FillList();
        SelectAlbumByID(gCurrentAlbum->ID());
        // The last album cannot be deleted; pbuDelete_Click relies on this when it takes the first
        // row after a deletion.
        DeleteButton().SetEnabled(lbxAlbums_->count() > 1);
        DisplayCurrentAlbum();
    });
}

void ctlAlbumTool::NotifyAlbumChange()
{
    Traced("psfrmAlbumTool.NotifyAlbumChange", [&] { DisplayCurrentAlbum(); });
}

void ctlAlbumTool::FocusToList()
{
    lbxAlbums_->setFocus(Qt::OtherFocusReason);
}

void ctlAlbumTool::FillList()
{
    std::vector<ListItem> albums;
    tblAlbumFillList(albums);
    // Clearing and filling would otherwise report row changes and run ListClick halfway through.
    // selected_ therefore keeps the earlier album until the caller selects one.
    const QSignalBlocker quiet(lbxAlbums_);
    lbxAlbums_->clear();
    for (const ListItem& album : albums)
        lbxAlbums_->addItem(new AlbumItem(album.name, album.itemData));
    lbxAlbums_->setCurrentRow(-1);
}

void ctlAlbumTool::ListClick()
{
    QListWidgetItem* item = lbxAlbums_->currentItem();
    if (!item)
        return;
    lbxAlbums_->setToolTip(item->text().toHtmlEscaped());
    if (!displaying_)
        SetSelectedAlbum(item->data(kAlbumIDRole).toInt());
}

void ctlAlbumTool::SetSelectedAlbum(int32_t albumID)
{
    Traced("psfrmAlbumTool.SetSelectedAlbum", [&] {
        // Has to come before selected_ changes, or the typed notes would go to the newly selected
        // album.
        MaybeSaveNotes();
        selected_.reset();
        if (gCurrentAlbum && albumID == gCurrentAlbum->ID()) {
            // Sharing the open album's object lets a change made through either pointer show in
            // both; another album gets an object of its own.
            selected_ = gCurrentAlbum;
        } else {
            selected_ = std::make_shared<clsAlbum>();
            selected_->LoadLite(albumID);
        }
        txtNotes_->setPlainText(QString::fromStdString(selected_->Notes()));
        // setPlainText fires textChanged, which sets the flag, so it is cleared afterwards;
        // otherwise merely selecting an album would count as an edit.
        notesChanged_ = false;
    });
}

void ctlAlbumTool::SelectAlbumByID(int32_t albumID)
{
    Traced("psfrmAlbumTool.SelectAlbumByID", [&] {
        for (int row = 0; row < lbxAlbums_->count(); ++row) {
            if (lbxAlbums_->item(row)->data(kAlbumIDRole).toInt() == albumID) {
                // Setting the row that is already current sends no signal, so ListClick is called
                // directly to reload the album and its notes.
                if (lbxAlbums_->currentRow() == row)
                    ListClick();
                else
                    lbxAlbums_->setCurrentRow(row);
                return;
            }
        }
        // Reached only when no row has the ID; the selection stays as it was.
        ErrorHandler(-1, "AlbumID " + std::to_string(albumID) + " not found", "psfrmAlbumTool.SelectAlbumByID");
    });
}

void ctlAlbumTool::MaybeSaveNotes()
{
    Traced("psfrmAlbumTool.MaybeSaveNotes", [&] {
        // Without a selected album the flag stays set. After a save it is cleared, so the several
        // calls made around one action write the notes once.
        if (notesChanged_ && selected_) {
            selected_->Notes(txtNotes_->toPlainText().toStdString());
            notesChanged_ = false;
        }
    });
}

void ctlAlbumTool::DisplayCurrentAlbum()
{
    Traced("psfrmAlbumTool.DisplayCurrentAlbum", [&] {
        // While this is set, CheckBoxClick and ListClick do not write to an album or change the
        // selection.
        displaying_ = true;
        // Measured in the name label's own bold font, because a width taken in another font would
        // cut the name at the wrong place.
        const QFontMetrics metrics(lblName_->font());
        lblName_->setText(QString::fromStdString(
            FitAlbumName(gCurrentAlbum->Name(), contentWidth_, [&metrics](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text));
            })));
        lblPageCount_->setText(QString::fromStdString(PageCountText(gCurrentAlbum->PageCount())));
        cpbucBackGround_->SetSwatchColor(
            ColourValue(gCurrentAlbum->DefBgRed(), gCurrentAlbum->DefBgGreen(), gCurrentAlbum->DefBgBlue()));
        chkDate_->setChecked(gCurrentAlbum->AnnoteWithDate());
        chkPageOfPage_->setChecked(gCurrentAlbum->PageOfPage());
        chkPrinter_->setChecked(gCurrentAlbum->PrinterDetails());
        chkTitle_->setChecked(gCurrentAlbum->AnnoteWithAlbumTitle());
        displaying_ = false;
    });
}

void ctlAlbumTool::pbuCreate_Click()
{
    Command("pbuCreate_Click", [&] {
        MaybeSaveNotes();
        const std::optional<NewAlbumAnswer> answer = GetToolDialogs().addAlbum();
        if (!answer)
            return;
        // An answer of 0 becomes 1 page and 500 becomes 128.
        const int32_t pages = std::clamp(answer->pages, 1, 128);
        int32_t newID = 0;
        {
            // The album and its pages, numbered from 1, belong to one change; if a step throws,
            // Commit is not reached. The block closes before the list is read again.
            AlbumTransaction change;
            newID = tblAlbumCreate(answer->name);
            for (int32_t ordinal = 1; ordinal <= pages; ++ordinal)
                tblPageCreate(newID, ordinal, gUniqueInfo.DefPortrait());
            change.Commit();
        }
        FillList();
        SelectAlbumByID(newID);
        // Runs as a command within this one, so a page redraw it asks for waits until
        // pbuCreate_Click ends.
        pbuOpen_Click();
        DeleteButton().SetEnabled(true);
    });
}

void ctlAlbumTool::pbuOpen_Click()
{
    Command("pbuOpen_Click", [&] {
        MaybeSaveNotes();
        if (!selected_)
            return;
        const int32_t id = selected_->ID();
        if (id != gCurrentAlbum->ID()) {
            GetPictureWindow().switchToAlbum(id);
            // Selecting again after the switch replaces the separately loaded object with the open
            // album's own.
            SetSelectedAlbum(id);
            DisplayCurrentAlbum();
        } else {
            ShowMessageBox("Velmora Explanation", "This Album is already open.");
        }
    });
}

void ctlAlbumTool::pbuReName_Click()
{
    Command("pbuReName_Click", [&] {
        MaybeSaveNotes();
        if (!selected_)
            return;
        const std::optional<std::string> name = GetToolDialogs().albumName(selected_->Name());
        if (!name || *name == selected_->Name())
            return;
        selected_->Name(*name);
        // Kept in a variable because the selection below may replace selected_. The list is
        // refilled since a new name can sort to another row.
        const int32_t id = selected_->ID();
        FillList();
        SelectAlbumByID(id);
        if (id == gCurrentAlbum->ID()) {
            GetPictureWindow().refreshName();
            DisplayCurrentAlbum();
        }
    });
}

void ctlAlbumTool::pbuDelete_Click()
{
    Command("pbuDelete_Click", [&] {
        MaybeSaveNotes();
        if (!selected_ || !GetToolDialogs().confirmDeleteAlbum(selected_->Name()))
            return;
        // Asked before the refill and the new selection, after which selected_ is a different
        // album.
        const bool wasCurrent = selected_->ID() == gCurrentAlbum->ID();
        selected_->IsDeleted(true);
        selected_->Name(DeletedName(selected_->Name()));
        FillList();
        DeleteButton().SetEnabled(lbxAlbums_->count() > 1);
        if (wasCurrent) {
            // The open album is gone from use, so the first one in the list is opened in its
            // place; otherwise the selection returns to the album still open.
            lbxAlbums_->setCurrentRow(0);
            const int32_t first = lbxAlbums_->item(0)->data(kAlbumIDRole).toInt();
            GetPictureWindow().switchToAlbum(first);
            SetSelectedAlbum(first);
            DisplayCurrentAlbum();
        } else {
            SelectAlbumByID(gCurrentAlbum->ID());
        }
    });
}

void ctlAlbumTool::pbuSummary_Click()
{
    Command("pbuSummary_Click", [&] {
        MaybeSaveNotes();
        GetToolDialogs().recap();
    });
}

void ctlAlbumTool::CheckBoxClick(QCheckBox* box)
{
    if (displaying_)
        return;
    // The boxes belong to the open album, so the change goes to gCurrentAlbum even when another
    // album is selected in the list.
    Command("chk_Click", [&] {
        const bool on = box->isChecked();
        if (box == chkPageOfPage_)
            gCurrentAlbum->PageOfPage(on);
        else if (box == chkPrinter_)
            gCurrentAlbum->PrinterDetails(on);
        else if (box == chkDate_)
            gCurrentAlbum->AnnoteWithDate(on);
        else if (box == chkTitle_)
            gCurrentAlbum->AnnoteWithAlbumTitle(on);
    });
}

void ctlAlbumTool::cpbucBackGround_Click()
{
    Command("cpbucBackGround_Click", [&] {
        // The colour editor is shared, so it is loaded with this album's colour before each use. A
        // cancelled edit returns before anything is written to the album.
        gColorEdit.SetRed(gCurrentAlbum->DefBgRed());
        gColorEdit.SetGreen(gCurrentAlbum->DefBgGreen());
        gColorEdit.SetBlue(gCurrentAlbum->DefBgBlue());
        if (!gColorEdit.Edit())
            return;
        gCurrentAlbum->DefBgRed(static_cast<int16_t>(gColorEdit.Red()));
        gCurrentAlbum->DefBgGreen(static_cast<int16_t>(gColorEdit.Green()));
        gCurrentAlbum->DefBgBlue(static_cast<int16_t>(gColorEdit.Blue()));
        cpbucBackGround_->SetSwatchColor(
            ColourValue(gCurrentAlbum->DefBgRed(), gCurrentAlbum->DefBgGreen(), gCurrentAlbum->DefBgBlue()));
        RedrawPage();
    });
}

bool ctlAlbumTool::eventFilter(QObject* watched, QEvent* event)
{
    // Covers a move of the focus to another control of this panel, which the focusChanged handler
    // passes over.
    if (watched == txtNotes_ && event->type() == QEvent::FocusOut)
        MaybeSaveNotes();
    // The base filter has to see the event too, since it drags the window by the title bar and
    // hands the focus on.
    return ToolPanel::eventFilter(watched, event);
}
