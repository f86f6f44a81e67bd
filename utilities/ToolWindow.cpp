/*
 * Gives the tool windows their common frame: buttons to leave and explain, a read-only status box,
 * an optional counter, and one way of closing. Status notes, whether from the member or the free
 * functions, end in a single routine that sets the box's text, colour and visibility. A close, by
 * button or title bar, goes through closeEvent, which may refuse it, and otherwise unloads the
 * form and returns to the button bar before Qt deletes the window. Twips conversion, the busy
 * cursor, record counting and the beep are helpers beside it.
 */
#include "utilities/ToolWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/modCallStack.h"
#include "platform/SystemInfo.h"
#include "platform/Replaceable.h"
#include "utilities/frmButtonBar.h"
#include "utilities/frmExplain.h"

namespace {

// Keep leaves the box in whatever colour the previous note gave it.
enum class Colour { Keep, Black, Red };
enum class Write { Replace, Append };

// The one routine behind the five status notes.
void Note(ToolWindow& frm, const std::string& text, Colour colour, Write write, bool beep, bool showAlways)
{
    QPlainTextEdit& box = *frm.txtOut;
    if (beep)
        Beep();
    // The palette colours the whole box, so an appended red note turns the earlier lines red too.
    if (colour != Colour::Keep) {
        QPalette palette = box.palette();
        palette.setColor(QPalette::Text, colour == Colour::Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
        box.setPalette(palette);
    }
    const QString line = QString::fromStdString(text);
    // Appending to a blank box replaces its text, which avoids an empty first line.
    if (write == Write::Replace || box.toPlainText().trimmed().isEmpty())
        box.setPlainText(line);
    else
        box.setPlainText(box.toPlainText() + "\n" + line);
    // Keeps the newest line in view, since setPlainText puts the cursor back at the start.
    box.moveCursor(QTextCursor::End);
    // An empty text hides the box unless showAlways is set; GoodNote with "" is thus the way to
    // clear it away.
    box.setVisible(showAlways || !line.isEmpty());
}

} // namespace

// Whole-number division drops the remainder: at 15 twips a pixel, 1000 twips give 66 pixels, which
// convert back to 990.
int TwipsToPixelsX(int twips)
{
    return twips / ScreenTwipsPerPixelX();
}

int TwipsToPixelsY(int twips)
{
    return twips / ScreenTwipsPerPixelY();
}

int PixelsToTwipsX(int pixels)
{
    return pixels * ScreenTwipsPerPixelX();
}

int PixelsToTwipsY(int pixels)
{
    return pixels * ScreenTwipsPerPixelY();
}

void PlaceTwips(QWidget& control, int left, int top, int width, int height)
{
    control.setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

QFont UtilitiesFont()
{
    QFont font("Liberation Sans");
    font.setPointSizeF(8.0);
    return font;
}

// Changes the look alone; the caller has to make the box read-only itself.
void LookReadOnly(QWidget& box)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box.setPalette(palette);
}

QLineEdit* NewDisplayField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    // Tab passes over the field, but a click still reaches it, so its text can be selected and
    // copied.
    field->setFocusPolicy(Qt::ClickFocus);
    LookReadOnly(*field);
    return field;
}

// Qt stacks override cursors, so one still set here has to be taken off, or the wait cursor would
// outlive this object.
BusyCursor::~BusyCursor()
{
    if (busy_)
        QApplication::restoreOverrideCursor();
}

// Acts just on a change, so this object has at most one cursor on Qt's stack however often it is
// set. False means nothing changed.
bool BusyCursor::Set(bool busy)
{
    if (busy == busy_)
        return false;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    return true;
}

