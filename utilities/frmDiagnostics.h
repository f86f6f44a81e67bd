#pragma once
// The Diagnostics window: collects, for support, the program's files found on the local disks
// and the last lines of the error log in one text that the user copies to the clipboard.

#include <QString>

#include <string>

#include "utilities/ToolWindow.h"

class QPlainTextEdit;
class QPushButton;

class frmDiagnostics : public ToolWindow {
    Q_OBJECT
public:
    frmDiagnostics();

    QPushButton* cmdRun = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPlainTextEdit* txtData = nullptr;

    void cmdRun_Click();
    void cmdCopy_Click();

    // Appends a line to the results (kept to their first kResultsCap characters) and shows
    // it in the status box.
    void DiagAddLine(const std::string& text);
    // Shows the text in the status box only.
    void DiagShowStatus(const std::string& text);

    QString Results() const { return results_; }

    static constexpr int kResultsCap = 27000;

private:
    void ShowProgress();

    QString results_;
    qint64 lastPaint_ = 0;
};
