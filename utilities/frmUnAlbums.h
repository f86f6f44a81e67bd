#pragma once
// The UnDelete Albums window: lists the albums of the main album database that are marked
// deleted and clears the mark of those the user selects, so they appear again in the album
// program. The button bar fills the list before it shows the window.

#include "utilities/ToolWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmUnAlbums : public ToolWindow {
    Q_OBJECT
public:
    frmUnAlbums();

    void PrepareFromButtonBar() override;
    void cmdUnDelete_Click();

    QLabel* Label5 = nullptr;
    QLineEdit* txtSourceMDB = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* lstAlbums = nullptr;
    QPushButton* cmdUnDelete = nullptr;
};

// Fills the list with the albums of the database whose IsDeleted is the given value, by
// name; each entry's item data is the album's ID.
void LoadListBoxWithAlbums(vldb::Database& db, QListWidget& list, bool deleted);
