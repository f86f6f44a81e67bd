#pragma once
// The frame every tool window of the utilities shares: Exit and Explain, the status box
// txtOut with its writing routines, the progress counter lblPump of the copying tools, the
// return to the button bar when the window closes, and the small counting routines the tools
// use while they copy and check.
//
// A tool window is made when its button is pressed and deleted when it closes, so its load
// runs afresh each time. Positions are given in twips, as the tools' layouts are.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/DbEngine.h"
#include "utilities/CallingWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The explanation each window's Explain button shows.
enum class ExplainTopic {
    Utilities,
    Tools,
    Locations,
    CreateBundle,
    ImportBundle,
    UnDelAlbum,
    CopyAlbum,
    Settings,
    Repairs,
    Diagnostics,
};

// Twips to screen pixels, across and down.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
// Places a control: left, top, width, height in twips of its parent's client area.
void PlaceTwips(QWidget& control, int left, int top, int width, int height);
// The program's controls use Liberation Sans 8 pt.
QFont UtilitiesFont();
// The grey of the boxes that only show what the program writes (the status box, the fields
// below).
void LookReadOnly(QWidget& box);
// A field that only shows a value the program sets: read-only and grey. A click gives it the
// focus, so what is typed there goes nowhere else, and its text can be selected and copied.
QLineEdit* NewDisplayField(QWidget* parent);

// A tool window's busy state while a run holds it, with the wait cursor that goes with it:
// the cursor is shown while busy and given back when the state ends or the window goes.
class BusyCursor {
public:
    BusyCursor() = default;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    ~BusyCursor();

    explicit operator bool() const { return busy_; }
    // Takes the state; false (nothing done) when it held it already.
    bool Set(bool busy);

private:
    bool busy_ = false;
};

class ToolWindow : public QWidget, public CallingWindow {
    Q_OBJECT
public:
    enum class StatusBox { OneLine, MultiLine };
    enum class Pump { None, Counter };

    // Makes the window with its frame controls; the derived window places them (Place...)
    // with its own positions and adds its own controls.
    ToolWindow(const QString& caption, ExplainTopic topic, StatusBox statusBox, Pump pump);
    ~ToolWindow() override;

    QPushButton* pbuExit = nullptr;
    QPushButton* pbuExplain = nullptr;
    QPlainTextEdit* txtOut = nullptr;
    QLabel* lblPump = nullptr;  // only in the copying tools

    // Advances the progress counter (shows "0" the first time) and lets pending events run.
    void BumpIt() override;
    // A line of a long operation (a copy, the compaction) into the status box.
    void Note(StatusNote kind, const std::string& text) override;

    // Called by the button bar after the window's load, only while the main database is open.
    virtual void PrepareFromButtonBar() {}

    ExplainTopic Topic() const { return topic_; }

protected:
    // Sets the fixed client area in twips.
    void SetClientSizeTwips(int width, int height);
    // The window's own clean-up when it closes (the bar comes back afterwards).
    virtual void Form_Unload() {}
    // False while the window must not close (a copy running).
    virtual bool MayClose() const { return true; }

    void closeEvent(QCloseEvent* event) override;

private:
    ExplainTopic topic_;
};

// Status box routines: colour, visibility, beep and text, for the whole box.
//   GoodNote   black, replaced, shown only when the text is not empty
//   GoodNoteA  black, appended, shown
//   NoteA      colour kept, appended, shown
//   BadNote    red and a beep, replaced, shown
//   BadNoteA   red and a beep, appended, shown
// Appending to a box that holds only blanks replaces them.
void GoodNote(ToolWindow& frm, const std::string& text);
void GoodNoteA(ToolWindow& frm, const std::string& text);
void NoteA(ToolWindow& frm, const std::string& text);
void BadNote(ToolWindow& frm, const std::string& text);
void BadNoteA(ToolWindow& frm, const std::string& text);

// Adds (subtracts) one and returns the new value.
int32_t IncrementLong(int32_t& value);
int32_t DecrementLong(int32_t& value);
// The number of rows of the recordset; it ends on its last row when it has any.
int32_t CountRecords(vldb::Recordset& rs);
// True when the recordset has rows; otherwise one more error is counted.
bool HasRecords(vldb::Recordset& rs, int32_t& errorCount);

// The system beep; tests replace it. Returns the previous sink (empty: the system's).
using BeepSink = std::function<void()>;
BeepSink SetBeepSink(BeepSink sink);
void Beep();
