/*
 * Shows help texts in a single shared window that is created on demand and reused for each topic.
 * A caller fetches it with ExplainWindow and calls Explain, which looks up title and text for the
 * topic, shows the window and fits it under the caller. The resize event then sizes the text box,
 * as there is no layout. The window has no parent, so it lives until UnloadExplainWindow deletes
 * it. The icon drawn at the end is independent of the texts and is built once.
 */
#include "utilities/frmExplain.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>

namespace {

// Where the diagnostics explanation sends the user's findings.
constexpr const char* kSupportAddress = "support@velmora.example";

// Holds the pointer to the shared window. A QPointer turns null by itself when its widget is
// deleted, so the functions below don't meet a stale address. It is returned by reference because
// ExplainWindow and UnloadExplainWindow assign to it.
QPointer<frmExplain>& TheWindow()
{
    static QPointer<frmExplain> window;
    return window;
}

// Paragraphs joined by an empty line.
QString Paragraphs(std::initializer_list<QString> parts)
{
    QStringList list(parts);
    return list.join("\n\n");
}

// A heading on its own line directly above its paragraph.
QString Headed(const QString& heading, const QString& text)
{
    // One line break here, against the two in Paragraphs, keeps the heading attached to its text
    // when the result is passed on as a single part.
    return heading + "\n" + text;
}

} // namespace

// The enumerators don't all match the wording the user sees: Tools is titled Copy Pages and
// Repairs is titled Delete Pages. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a topic added without a caption.
QString ExplainCaption(ExplainTopic topic)
{
    switch (topic) {
    case ExplainTopic::Utilities: return "Explaining Utilities...";
    case ExplainTopic::Tools: return "Explaining Copy Pages...";
    case ExplainTopic::Locations: return "Explaining Picture Locations...";
    case ExplainTopic::CreateBundle: return "Explaining Create CD Bundle...";
    case ExplainTopic::ImportBundle: return "Explaining Read from CD...";
    case ExplainTopic::UnDelAlbum: return "Explaining UnDelete Albums...";
    case ExplainTopic::CopyAlbum: return "Explaining Copy Albums...";
    case ExplainTopic::Settings: return "Explaining Settings...";
    case ExplainTopic::Repairs: return "Explaining Delete Pages...";
    case ExplainTopic::Diagnostics: return "Explaining Diagnostics...";
    }
    return {};
}

