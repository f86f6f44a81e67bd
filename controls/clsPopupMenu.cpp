/*
 * Composes, shows and tracks popup menus through three cooperating classes. The window turns mouse
 * positions into item numbers and passes them to the menu, which keeps at most one item selected;
 * that item recolours its label and has the window draw its strip. Item numbers start at 1 and
 * double as label indexes, because label 0 is the template. The window holds only a pointer to the
 * strip, which belongs to the item. Layout must come before Popup, since Popup places the menu by
 * the size worked out there.
 */
#include "controls/clsPopupMenu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/ClickCatcher.h"
#include "controls/clsPopupStyle.h"
#include "frame/modCallStack.h"
#include "output/modUtilities.h"

// ---- frmPopupMenu ----

frmPopupMenu::frmPopupMenu() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Without tracking, Qt delivers move events only while a button is held, and items would not
    // highlight under a hovering mouse.
    setMouseTracking(true);
    auto* tmpl = new QLabel(this);
    tmpl->setFont(QFont("Arial", 9));
    tmpl->setTextFormat(Qt::PlainText);
    tmpl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse events pass through the labels to the window, which does the hit testing for all items
    // in one place.
    tmpl->setAttribute(Qt::WA_TransparentForMouseEvents);
    tmpl->hide();
    // The template takes index 0, which leaves 0 free to mean "no item" in LabelAt.
    labels_.push_back(tmpl);
    timerChkFocus_.setInterval(50);
    connect(&timerChkFocus_, &QTimer::timeout, this, [this] {
        if (menu_)
            menu_->CheckFocus();
    });
}

void frmPopupMenu::CreateItem(int32_t index)
{
    // Growing may leave null elements between the old end and the new index, hence the null test
    // in LabelAt.
    if (labels_.size() <= size_t(index))
        labels_.resize(size_t(index) + 1, nullptr);
    const QLabel* tmpl = labels_[0];
    auto* label = new QLabel(this);
    label->setFont(tmpl->font());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(tmpl->alignment());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    labels_[size_t(index)] = label;
}

void frmPopupMenu::SetComposed(QImage picture)
{
    // A null picture is allowed: paintEvent then fills with the window colour. The strip is
    // dropped because it was cut to match the earlier picture.
    composed_ = std::move(picture);
    strip_ = nullptr;
    update();
}

QRect frmPopupMenu::StripRect() const
{
    return strip_ ? QRect(stripAt_, strip_->size()) : QRect();
}

void frmPopupMenu::ClearDrawings()
{
    if (!strip_)
        return;
    // The area has to be requested before the pointer is cleared, since StripRect is empty without
    // a strip.
    update(StripRect());
    strip_ = nullptr;
}

void frmPopupMenu::DrawStrip(const QImage* strip, QPoint at)
{
    // Clearing first gets the old strip's area repainted as well as the new one. Only the pointer
    // is kept, so the image must outlive its time on the window.
    ClearDrawings();
    strip_ = strip;
    stripAt_ = at;
    update(StripRect());
}

QImage frmPopupMenu::Shown() const
{
    // Painting goes to a separate image, as QImage detaches on writing; the composed picture stays
    // free of strips.
    QImage shown = composed_.convertToFormat(QImage::Format_RGB32);
    if (strip_) {
        QPainter p(&shown);
        p.drawImage(stripAt_, *strip_);
    }
    return shown;
}

void frmPopupMenu::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (composed_.isNull()) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    // Source and target are the same rectangle, so the exposed part is copied unscaled. The strip
    // goes over it, and the labels, being child widgets, are painted later and keep their text on
    // top.
    p.drawImage(event->rect(), composed_, event->rect());
    if (strip_ && StripRect().intersects(event->rect()))
        p.drawImage(stripAt_, *strip_);
}

int32_t frmPopupMenu::LabelAt(QPoint at) const
{
    // Separators have hidden labels and so are never hit. isVisibleTo asks about the label's own
    // state relative to the window, and so works even while the window itself is hidden.
    for (size_t i = 1; i < labels_.size(); ++i)
        if (labels_[i] && labels_[i]->isVisibleTo(this) && labels_[i]->geometry().contains(at))
            return int32_t(i);
    return 0;
}

void frmPopupMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (!menu_)
        return;
    // Over margins, gaps and separators the index is 0, which removes the highlight instead of
    // leaving it on the last item.
    if (const int32_t n = LabelAt(event->position().toPoint()))
        menu_->SelectItem(n);
    else
        menu_->ClearSelect(true);
}

void frmPopupMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (!menu_ || event->button() != Qt::LeftButton)
        return;
    if (const int32_t n = LabelAt(event->position().toPoint()))
        menu_->DoItemClick(n);
}

// ---- clsPopupItem ----

void clsPopupItem::Setup(int32_t index, const std::string& text, clsPopupMenu* menu)
{
    index_ = index;
    text_ = text;
    menu_ = menu;
    // The label must already exist: lblMenuItem uses a checked access and throws for an index
    // CreateItem has not made.
    label_ = menu->MyForm().lblMenuItem(index);
    highlighted_ = false;
}

void clsPopupItem::SetLabelColors(int32_t back, int32_t text)
{
    // The back colour shows only where the label fills its background, as in NoGraphicsLayout.
    // With graphics the label is see-through, and the strip supplies the background.
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, ColorFromValue(back));
    p.setColor(QPalette::WindowText, ColorFromValue(text));
    label_->setPalette(p);
}

void clsPopupItem::Highlight()
{
    highlighted_ = true;
    const clsPopupStyle& style = *menu_->MyStyle();
    SetLabelColors(style.ReversedBackColor(), style.ReversedTextColor());
    menu_->MyForm().update(label_->geometry());
}

void clsPopupItem::UnHighlight()
{
    highlighted_ = false;
    const clsPopupStyle& style = *menu_->MyStyle();
    SetLabelColors(style.NormalBackColor(), style.NormalTextColor());
    menu_->MyForm().update(label_->geometry());
}

void clsPopupItem::ChangeText(const std::string& text)
{
    text_ = text;
    label_->setText(PlainLabelText(text));
}

void clsPopupItem::ShowHighlight()
{
    // Without graphics no strip is cut, and the label colours set by Highlight are the whole
    // highlight.
    if (highlighted_ && !strip_.isNull())
        menu_->MyForm().DrawStrip(&strip_, QPoint(imgLeft_, imgTop_));
}

void clsPopupItem::SetHighlightImage(const QImage& image)
{
    strip_ = image.convertToFormat(QImage::Format_RGB888);
}

// ---- clsPopupMenu ----

clsPopupMenu::clsPopupMenu() : form_(std::make_unique<frmPopupMenu>())
{
    form_->SetMenuObject(this);
}

clsPopupMenu::~clsPopupMenu()
{
    // The window is destroyed after this body has run, so it must first lose its pointer to the
    // menu; its event handlers and timer test for null.
    form_->SetMenuObject(nullptr);
}

void clsPopupMenu::SetStyle(std::shared_ptr<clsPopupStyle> style)
{
    style_ = std::move(style);
    const clsVLFont& f = style_->ItemFont();
    QFont font(QString::fromStdString(f.Name()));
    // QFont needs a size above zero, so 0 or less becomes 9. The font is set on the window because
    // MeasureAndSize takes its metrics from there.
    font.setPointSizeF(f.Size() > 0 ? f.Size() : 9);
    font.setBold(f.Bold());
    font.setItalic(f.Italic());
    form_->setFont(font);
    QPalette p = form_->palette();
    p.setColor(QPalette::Window, ColorFromValue(style_->NormalBackColor()));
    form_->setPalette(p);
}

void clsPopupMenu::SetParent(clsPopupMenu* parent)
{
    // Begins a new item list. The selection points into the items and has to be dropped along with
    // them.
    parent_ = parent;
    items_.clear();
    selected_ = nullptr;
}

void clsPopupMenu::AppendItem(const std::string& text)
{
    // Counted before the push, so the first item gets 1. The label is created before Setup, which
    // looks it up by this index.
    const int32_t index = ItemCount() + 1;
    items_.push_back(std::make_unique<clsPopupItem>());
    form_->CreateItem(index);
    items_.back()->Setup(index, text, this);
}

bool clsPopupMenu::UseGraphics() const
{
    return style_->UseGraphics();
}

