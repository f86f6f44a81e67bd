#pragma once
// The frame the two CD bundle windows share: the source database and album above the button
// that runs, the destination database and album below it, the progress counter beside the
// button and the status box under them, all over the window's own colour. While a run holds
// the window busy it shows the wait cursor and may not close.

#include <QColor>

#include <initializer_list>

#include "utilities/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class BundleWindow : public ToolWindow {
    Q_OBJECT
public:
    bool Busy() const { return static_cast<bool>(busy_); }

    QLabel* Label1 = nullptr;
    QLineEdit* txtSourceMDB = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QPushButton* cmdBundle = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtDestinationMDB = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDestinationAlbum = nullptr;

protected:
    // Makes and places the shared controls. sourceWidth (twips) is the width of the source
    // database and album boxes: narrower where a Find button stands beside them.
    BundleWindow(const QString& caption, ExplainTopic topic, int sourceWidth, const QString& runText,
                 const QString& runTip);

    // Paints the window in back, and the given boxes' backgrounds (and button faces, when
    // asked) with it.
    void Colour(const QColor& back, std::initializer_list<QWidget*> boxes, bool buttonFaces);
    // The window's load: the four boxes empty, no counter, an empty status, the window placed.
    void ClearForLoad();

    bool MayClose() const override { return !busy_; }

    BusyCursor busy_;
};
