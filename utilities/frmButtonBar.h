#pragma once
// The button bar, the main window of the utilities: one button per tool, Explain and Exit.
// A tool opens in its own window at the bar's place while the bar hides; when the tool
// window closes the bar comes back. The tools that need the album database are enabled only
// when it is open.

#include <QWidget>

#include <array>

#include "utilities/ToolCatalogue.h"

class QPushButton;

class frmButtonBar : public QWidget {
    Q_OBJECT
public:
    frmButtonBar();
    ~frmButtonBar() override;

    QPushButton* pbuDiagnostics = nullptr;
    QPushButton* pbuImportExport = nullptr;
    QPushButton* pbuTools = nullptr;
    QPushButton* pbuSettings = nullptr;
    QPushButton* pbuRepairs = nullptr;
    QPushButton* pbuExit = nullptr;
    QPushButton* cmdPictureLocations = nullptr;
    QPushButton* cmdCD = nullptr;
    QPushButton* cmdIn = nullptr;
    QPushButton* pbuExplain = nullptr;
    QPushButton* cmdUnDeleteAlbums = nullptr;

    QPushButton* ButtonOf(Tool tool) const { return toolButtons_[static_cast<size_t>(tool)]; }

    // Opens the tool's window at the bar's place and hides the bar; returns the window.
    ToolWindow* CommonpbuClick(Tool tool);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<QPushButton*, kToolCount> toolButtons_{};
};

// The bar while it is loaded, else nullptr.
frmButtonBar* ButtonBar();

// Hides the explanations window and shows the bar again; every tool window's unload ends
// with it.
void ReturnToButtonBar();

// Puts the window 100 twips from the top and the left of the screen.
void PlaceForm(QWidget& window);
