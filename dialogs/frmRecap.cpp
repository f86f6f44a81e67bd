/*
 * Builds a text summary of the current album and shows it in a read-only console. DoRecap collects
 * the album's heading, then a line for each page followed by its photos and captions, in text_
 * through Append, and hands the whole to the console at the end. The columns are made with spaces,
 * so the layout depends on a fixed-pitch font, and the constructor sizes the window from that
 * font. Done only hides the form.
 */
#include "dialogs/frmRecap.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>

#include "controls/PaintHost.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "output/modUtilities.h"
#include "platform/Rounding.h"

namespace {

// A number of 1 to 999 right-aligned in five characters.
std::string R(int32_t n)
{
    // The padding shrinks as digits are added: 7 gets four spaces and 42 three. From 1000 on the
    // result is longer than five characters and pushes the rest of its line right.
    const char* pad = n < 10 ? "    " : n < 100 ? "   " : "  ";
    return pad + std::to_string(n);
}

std::string Rgb(int32_t red, int32_t green, int32_t blue)
{
    return "(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ")";
}

// The console's lines: the page and colour lines of the summary take up to this many
// characters.
constexpr int kConsoleColumns = 80;

// The console's width that shows that many characters of its font without sideways scrolling:
// the text, the document's margins, the frame and the vertical scroll bar.
int ConsoleWidthFor(const QPlainTextEdit& console)
{
    // Uses the font the console has now, so the font must be set before this is called.
    const QFontMetrics metrics(console.font());
    const int margins = 2 * int(std::ceil(console.document()->documentMargin())) + 2 * console.frameWidth();
    // One digit's shape stands for every character, which holds for a fixed-pitch font. The last 2
    // pixels are slack.
    return metrics.horizontalAdvance(QString(kConsoleColumns, QLatin1Char('0'))) + margins +
           console.verticalScrollBar()->sizeHint().width() + 2;
}

// The console shows a line per line of the text, whichever break ends it.
QString ShownText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // CR LF pairs go first; replacing lone CRs first would turn each pair into two line breaks.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

}  // namespace

frmRecap::frmRecap() : SkinnedDialog(Sense::NoKeys)
{
    Traced("frmRecap.Form_Load", [&] {
        setWindowTitle("Album Recap");
        console_ = new QPlainTextEdit(&ButtonSurface());
        console_->setReadOnly(true);
        console_->setLineWrapMode(QPlainTextEdit::NoWrap);
        console_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        console_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        console_->setFont(QFont("Liberation Mono", 9));
        // The background is as wide as the console needs; a screen whose font is wider than
        // it allows gets it stretched.
        const QImage background = LoadProgramPicture("SummaryBackground.jpg")->image();
        // The 14 is the 7-pixel margin on each side, the same as in the setGeometry call below.
        const int wanted = ConsoleWidthFor(*console_) + 14;
        if (wanted > background.width())
            SetBackground(background.scaled(wanted, background.height(), Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
        else
            LoadBackground("SummaryBackground.jpg");
        // Placed after the background, because the console's width is taken from the window's.
        console_->setGeometry(7, 7, width() - 14, 381);
        console_->clear();
        connect(&AddButton(399, int32_t(RoundHalfEven((width() - 88) / 2.0)), "Done"), &ClassButton::Click, this,
                &QWidget::hide);
        CenterOnScreen();
    });
}

bool frmRecap::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The help key counts only when pressed in this window or one of its controls; everything else
    // goes to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && widget &&
        (widget == this || isAncestorOf(widget))) {
        ShowHelpContext(kRecapHelpContext);
        return true;
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void frmRecap::Append(const std::string& line)
{
    // The break goes in front, so the text begins with an empty line and has no break after its
    // last one.
    text_ += "\r\n" + line;
}

void frmRecap::AppendCaption(const std::string& text)
{
    // Each line of a caption of several lines stays in the caption column.
    constexpr size_t kColumn = 15;
    // Twelve spaces and the three-character mark add up to kColumn, which lines later lines up
    // under the first: "One", CR LF, "Two" puts both words in column 16.
    std::string line = std::string(12, ' ') + "C- ";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Skips the LF of a pair so that it ends one line, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            Append(line);
            line.assign(kColumn, ' ');
        } else {
            line += c;
        }
    }
    // Writes what follows the last break, so an empty caption still gets a line with its mark.
    Append(line);
}

void frmRecap::DoRecap()
{
    Traced("frmRecap.DoRecap", [&] {
        // Cleared before the album test, so that with no album open the console is empty rather
        // than showing the previous recap.
        text_.clear();
        console_->clear();
        if (!gCurrentAlbum)
            return;
        const clsAlbum& album = *gCurrentAlbum;
        const int32_t pageCount = album.PageCount();
        Append(" Album Summary for - " + album.Name());
        Append(" Notes: " + album.Notes());
        Append("  Pages =" + R(pageCount) + "                            Album RGB BackColor " +
               Rgb(album.DefBgRed(), album.DefBgGreen(), album.DefBgBlue()));
        Append("");
        Append("");
        Append("        P=Portrait             C-Caption");
        Append("  Page  L=Landscape            F-Photo          RGB BackColor Page Value");
        Append("");
        for (int32_t ordinal = 1; ordinal <= pageCount; ++ordinal) {
            const std::shared_ptr<clsPage> page = album.PageByOrdinal(ordinal);
            const int32_t elements = page->PageElementCount();
            std::string line = R(ordinal) + (page->IsPortrait() ? "   P" : "   L");
            // Both choices are 13 characters long. With the 9 before them and the 40 after, the
            // colour begins after 62 characters, and the longest one, (255,255,255), ends at 75,
            // within the console's 80.
            line += elements == 0 ? "   Blank Page" : std::string(13, ' ');
            line += std::string(40, ' ');
            // The colour column stays blank for a page that takes the album's background.
            if (!page->UseAlbumBackground())
                line += Rgb(page->BgRed(), page->BgGreen(), page->BgBlue());
            Append(line);
            for (int32_t z = 1; z <= elements; ++z) {
                const std::shared_ptr<clsPageElement> element = page->PageElementByZOrder(z);
                // An element that is neither picture nor caption gets no line. A picture without a
                // clip still gets its mark, with no details after it.
                if (element->IsPicture()) {
                    Append(std::string(12, ' ') + "F- " +
                           (element->ImageClip() ? StringFullDetails(*element->ImageClip()) : std::string()));
                } else if (element->IsCaption()) {
                    AppendCaption(element->Caption() ? element->Caption()->Text() : std::string());
                }
            }
            Append("");
        }
        Append("");
        // The console is filled once with the finished text; text_ itself keeps its CR LF breaks.
        console_->setPlainText(ShownText(text_));
    });
}