int32_t clsPopupMenu::MeasureAndSize()
{
    const QFontMetrics metrics(form_->font());
    int32_t widest = 0;
    for (const auto& item : items_)
        widest = std::max<int32_t>(widest, metrics.horizontalAdvance(QString::fromStdString(item->Text())));
    const clsPopupStyle& s = *style_;
    const int32_t n = ItemCount();
    // With margins 16, 16, 13 and 17, rows of 14, no gap and a widest text of 80, five items give
    // a width of 16 + 80 + 16 = 112 and a height of 70 + 13 + 0 + 17 = 100. Gaps are counted only
    // between items, hence n - 1.
    width_ = s.LeftMargin() + widest + s.RightMargin();
    height_ = n * s.ItemHeight() + s.TopMargin() + (n - 1) * s.ItemSpace() + s.BottomMargin();
    form_->setFixedSize(width_, height_);
    return widest;
}

namespace {

// The label of an item at its row: its text, or hidden for a separator.
void PlaceLabel(clsPopupItem& item, int32_t left, int32_t top, int32_t width, int32_t height)
{
    QLabel* label = item.MyLabel();
    label->setGeometry(left, top, width, height);
    if (item.Text().empty()) {
        label->hide();
    } else {
        label->setText(PlainLabelText(item.Text()));
        label->show();
    }
}

} // namespace

void clsPopupMenu::Layout()
{
    if (!style_->UseGraphics()) {
        NoGraphicsLayout();
        return;
    }
    Traced("clsPopupMenu.Layout", [&] {
        const clsPopupStyle& s = *style_;
        const int32_t widest = MeasureAndSize();
        QImage picture(width_, height_, QImage::Format_RGB32);
        QPainter p(&picture);
        // The picture is used twice. It is first tiled with the highlight background so that each
        // item's strip can be cut from it, then painted over with the normal background and frame.
        TileBackground(p, width_, height_, s.HilightImage()->image());
        const int32_t leftWidth = s.LeftImage()->width(), rightWidth = s.RightImage()->width();
        int32_t y = s.TopMargin();
        for (const auto& item : items_) {
            PlaceLabel(*item, s.LeftMargin(), y, widest, s.ItemHeight());
            QLabel* label = item->MyLabel();
            // A filled label would cover the composed picture and the strip drawn beneath it.
            label->setAutoFillBackground(false);
            QPalette lp = label->palette();
            lp.setColor(QPalette::WindowText, ColorFromValue(s.NormalTextColor()));
            label->setPalette(lp);
            item->ImgLeft(leftWidth);
            // The strip spans the space between the side pictures: with a width of 112 and sides
            // of 10 it starts at 10 and is 92 wide, so it leaves the frame uncovered.
            item->ImgWidth(width_ - leftWidth - rightWidth);
            item->ImgTop(y);
            item->ImgHeight(s.ItemHeight());
            // copy makes a deep copy, so the painting that follows cannot change the strip.
            item->SetHighlightImage(picture.copy(item->ImgLeft(), item->ImgTop(), item->ImgWidth(), item->ImgHeight()));
            y += s.ItemHeight() + s.ItemSpace();
        }
        TileBackground(p, width_, height_, s.BackgroundImage()->image());
        const auto edge = [&](const PictureRef& pic, int32_t x, int32_t top, int32_t w, int32_t h) {
            // Drawing into a rectangle scales the picture, so the four edges stretch along their
            // sides. The corners come afterwards at their own size and cover the edge ends.
            p.drawImage(QRect(x, top, w, h), pic->image());
        };
        edge(s.TopImage(), 0, 0, width_, s.TopImage()->height());
        edge(s.BottomImage(), 0, height_ - s.BottomImage()->height(), width_, s.BottomImage()->height());
        edge(s.LeftImage(), 0, 0, leftWidth, height_);
        edge(s.RightImage(), width_ - rightWidth, 0, rightWidth, height_);
        p.drawImage(0, 0, s.TopLeftImage()->image());
        p.drawImage(width_ - s.TopRightImage()->width(), 0, s.TopRightImage()->image());
        p.drawImage(0, height_ - s.BottomLeftImage()->height(), s.BottomLeftImage()->image());
        p.drawImage(width_ - s.BottomRightImage()->width(), height_ - s.BottomRightImage()->height(),
                    s.BottomRightImage()->image());
        // The painter must let go of the image before it is moved into the window.
        p.end();
        form_->SetComposed(std::move(picture));
    });
}

