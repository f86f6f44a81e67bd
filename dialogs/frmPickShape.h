#pragma once
// The shape picker: sixteen of the 36 cut-out outlines at a time as shape buttons in four
// rows of four, a scroll bar that moves one row (three rows by page), and Cancel. A shape
// click picks that shape; Cancel, Esc, a close from the window manager or another window of
// the program becoming active cancels. Either way the picker tells the picture panel (ShapePickComplete through the
// window registry), which reads CancelPressed and ShapeNumber and unloads it. Modeless,
// placed 4 pixels right of and 183 below the tool window's top-left corner.

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "dialogs/FormInstance.h"

class QScrollBar;
class clsButtonFace;
class clsByteArrayImage;
class ctlPushButtonShape;
class ctlPushButtonText;

class frmPickShape : public QWidget {
    Q_OBJECT
public:
    frmPickShape();
    ~frmPickShape() override;

    // Lays the picker out over the background and shows it; returns at once.
    void PickShape(const clsByteArrayImage& background, std::shared_ptr<clsButtonFace> face);
    int32_t ShapeNumber() const { return shapeNumber_; }
    bool CancelPressed() const { return cancelPressed_; }

    // Row and column from 1.
    ctlPushButtonShape& pbusRow(int row, int column) const { return *buttons_.at(size_t((row - 1) * 4 + column - 1)); }
    QScrollBar* VScrollShapes() const { return scroll_; }
    ctlPushButtonText& pbutCancel() const { return *cancel_; }
    bool ReadyToPaint() const { return readyToPaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetSizesAndPositions();
    void ShowShapeRows();
    void VScrollShapes_Change();
    void Cancel();
    void FinishPick();

    std::array<ctlPushButtonShape*, 16> buttons_{};
    QScrollBar* scroll_;
    ctlPushButtonText* cancel_;
    QImage background_;
    std::shared_ptr<clsButtonFace> face_;
    bool readyToPaint_ = false;
    int32_t shapeNumber_ = 0;
    bool cancelPressed_ = false;
};

using PickShapeForm = FormInstance<frmPickShape>;
