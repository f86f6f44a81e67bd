#pragma once
// A one-row tab strip of equally wide tabs, painted by itself: each tab shows a caption or a
// small picture, one tab is current (drawn raised and joined to the page below). It takes
// no decisions: presses, releases and moves are handed to its owner with the point in the
// strip's pixels, and the owner sets captions, pictures, the current tab and the tool tip.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class SSPage : public QWidget {
public:
    explicit SSPage(QWidget* parent = nullptr);

    // Number of tabs (0 or more); new tabs have no caption and no picture.
    void SetTabs(int count);
    int Tabs() const { return static_cast<int>(tabs_.size()); }
    // The width of every tab in pixels (the maximum tab width of the strip).
    void SetTabMaxWidth(int pixels);
    int TabMaxWidth() const { return tabWidth_; }
    void SetTabCaption(int tab, const QString& caption);
    QString TabCaption(int tab) const;
    void SetTabPicture(int tab, const QImage& picture);
    QImage TabPicture(int tab) const;
    // The current tab (-1 none); out-of-range values are ignored.
    void SetCurrentTab(int tab);
    int CurrentTab() const { return current_; }
    // The tab under a point's x in strip pixels; Tabs() or more beyond the last tab.
    int TabAt(int x) const;

    // Mouse events with Qt's button and modifiers and the point in strip pixels.
    using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
    MouseHandler onMouseDown;
    MouseHandler onMouseUp;
    MouseHandler onMouseMove;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Tab {
        QString caption;
        QImage picture;
    };
    std::vector<Tab> tabs_;
    int tabWidth_ = 25;
    int current_ = -1;
};