// Has the same ten cases as ExplainCaption; a new topic needs an entry in both. The texts quote
// button captions and notes of the tool windows, so a caption changed there has to be changed here
// too.
QString ExplainText(ExplainTopic topic)
{
    switch (topic) {
    // Has a part for each of the nine tools, whose own cases hold the long version, and one for
    // Exit.
    case ExplainTopic::Utilities:
        return Paragraphs({
            "The Utilities program is a companion to Velmora. It holds tools for tasks that are fairly rare "
            "and do not fit into the main program.",
            "Each of the buttons on the main window leads to a separate tool in a separate dialog. When you "
            "dismiss the tool dialog, the main window will reappear.",
            "Here are short descriptions of the tool each button leads to. Detailed explanations of each tool "
            "can be seen by pressing the Explain button on that tool's dialog. ",
            Headed("Settings:", "This tool allows you to change a few settings that are stored in the database, "
                                "but are not accessible from the main program."),
            Headed("Picture Locations:", "The folders that hold your picture files sometimes change. This tool "
                                         "changes the Velmora database so that your pictures are still found."),
            Headed("Diagnostics:", "After a program error, this tool collects information that you can send to "
                                   "Velmora support, so that the problem can be found and fixed."),
            Headed("Copy Pages:", "This tool allows you to make copies of pages, within the same album, or in "
                                  "another album. "),
            Headed("Copy Albums:", "This tool allows you to make copies of whole albums, within the current "
                                   "database file, or in another database file."),
            Headed("Undelete Albums:", "This tool allows you to restore albums which have been deleted using the "
                                       "main program."),
            Headed("Delete Pages:", "This tool gets rid of pages of an album, or of particular pictures or "
                                    "captions on a page, to fix problems that would otherwise make a page or an "
                                    "album unusable."),
            Headed("Read from CD:", "This tool imports an album from a 'bundle' saved to a CD. It is a way to "
                                    "move an album from one PC to another."),
            Headed("Create CD Bundle:", "This tool exports an album and all the picture files it requires to a "
                                        "'bundle' in a folder on your hard drive, which can then be burned to a "
                                        "CD and moved to another PC."),
            Headed("Exit:", "Quits the Utilities program."),
        });
    case ExplainTopic::Tools:
        return Paragraphs({
            "This tool makes one or more copies of a single page or of a range of pages, in the same album or "
            "in another one. Only the main Velmora database file is used by this tool. ",
            "First choose the source album from the drop-down list near the top. This fills the 'from' and "
            "'to' page drop-downs with its page numbers. Then choose the range of pages to copy.",
            "If you want more than one copy, type the number of copies in the slot to the right of the page "
            "drop-downs.",
            "Choose the destination album from the lower drop-down list. The copies go to the end of that album, "
            "unless you choose a page in the page drop-down to the right of the destination album; then they "
            "are inserted after that page.",
            "Finally, press the 'Press here to Copy the Pages' button. That will do the job.",
        });
    // By the rule in the example, /home/you/Pictures/Summer would become
    // /media/photos/DigitalPics/Summer.
    case ExplainTopic::Locations:
        return Paragraphs({
            "This tool changes the folders where the image files of your pictures are. Velmora stores only "
            "the names and folders of your picture files, never copies of the pictures, so after a move to a "
            "new computer or a new hard drive all your pictures can be re-located at once.",
            "You pick a starting pattern (the old location) and a replacement pattern (the new one). Do not try "
            "to do this until your pictures are in their new locations. ",
            "The list box shows every folder that holds picture files in the database. A click puts a folder "
            "into the slot below. The '<' button trims the pattern by one sub-folder and the '>' button "
            "restores the next one. For example, with /home/you/Pictures as the starting pattern and "
            "/media/photos/DigitalPics as the replacement, all sub-folders of /home/you/Pictures become "
            "sub-folders of /media/photos/DigitalPics.",
            "'Find new Pattern' opens a file-open dialog in which you choose any file of the new folder. "
            "'Do the Replacements' changes all file locations in the Velmora database.",
        });
    case ExplainTopic::CreateBundle:
        return Paragraphs({
            "This tool creates a folder holding a special Velmora database file and all the picture files of "
            "one album, called a 'CD Bundle'. The tool writes no CD: you burn the folder with your CD burner's "
            "own program, and 'Read from CD' brings the album back on another PC or after a disk crash.",
            "Choose the album and press 'Press here to Create the CD Export Bundle'. The tool first checks that "
            "all picture files are in place. When some are missing you are told; 'OK' goes ahead without them "
            "and 'Cancel' stops, so that you can restore them first. The details of the missing files are in "
            "the text box at the bottom.",
            "Afterwards the special database file's name is shown to the right of 'Destination MDB File'. Note "
            "its folder and write the folder with its contents to a CD. A CD can hold as many bundles as fit.",
        });
    // The last paragraph follows from the import, which points the pictures at the folder of the
    // bundle database: an album read from a CD needs that CD to show them.
    case ExplainTopic::ImportBundle:
        return Paragraphs({
            "This tool is the complement of 'Create CD Bundle'. It gets such an album into the Velmora database "
            "of another computer, to show albums to friends or relatives, or to print them at a copy shop. The "
            "other computer must have Velmora installed.",
            "Press the 'Find' button. Select the special database file of the bundle on the CD in the file-open "
            "dialog, then press 'Import'.",
            "Afterwards the album is in the main Velmora database of this PC and the pictures will be looked "
            "for where they sit, on the CD. ",
        });
    case ExplainTopic::UnDelAlbum:
        return Paragraphs({
            "This tool restores albums deleted on the Album tab of Velmora or by another part of the "
            "Utilities. Deleted albums are not removed from the database; they are only given a new name and "
            "marked deleted, so that they do not show in album lists. Only the main Velmora database file is "
            "used by this tool. ",
            "The list box below the database file name lists all deleted albums; it is empty when none has been "
            "deleted. Select one or more and press 'UnDelete Selected Albums'.",
        });
    // Describes frmImportExport. The two copy buttons are its pbuDoIt and cmdExport, and the
    // folder ExportDB is the one NewExportMDB creates, so a change to either belongs in this text
    // as well.
    case ExplainTopic::CopyAlbum:
        return Paragraphs({
            "This tool copies an album into the same or another Velmora database file. Used again and again it "
            "builds a database with any combination of albums.",
            "The large text box near the top holds the folder and file name of the source database, at first "
            "the normal database \"VLPA.mdb\" in the program folder. Its 'Find' button chooses another source. "
            "The drop-down list below it holds the source's albums.",
            "Choose the destination with 'Use Source as Destination' or with the 'Find' button to the right of "
            "the 'Destination MDB' slot. The Destination Album name is made up automatically, in such a way "
            "that it will not duplicate the name of any existing album in the destination database file.",
            "Two buttons each make one copy: 'Press here to use the MDBs listed above' copies into the chosen "
            "destination; 'Press here to export the album to a new MDB' creates a new Velmora database file in "
            "the 'ExportDB' folder under the program folder, with a file name based on the date, and copies "
            "the album into it.",
        });
    // The 150 DPI is plain text and not read from a setting, so it doesn't follow a change of the
    // default.
    case ExplainTopic::Settings:
        return Paragraphs({
            "This tool changes settings that are stored in the database but cannot be reached from the main "
            "program.",
            Headed("Album Starting Page:", "Each album remembers its starting page. A damaged page can make "
                                           "Velmora fail when it opens it. The upper part of this dialog "
                                           "changes the starting page: choose the album in the drop-down list, "
                                           "then the page number."),
            Headed("Starting Album:", "Velmora opens the album you last worked on. The drop-down list in the "
                                      "middle changes it. The same section can delete an album, with the same "
                                      "effect as the Delete button on the album tab of Velmora."),
            Headed("Virtual Print Resolution:",
                   "A few printers cannot print pictures cut out with shapes other than the rectangle. For them "
                   "the 'Virtual Print Rendering' option of Velmora renders the page into a bitmap in memory "
                   "first. A higher resolution prints better, but can be extremely slow and even crash some "
                   "systems. We have set the default resolution to 150 dots per inch (DPI), because that seems "
                   "safe on most PCs. Type a higher DPI into the text box near the bottom."),
            Headed("Forget Saved Printer Information:",
                   "Velmora remembers the printer last chosen on the Print tab and a list of settings for each "
                   "printer chosen. When these become corrupted, or a printer is removed, even so far that "
                   "Velmora fails to start, this tool removes all saved printer information and returns to the "
                   "state before the first run."),
        });
    case ExplainTopic::Repairs:
        return Paragraphs({
            "An album can become 'stuck' when a page raises an error whenever it is loaded, worst of all when "
            "it is the page Velmora opens on start-up. The Settings tool can change the starting page, but the "
            "bad page fails again when it is visited.",
            "This tool deletes any page of any album in the main Velmora database file, or single page elements "
            "(pictures and captions).",
            "Choose the album, then the page. The startup page is marked with an asterisk (*) for your "
            "convenience. 'Delete Selected Page' deletes the page.",
            "The list box below the page number has one line per page element. The 'Show Details' check box "
            "near the bottom shows each picture's file name and location and each caption's text. Select "
            "elements and press 'Delete Selected Page Elements'.",
        });
    // 'Run the Test' is the caption of cmdRun in frmDiagnostics and 'Finished' is the note with
    // which cmdRun_Click ends. The user is told to wait for that word, so the two must agree. The
    // address is wrapped in a QString because two plain character pointers can't be joined with +.
    case ExplainTopic::Diagnostics:
        return Paragraphs({
            "This tool gathers information about your Velmora installation, to be sent to Velmora support at " +
                QString(kSupportAddress) + ".",
            "Pressing 'Run the Test' searches the hard drives for the program's files, showing folder names in "
            "the status bar at the bottom. The results appear in the text box in the middle; 'Finished' in the "
            "status bar marks the end.",
            "The other button copies the results to the clipboard. Nothing visible will happen when you click "
            "this button.",
            "Then paste the results into a new e-mail message to support and send it.",
        });
    }
    return {};
}

