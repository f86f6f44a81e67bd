/*
 * Gathers the results of a file search and the end of the error log in a read-only text box, from
 * which the user copies them to the clipboard. A run builds its text in results_; the box is a
 * view of it, refreshed at intervals and once more at the end. The search gets this window as an
 * argument and runs inside the click, so progress is painted directly instead of waiting for the
 * event loop.
 */
#include "utilities/frmDiagnostics.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/modCallStack.h"
#include "frame/modError.h"
#include "utilities/ListsAndNames.h"
#include "utilities/modFindVL.h"

namespace {

// At most this much of the error log's tail joins the results.
constexpr int kLogTailCap = 5000;
constexpr int kLogTailLines = 100;
// The window is repainted at most this often while the search runs.
constexpr qint64 kPaintIntervalMs = 50;

} // namespace

frmDiagnostics::frmDiagnostics()
    : ToolWindow("Velmora Diagnostics", ExplainTopic::Diagnostics, StatusBox::OneLine, Pump::None)
{
    SetClientSizeTwips(10245, 5400);
    PlaceTwips(*pbuExplain, 105, 120, 1395, 360);
    PlaceTwips(*pbuExit, 9240, 120, 870, 360);
    cmdRun = new QPushButton("Run the Test", this);
    PlaceTwips(*cmdRun, 1920, 120, 1635, 360);
    cmdCopy = new QPushButton("Copy the Results to the Clipboard", this);
    PlaceTwips(*cmdCopy, 4920, 120, 4035, 360);
    txtData = new QPlainTextEdit(this);
    txtData->setObjectName("txtData");
    txtData->setReadOnly(true);
    txtData->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(*txtData, 120, 600, 9975, 4215);
    txtData->setTabStopDistance(TwipsToPixelsX(480));
    PlaceTwips(*txtOut, 120, 4920, 9975, 375);
    setTabOrder(pbuExplain, pbuExit);
    setTabOrder(pbuExit, cmdRun);
    setTabOrder(cmdRun, cmdCopy);

    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });

    GoodNote(*this, "");
    txtData->clear();
}

void frmDiagnostics::ShowProgress()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // lastPaint_ starts at 0, so the first call paints. A call 30 ms after a paint returns here,
    // and its text reaches the box with a later paint or with the last setPlainText of
    // cmdRun_Click.
    if (now - lastPaint_ < kPaintIntervalMs)
        return;
    lastPaint_ = now;
    txtData->setPlainText(results_);
    repaint();
}

void frmDiagnostics::DiagAddLine(const std::string& text)
{
    const QString line = QString::fromStdString(text);
    if (results_.size() < kResultsCap) {
        results_ += "\n" + line;
        // With 26990 characters held, a line of 20 and its line break would make 27011; the end of
        // the line is cut to stay at 27000.
        if (results_.size() > kResultsCap)
            results_.truncate(kResultsCap);
    }
    GoodNote(*this, text);
    ShowProgress();
}

void frmDiagnostics::DiagShowStatus(const std::string& text)
{
    GoodNote(*this, text);
    ShowProgress();
}

void frmDiagnostics::cmdRun_Click()
{
    Traced("frmDiagnostics.cmdRun_Click", [&] {
        cmdRun->setEnabled(false);
        cmdCopy->setEnabled(false);
        // Starts from what the box shows, so a second run adds to the text of the first.
        results_ = txtData->toPlainText();
        SearchDrives(*this, ProgramFilePatterns());
        GoodNote(*this, "Reading ErrorLog");
        QString tail;
        if (FileExistsNotBlank(ErrorLogPath())) {
            int32_t length = 0;
            tail = QString::fromStdString(ReadErrorLogTail(kLogTailLines, length));
            // Folded before the cut, so that the cap counts a line end as one character.
            tail.replace("\r\n", "\n");
            tail.truncate(kLogTailCap);
        }
        results_ += "\n\n" + tail;
        txtData->setPlainText(results_);
        cmdRun->setEnabled(true);
        cmdCopy->setEnabled(true);
        GoodNote(*this, "Finished");
    });
}

void frmDiagnostics::cmdCopy_Click()
{
    Traced("frmDiagnostics.cmdCopy_Click", [&] {
        const QString text = txtData->toPlainText();
        if (text.isEmpty())
            Beep();
        QClipboard* clipboard = QApplication::clipboard();
        // With an empty box the clipboard is emptied all the same.
        clipboard->clear();
        if (!text.isEmpty())
            clipboard->setText(text);
    });
}
