#pragma once
// What the two caption-format dialogs share: the list of the user's named formats, kept in
// name order, and its Delete key, which deletes the selected format after a confirmation
// but never the last one. Both stand 51 pixels right of and 309 below the tool window's
// top-left corner, and are answered with the accepted flag.

#include <QListWidget>
#include <cstdint>
#include <string>

#include "dialogs/SkinnedDialog.h"

class FormatDialog : public SkinnedDialog {
    Q_OBJECT
public:
    QListWidget* List() const { return list_; }
    // The selected entry's row, -1 when none is selected (selecting a row: setCurrentRow).
    int SelectedRow() const;
    // The selected entry's format ID; 0 when none is selected.
    int32_t SelectedID() const;

protected:
    // formName: the form's name in trace names ("frmFormatLoad").
    explicit FormatDialog(const char* formName);
    // The list at its place, filled once.
    void AddList(int32_t left, int32_t top);
    // Empties the list and fills it with every named format in name order.
    void FillList();
    // Places the dialog by the tool window and refills its list.
    void Prepare();
    // The list's selection moved (by the user or by code), not while the list is refilled.
    virtual void SelectionMoved() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteSelected();
    std::string formName_;
    QListWidget* list_ = nullptr;
    bool filling_ = false;
};