ToolWindow::ToolWindow(const QString& caption, ExplainTopic topic, StatusBox statusBox, Pump pump)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      topic_(topic)
{
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFont(UtilitiesFont());
    setWindowIcon(UtilitiesIcon());

    pbuExit = new QPushButton("Exit", this);
    pbuExit->setToolTip("Exit this dialog");
    pbuExplain = new QPushButton("Explain", this);
    pbuExplain->setToolTip("Explain this dialog");
    // close() raises closeEvent, so this button is subject to MayClose like the title bar's.
    connect(pbuExit, &QPushButton::clicked, this, [this] { close(); });
    connect(pbuExplain, &QPushButton::clicked, this, [this] { ExplainWindow().Explain(*this, topic_); });

    txtOut = new QPlainTextEdit(this);
    txtOut->setReadOnly(true);
    txtOut->setObjectName("txtOut");
    LookReadOnly(*txtOut);
    if (statusBox == StatusBox::OneLine) {
        txtOut->setLineWrapMode(QPlainTextEdit::NoWrap);
        txtOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        txtOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        txtOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // Without the counter no label is made, which BumpIt tests for.
    if (pump == Pump::Counter) {
        lblPump = new QLabel(this);
        lblPump->setObjectName("lblPump");
        lblPump->setTextFormat(Qt::PlainText);
        lblPump->hide();
    }
    // Starts the box black, empty and hidden; txtOut must exist by now.
    GoodNote(*this, "");
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::SetClientSizeTwips(int width, int height)
{
    setFixedSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// The count lives in the label's text: the first call shows 0, the third 2, and hiding the label
// starts it again. Events are processed even without a label, so a long job that calls this keeps
// the windows responding.
void ToolWindow::BumpIt()
{
    if (lblPump) {
        // isHidden tells of the label itself, whereas isVisible would also be false while the
        // window is not shown.
        if (lblPump->isHidden()) {
            lblPump->setText("0");
            lblPump->show();
        } else {
            lblPump->setText(QString::number(lblPump->text().toLongLong() + 1));
        }
    }
    QCoreApplication::processEvents();
}

void ToolWindow::Note(StatusNote kind, const std::string& text)
{
    switch (kind) {
    case StatusNote::Good: GoodNote(*this, text); break;
    case StatusNote::GoodAppend: GoodNoteA(*this, text); break;
    case StatusNote::Append: NoteA(*this, text); break;
    case StatusNote::Bad: BadNote(*this, text); break;
    case StatusNote::BadAppend: BadNoteA(*this, text); break;
    }
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    // A refusal must come before Form_Unload, so that a window that stays open has not been
    // unloaded.
    if (!MayClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
    ReturnToButtonBar();
}

void GoodNote(ToolWindow& frm, const std::string& text)
{
    Traced("modVLUtilities.GoodNote", [&] { Note(frm, text, Colour::Black, Write::Replace, false, false); });
}

void GoodNoteA(ToolWindow& frm, const std::string& text)
{
    Traced("modVLUtilities.GoodNoteA", [&] { Note(frm, text, Colour::Black, Write::Append, false, true); });
}

void NoteA(ToolWindow& frm, const std::string& text)
{
    Traced("modVLUtilities.NoteA", [&] { Note(frm, text, Colour::Keep, Write::Append, false, true); });
}

void BadNote(ToolWindow& frm, const std::string& text)
{
    Traced("modVLUtilities.BadNote", [&] { Note(frm, text, Colour::Red, Write::Replace, true, true); });
}

void BadNoteA(ToolWindow& frm, const std::string& text)
{
    Traced("modVLUtilities.BadNoteA", [&] { Note(frm, text, Colour::Red, Write::Append, true, true); });
}

int32_t IncrementLong(int32_t& value)
{
    return ++value;
}

int32_t DecrementLong(int32_t& value)
{
    return --value;
}

// Visits the last row so that the count covers the whole set, and leaves the recordset there; a
// caller that wants to read the rows must move back to the first.
int32_t CountRecords(vldb::Recordset& rs)
{
    if (!rs.bof())
        rs.moveFirst();
    if (!rs.eof())
        rs.moveLast();
    return rs.recordCount();
}

// Adds one to errorCount for an empty set, and otherwise leaves the recordset on its last row, as
// CountRecords does.
bool HasRecords(vldb::Recordset& rs, int32_t& errorCount)
{
    if (CountRecords(rs) > 0)
        return true;
    ++errorCount;
    return false;
}

BeepSink SetBeepSink(BeepSink sink)
{
    return ReplaceSource(std::move(sink));
}

void Beep()
{
    // An empty sink falls back to Qt's own beep.
    if (const BeepSink& sink = ReplaceableSource<BeepSink>())
        sink();
    else
        QApplication::beep();
}
