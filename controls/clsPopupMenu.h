#pragma once
// The program's own context menus. A menu is a borderless window of its own whose picture is
// composed once, when the menu is laid out, from its style's pictures; each item is a text
// label on it. Shown at a screen point (kept inside the work area's right and bottom edges),
// it highlights the item under the mouse by drawing that item's pre-cut strip over the
// composed picture, reports a chosen item by its text (ItemClick, raised after the menu has
// hidden), and hides when another window becomes the active one (checked every 50 ms).
// Esc does not close it.
//
// The owner's order: SetParent, SetStyle, AppendItem per item, Layout (while the style's
// graphics are loaded), then ChangeItemText and Popup as often as needed.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class clsPopupMenu;
class clsPopupStyle;

// The menu's host window: a frameless tool window without a task bar entry, its composed
// picture, the item labels (element 0 a hidden template) and the 50 ms focus check.
class frmPopupMenu : public QWidget {
    Q_OBJECT
public:
    frmPopupMenu();

    void SetMenuObject(clsPopupMenu* menu) { menu_ = menu; }
    // The label element of that index, made from the template and hidden.
    void CreateItem(int32_t index);
    QLabel* lblMenuItem(int32_t index) const { return labels_.at(size_t(index)); }
    QTimer& TimerChkFocus() { return timerChkFocus_; }

    // The picture that clearing the drawings brings back.
    void SetComposed(QImage picture);
    const QImage& Composed() const { return composed_; }
    // The drawings: none, or one strip at a place; the window repaints what changed.
    void ClearDrawings();
    void DrawStrip(const QImage* strip, QPoint at);
    // The window as it shows now: the composed picture and the strip drawn on it.
    QImage Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The index of the visible label under the point, or 0.
    int32_t LabelAt(QPoint at) const;
    QRect StripRect() const;

    clsPopupMenu* menu_ = nullptr;
    std::vector<QLabel*> labels_;
    QTimer timerChkFocus_;
    QImage composed_;
    const QImage* strip_ = nullptr;
    QPoint stripAt_;
};

class clsPopupItem {
public:
    void ImgLeft(int32_t v) { imgLeft_ = v; }
    int32_t ImgLeft() const { return imgLeft_; }
    void ImgHeight(int32_t v) { imgHeight_ = v; }
    int32_t ImgHeight() const { return imgHeight_; }
    void ImgWidth(int32_t v) { imgWidth_ = v; }
    int32_t ImgWidth() const { return imgWidth_; }
    const std::string& Text() const { return text_; }
    int32_t Index() const { return index_; }
    void Setup(int32_t index, const std::string& text, clsPopupMenu* menu);
    QLabel* MyLabel() const { return label_; }
    void Highlight();
    void UnHighlight();
    clsPopupMenu* ParentMenu() const { return menu_; }
    void ParentMenu(clsPopupMenu* menu) { menu_ = menu; }
    void ChangeText(const std::string& text);
    int32_t ImgTop() const { return imgTop_; }
    void ImgTop(int32_t v) { imgTop_ = v; }
    void ShowHighlight();
    // The strip, kept as three bytes a pixel.
    void SetHighlightImage(const QImage& image);
    const QImage& HighlightImage() const { return strip_; }
    bool Highlighted() const { return highlighted_; }

private:
    void SetLabelColors(int32_t back, int32_t text);

    clsPopupMenu* menu_ = nullptr;
    int32_t index_ = 0;
    std::string text_;
    QLabel* label_ = nullptr;
    QImage strip_;
    int32_t imgLeft_ = 0, imgTop_ = 0, imgWidth_ = 0, imgHeight_ = 0;
    bool highlighted_ = false;
};

class clsPopupMenu : public QObject {
    Q_OBJECT
public:
    clsPopupMenu();
    ~clsPopupMenu() override;

    void SetStyle(std::shared_ptr<clsPopupStyle> style);
    void Layout();
    void SetParent(clsPopupMenu* parent);
    void AppendItem(const std::string& text);
    void Popup(int32_t x, int32_t y);
    void SelectItem(int32_t index);
    void ClearSelect(bool clear);
    const std::shared_ptr<clsPopupStyle>& MyStyle() const { return style_; }
    void DoItemClick(int32_t index);
    void CheckFocus();
    void ChangeItemText(const std::string& oldText, const std::string& newText);
    bool UseGraphics() const;
    frmPopupMenu& MyForm() { return *form_; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t ItemCount() const { return int32_t(items_.size()); }
    clsPopupItem& Item(int32_t index) { return *items_.at(size_t(index - 1)); }
    clsPopupItem* SelectedItem() const { return selected_; }

Q_SIGNALS:
    void ItemClick(const std::string& text);

private:
    void NoGraphicsLayout();
    void RefreshHighlight();
    // Item text widths in the window's font: the widest, whole pixels; the window sized.
    int32_t MeasureAndSize();

    std::shared_ptr<clsPopupStyle> style_;
    clsPopupMenu* parent_ = nullptr;
    std::unique_ptr<frmPopupMenu> form_;
    QPointer<QWidget> recordedForeground_;
    int32_t width_ = 0, height_ = 0;
    std::vector<std::unique_ptr<clsPopupItem>> items_;
    clsPopupItem* selected_ = nullptr;
};
