/*
 * Lays out and resets the controls shared by the bundle windows, in twips. The constructor makes
 * each control as a child of the window, so Qt deletes it with the window. Colour and ClearForLoad
 * work on those controls and need nothing but a finished constructor.
 */
#include "utilities/BundleWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "utilities/frmButtonBar.h"

BundleWindow::BundleWindow(const QString& caption, ExplainTopic topic, int sourceWidth, const QString& runText,
                           const QString& runTip)
    : ToolWindow(caption, topic, StatusBox::MultiLine, Pump::Counter)
{
    // The layout keeps a margin of 120 twips: boxes end at 1800 + 6480 = 8280 of 8400, and the
    // status box at 3180 + 3300 = 6480 of 6600. A change of size has to move these together.
    SetClientSizeTwips(8400, 6600);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 7320, 120, 960, 360);
    const auto label = [this](const char* text, int top) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        PlaceTwips(*l, 120, top, 1620, 255);
        return l;
    };
    const auto display = [this](int top, int width) {
        QLineEdit* t = NewDisplayField(this);
        PlaceTwips(*t, 1800, top, width, 330);
        return t;
    };
    Label1 = label("Source MDB File", 660);
    txtSourceMDB = display(600, sourceWidth);
    Label2 = label("Source Album", 1140);
    cboSourceAlbum = new QComboBox(this);
    cboSourceAlbum->setToolTip("Select a Source Album Here");
    PlaceTwips(*cboSourceAlbum, 1800, 1080, sourceWidth, 330);
    cmdBundle = new QPushButton(runText, this);
    cmdBundle->setToolTip(runTip);
    PlaceTwips(*cmdBundle, 1800, 1620, 6480, 375);
    Label3 = label("Destination MDB File", 2220);
    txtDestinationMDB = display(2160, 6480);
    Label4 = label("Destination Album", 2700);
    txtDestinationAlbum = display(2640, 6480);
    PlaceTwips(*lblPump, 120, 1680, 1500, 255);
    PlaceTwips(*txtOut, 120, 3180, 8160, 3300);
}

void BundleWindow::Colour(const QColor& back, std::initializer_list<QWidget*> boxes, bool buttonFaces)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, back);
    setPalette(palette);
    setAutoFillBackground(true);
    for (QWidget* box : boxes) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, back);
        if (buttonFaces)
            p.setColor(QPalette::Button, back);
        box->setPalette(p);
    }
}

void BundleWindow::ClearForLoad()
{
    txtSourceMDB->clear();
    txtDestinationMDB->clear();
    // Signals are not blocked here: clearing a box that has a selection raises currentIndexChanged
    // with -1, so a connected handler has to cope with no album.
    cboSourceAlbum->clear();
    txtDestinationAlbum->clear();
    lblPump->hide();
    GoodNote(*this, "");
    PlaceForm(*this);
}
