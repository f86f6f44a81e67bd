#pragma once
// The Copy Albums window: copies one album from a source album database file into a
// destination file, which may be the source itself; exports the album into a new database made
// from the template in "ExportDB"; and starts the compaction of the main database. It opens
// with the main database as its source when there is one.
//
// The window holds the databases it opened itself and closes only those; the program's own
// database is used, never closed, when it is the source or the destination. While a copy, an
// export or a compaction runs, the window takes no second one and does not close. An export is
// made under a temporary name in "ExportDB" and takes its own name only once the album is in it.

#include <memory>

#include "platform/db/DbEngine.h"
#include "utilities/ToolWindow.h"

class PendingFile;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmImportExport : public ToolWindow {
    Q_OBJECT
public:
    frmImportExport();
    ~frmImportExport() override;

    void pbuFindSourceMDB_Click();
    void pbuFindDestinationMDB_Click();
    void cmdSourceAsDestination_Click();
    void pbuDoIt_Click();
    void cmdExport_Click();
    void cmdCompact_Click();

    QLabel* Label2 = nullptr;
    QLineEdit* txtSourceMDB = nullptr;
    QPushButton* pbuFindSourceMDB = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtDestinationMDB = nullptr;
    QPushButton* pbuFindDestinationMDB = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdSourceAsDestination = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtDestinationAlbum = nullptr;
    QPushButton* pbuDoIt = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdCompact = nullptr;

    // The databases the window works on (nullptr: none).
    vldb::Database* Source() const { return source_; }
    vldb::Database* Destination() const { return destination_; }

    // A line of the engine about the export's file names it by the name it is to have, not
    // by its hidden temporary one.
    void Note(StatusNote kind, const std::string& text) override;

protected:
    void Form_Unload() override;
    bool MayClose() const override { return !busy_; }

private:
    // The path of a new export database made from the template and opened, under its
    // temporary name, as the destination, or "" (a red line or the open-failure box has said
    // why).
    std::string NewExportMDB();
    // Gives the export database its name and opens it there as the destination when the album
    // was copied into it (true); otherwise removes it.
    bool FinishExport(bool copied);
    void ReleaseSource();
    void ReleaseDestination();
    // Copies the chosen album into the destination, and reports it when asked; true when it
    // was copied.
    bool CopyChosenAlbum(bool report);
    // The note of a copy made, below whatever the engine said during it.
    void ReportCopy();
    void SetBusy(bool busy);

    std::unique_ptr<PendingFile> export_;  // the export being made (outlives ownDestination_)
    vldb::Database ownSource_;
    vldb::Database ownDestination_;
    vldb::Database* source_ = nullptr;
    vldb::Database* destination_ = nullptr;
    bool sourceWritable_ = false;  // the source may also be the destination
    bool busy_ = false;
};