// Without a parent the window isn't deleted along with a tool window and can outlive the caller
// that opened it. The text box is its child and goes with it.
frmExplain::frmExplain() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle("Explain");
    setWindowIcon(UtilitiesIcon());
    txtExplain = new QPlainTextEdit(this);
    txtExplain->setObjectName("txtExplain");
    txtExplain->setReadOnly(true);
    txtExplain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont bold("Liberation Sans");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    txtExplain->setFont(bold);
    txtExplain->setPlainText("Explain this Function");
    txtExplain->move(0, 0);
    // The window is still hidden, so Qt delivers the resize event before the first showing.
    // txtExplain has to exist by then, since resizeEvent uses it unchecked.
    resize(TwipsToPixelsX(7000), TwipsToPixelsY(4500));
}

// Works alike for a new, a hidden and an open window. Nothing here deletes the window on closing,
// so the same object comes back afterwards with the height it had. The caller is read for its
// geometry and not kept.
void frmExplain::Explain(QWidget& caller, ExplainTopic topic)
{
    setWindowTitle(ExplainCaption(topic));
    txtExplain->clear();
    txtExplain->setPlainText(ExplainText(topic));
    show();
    // Placed once shown, when its frame is known.
    const QRect outer = caller.frameGeometry();
    // resize takes a size without the frame, while the caller's width is measured with it. For a
    // caller 640 wide and a frame that adds 4, the inner width becomes 636 and both windows
    // measure 640 outside.
    const int frameExtra = frameGeometry().width() - width();
    // This is the first row below the caller: top 100 and height 400 give 500, where
    // QRect::bottom() would give 499 and overlap by one row.
    move(outer.left(), outer.top() + outer.height());
    // The lower bound of 1 covers a caller no wider than the frame's extra.
    resize(std::max(1, outer.width() - frameExtra), height());
    raise();
}