void clsPopupMenu::NoGraphicsLayout()
{
    Traced("clsPopupMenu.NoGraphicsLayout", [&] {
        const clsPopupStyle& s = *style_;
        const int32_t widest = MeasureAndSize();
        int32_t y = s.TopMargin();
        for (const auto& item : items_) {
            PlaceLabel(*item, s.LeftMargin(), y, widest, s.ItemHeight());
            QLabel* label = item->MyLabel();
            // There is no picture or strip here, so each label paints its own background, and
            // changing its palette is enough to highlight it.
            label->setAutoFillBackground(true);
            QPalette lp = label->palette();
            lp.setColor(QPalette::Window, ColorFromValue(s.NormalBackColor()));
            lp.setColor(QPalette::WindowText, ColorFromValue(s.NormalTextColor()));
            label->setPalette(lp);
            y += s.ItemHeight() + s.ItemSpace();
        }
        // The null picture makes paintEvent fill the window with the style's normal back colour,
        // which SetStyle put in the palette.
        form_->SetComposed(QImage());
    });
}

void clsPopupMenu::Popup(int32_t x, int32_t y)
{
    int32_t left = x, top = y;
    // Too little room below pushes the menu up to end at the work area's bottom: bottom 1000, y
    // 950 and height 100 give top 900.
    if (gWorkArea.Bottom - y < height_)
        top = gWorkArea.Bottom - height_;
    // Too little room on the right flips the menu to the left of the point: right 1280, x 1200 and
    // width 112 give left 1088.
    if (gWorkArea.Right - x < width_)
        left = x - width_;
    form_->move(left, top);
    // Removes a highlight left from the last showing, as DoItemClick and CheckFocus hide the
    // window without clearing the selection.
    ClearSelect(true);
    form_->show();
    form_->raise();
    form_->activateWindow();
    recordedForeground_ = QApplication::activeWindow();
    form_->TimerChkFocus().start();
}

void clsPopupMenu::SelectItem(int32_t index)
{
    // Mouse moves arrive continually, so staying on one item must not repaint it each time.
    if (selected_ && selected_->Index() == index)
        return;
    // The old strip can stay for the moment, because RefreshHighlight clears it before drawing the
    // new one. Item throws for an index outside 1 to ItemCount.
    ClearSelect(false);
    selected_ = &Item(index);
    selected_->Highlight();
    RefreshHighlight();
}

void clsPopupMenu::RefreshHighlight()
{
    form_->ClearDrawings();
    if (selected_)
        selected_->ShowHighlight();
}

void clsPopupMenu::ClearSelect(bool clear)
{
    if (!selected_)
        return;
    // The label colours are always restored; the strip is removed only when clear is true.
    selected_->UnHighlight();
    selected_ = nullptr;
    if (clear)
        form_->ClearDrawings();
}

void clsPopupMenu::DoItemClick(int32_t index)
{
    // Stopped before the signal, so a window opened by the handler does not set off CheckFocus on
    // a menu already hidden.
    form_->TimerChkFocus().stop();
    form_->hide();
    Q_EMIT ItemClick(Item(index).Text());
}

// The active window is compared with the one recorded at Popup. Activation may reach the
// menu a moment after it is shown: the menu itself becoming active is taken as the recorded
// window, any other change hides the menu.
void clsPopupMenu::CheckFocus()
{
    QWidget* active = QApplication::activeWindow();
    if (active == form_.get()) {
        recordedForeground_ = active;
        return;
    }
    // activeWindow is null when no window of this program is active, so switching to another
    // program also differs from a recorded window and hides the menu.
    if (active == recordedForeground_.data())
        return;
    form_->TimerChkFocus().stop();
    form_->hide();
}

void clsPopupMenu::ChangeItemText(const std::string& oldText, const std::string& newText)
{
    // Items are found by their current text, and only the first match changes; an unknown text
    // changes nothing. Sizes stay as the last layout set them.
    for (const auto& item : items_)
        if (item->Text() == oldText) {
            item->ChangeText(newText);
            return;
        }
}