// Leaves 400 twips free below the text box and 100 to its right: a window of 7000 by 4500 twips
// gets a box of 6900 by 4100.
void frmExplain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int heightTwips = PixelsToTwipsY(height());
    const int widthTwips = PixelsToTwipsX(width());
    // Starting from the present size lets width and height be decided separately. At a window
    // height of 900 twips the rest of 500 is not above the limit and the old height stays; at 901
    // the box gets 501. For the width that limit lies at 600.
    QSize box = txtExplain->size();
    if (heightTwips - 400 > 500)
        box.setHeight(TwipsToPixelsY(heightTwips - 400));
    if (widthTwips - 100 > 500)
        box.setWidth(TwipsToPixelsX(widthTwips - 100));
    txtExplain->resize(box);
}

// Creates the window on the first call and again on the first call after UnloadExplainWindow. The
// reference ends with the window, so fetch it anew rather than keep it.
frmExplain& ExplainWindow()
{
    QPointer<frmExplain>& window = TheWindow();
    if (!window)
        window = new frmExplain;
    return *window;
}

// Tells whether the object exists, not whether it can be seen: a closed window is merely hidden
// and still counts as loaded. Asking doesn't create it.
bool ExplainWindowLoaded()
{
    return !TheWindow().isNull();
}

// Deletes at once, so it must not be called from a handler of the window itself. Without a window
// the delete acts on null and does nothing.
void UnloadExplainWindow()
{
    delete TheWindow().data();
    TheWindow() = nullptr;
}

// Draws the icon on the first call and returns copies that share its data. QPixmap needs the
// application object, so the first call can't come from a static initialiser.
QIcon UtilitiesIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 32, 48}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // The drawing is laid out on a grid of 16 by 16, and u is one step of it: 1, 2 or 3
            // pixels for the sizes 16, 32 and 48. The cover's right edge, at 1.5 + 11 = 12.5
            // steps, lies at 37.5 pixels in the largest size.
            const qreal u = size / 16.0;
            // An album: a cover with a picture on its page and a spanner across its corner.
            p.setPen(QPen(QColor(40, 40, 90), u));
            p.setBrush(QColor(70, 110, 190));
            p.drawRoundedRect(QRectF(1.5 * u, 1.5 * u, 11 * u, 13 * u), 1.5 * u, 1.5 * u);
            p.setBrush(QColor(250, 245, 225));
            p.drawRect(QRectF(4 * u, 4 * u, 7 * u, 5 * u));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 150, 80));
            p.drawPolygon(QPolygonF({QPointF(4.5 * u, 8.5 * u), QPointF(7 * u, 5.5 * u), QPointF(10.5 * u, 8.5 * u)}));
            // Drawn last, so it lies over the cover; its upper end at 14.5 steps reaches past the
            // cover's edge.
            p.setPen(QPen(QColor(200, 200, 205), 2.2 * u, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9 * u, 14.5 * u), QPointF(14.5 * u, 9 * u));
            made.addPixmap(pixmap);
        }
        return made;
    }();
    return icon;
}
