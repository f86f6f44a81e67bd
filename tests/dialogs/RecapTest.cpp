// The album summary on a real album: the console's text for an empty page, page numbers of
// one, two and three digits, own backgrounds, pictures (one moved away) and a caption of
// several lines; Done, F1, and Esc and Enter doing nothing.

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "DialogTestSupport.h"
#include "dialogs/frmRecap.h"
#include "model/clsAlbum.h"

namespace {

// Gives the test album a name and notes with markup characters and a three-part background colour,
// so the exact-text checks below would show any escaping, lost text or swapped colour.
class RecapTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        gCurrentAlbum->Name("Summer <b>x</b>");
        gCurrentAlbum->Notes("Beach & hills");
        gCurrentAlbum->DefBgRed(255);
        gCurrentAlbum->DefBgGreen(250);
        gCurrentAlbum->DefBgBlue(240);
        page->IsPortrait(true);
        // A page that uses the album's background gets no colour of its own in the summary; tests
        // that want one turn this off.
        page->UseAlbumBackground(true);
    }

    void UnloadForms() override { FormInstance<frmRecap>::Unload(); }

    // Runs the summary and returns the console's text with its "\r\n" breaks. The form stays
    // loaded, so a test can go on to look at the widgets.
    std::string Recap()
    {
        FormInstance<frmRecap>::Get().DoRecap();
        return FormInstance<frmRecap>::Get().ConsoleText();
    }

    // The console's lines (the text split at its line breaks).
    std::vector<std::string> Lines()
    {
        const std::string text = Recap();
        std::vector<std::string> lines;
        size_t start = 0;
        // The step of 2 skips the break itself. A lone "\n" does not split, so one that slipped
        // through would stay inside a line and fail the comparison.
        for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(text.substr(start, at - start));
        // What follows the last break is kept even when empty, so a text ending in a break gives a
        // last line of "".
        lines.push_back(text.substr(start));
        return lines;
    }
};

// Stops right after "Pages =", since the page count that follows is padded to five places and
// differs between tests: "    1" or "  100".
const std::string kHead = "\r\n Album Summary for - Summer <b>x</b>"
                          "\r\n Notes: Beach & hills"
                          "\r\n  Pages =";
const std::string kLegend = "\r\n"
                            "\r\n"
                            "\r\n        P=Portrait             C-Caption"
                            "\r\n  Page  L=Landscape            F-Photo          RGB BackColor Page Value"
                            "\r\n";

TEST_F(RecapTest, AlbumWithOneEmptyPage)
{
    // An empty page is marked "Blank Page", followed by 40 blanks up to the colour column, which
    // stays empty because the page uses the album's background.
    EXPECT_EQ(Recap(), kHead + "    1                            Album RGB BackColor (255,250,240)" + kLegend +
                           "\r\n    1   P   Blank Page" + std::string(40, ' ') + "\r\n\r\n");
    // The console shows the same lines, the name as it was typed.
    const QString shown = FormInstance<frmRecap>::Get().Console()->toPlainText();
    EXPECT_TRUE(shown.startsWith("\n Album Summary for - Summer <b>x</b>\n Notes: Beach & hills\n"));
    // Three breaks in the heading, five in the legend, one before the page line and two at the end
    // make 11.
    EXPECT_EQ(shown.count('\n'), 11);
}

TEST_F(RecapTest, PageNumbersOfOneTwoAndThreeDigits)
{
    // The album already has page 1, so adding starts at 2 and ends with 100 pages.
    for (int32_t ordinal = 2; ordinal <= 100; ++ordinal)
        gCurrentAlbum->AddPageAtOrdinal(ordinal);
    for (const int32_t ordinal : {10, 100}) {
        const auto p = gCurrentAlbum->PageByOrdinal(ordinal);
        // Page 100 is portrait on the album's background and page 10 landscape on its own. Both
        // are given the same colours, so the summary must leave those of page 100 out.
        p->IsPortrait(ordinal == 100);
        p->UseAlbumBackground(ordinal == 100);
        p->BgRed(1);
        p->BgGreen(22);
        p->BgBlue(133);
    }
    const std::vector<std::string> lines = Lines();
    // Leading empty line, 3 album lines, 2 empty, 2 legend, 1 empty, then 2 lines a page.
    ASSERT_EQ(lines.size(), 1u + 3 + 2 + 2 + 1 + 2 * 100 + 1);
    EXPECT_EQ(lines[3], "  Pages =  100                            Album RGB BackColor (255,250,240)");
    // Nine lines come before the first page and each page takes two, so page 1 is at index 9, page
    // 10 at 27 and page 100 at 207.
    const auto pageLine = [&](int32_t ordinal) { return lines[9 + 2 * size_t(ordinal - 1)]; };
    EXPECT_EQ(pageLine(1), "    1   P   Blank Page" + std::string(40, ' '));
    EXPECT_EQ(pageLine(10), "   10   L   Blank Page" + std::string(40, ' ') + "(1,22,133)");
    EXPECT_EQ(pageLine(100), "  100   P   Blank Page" + std::string(40, ' '));
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines.back(), "");
}

TEST_F(RecapTest, PicturesCaptionsAndAMovedAwayPicture)
{
    const std::string kept = PictureFile("Pictures/kept.png");
    const std::string gone = PictureFile("Pictures/gone.png");
    AddPicture(kept);
    // Mixes both kinds of line break on purpose: in the summary each becomes "\r\n" followed by 15
    // blanks, the width of the 12 blanks and "C- " in front of the first line.
    AddCaption("First line\r\nSecond line\nThird line");
    AddPicture(gone);
    // Removed after it was added, so the album still refers to a file that is no longer there,
    // which the summary marks as missing.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
    page->IsPortrait(false);
    page->UseAlbumBackground(false);
    // Black is a colour like the others: zeros must be printed as (0,0,0) and not taken for no
    // colour set.
    page->BgRed(0);
    page->BgGreen(0);
    page->BgBlue(0);
    // Files below the program folder are stored, and shown, by their place in it.
    const std::string pictures = "Pictures/";
    // A page with items has 13 blanks where an empty one has three blanks and "Blank Page", so the
    // colour column stays in place. The items follow in the order in which they were added.
    EXPECT_EQ(Recap(), kHead + "    1                            Album RGB BackColor (255,250,240)" + kLegend +
                           "\r\n    1   L" + std::string(13 + 40, ' ') + "(0,0,0)" +
                           "\r\n            F- " + pictures + "kept.png" +
                           "\r\n            C- First line\r\n" + std::string(15, ' ') + "Second line\r\n" +
                           std::string(15, ' ') + "Third line" +
                           "\r\n            F- " + pictures + "gone.png\t**MISSING" +
                           "\r\n\r\n");
    // Each line of the caption stays in the caption column.
    EXPECT_TRUE(FormInstance<frmRecap>::Get().Console()->toPlainText().contains(
        "\n            C- First line\n               Second line\n               Third line\n"));
}

// The widest lines, three-digit colours on the pages line and a page line, show whole: the
// window is as wide as the console needs at its font.
TEST_F(RecapTest, ColourColumnsShowWithoutSidewaysScrolling)
{
    gCurrentAlbum->DefBgRed(255);
    gCurrentAlbum->DefBgGreen(255);
    gCurrentAlbum->DefBgBlue(255);
    for (int32_t ordinal = 2; ordinal <= 100; ++ordinal)
        gCurrentAlbum->AddPageAtOrdinal(ordinal);
    const auto last = gCurrentAlbum->PageByOrdinal(100);
    last->UseAlbumBackground(false);
    last->BgRed(255);
    last->BgGreen(255);
    last->BgBlue(255);
    const std::vector<std::string> lines = Lines();
    size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    // The line of page 100 is the measure: 9 characters for number and orientation, 53 up to the
    // colour column and 13 for "(255,255,255)" make 75. If the layout grows, this check says so
    // before the scroll bar does.
    EXPECT_EQ(widest, 75u);
    frmRecap& recap = FormInstance<frmRecap>::Get();
    recap.show();
    // The scroll bar's range is read after the shown window has had its events handled, so that
    // layout has taken place.
    QCoreApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll sideways.
    EXPECT_EQ(recap.Console()->horizontalScrollBar()->maximum(), 0) << "console " << recap.Console()->width();
    EXPECT_EQ(recap.Console()->geometry(), QRect(7, 7, recap.width() - 14, 381));
    // The background covers the whole window, its right edge too.
    const QImage shown = recap.grab().toImage();
    const QImage background = StagedImage("SummaryBackground.jpg")
                                  .scaled(recap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Both points lie below the console, which ends at 7 + 381 = 388, and 3 pixels from the
    // window's left and right edges, where an unstretched picture would leave a gap.
    for (const QPoint at : {QPoint(recap.width() - 3, 425), QPoint(3, 425)}) {
        const QColor a = shown.pixelColor(at), b = background.pixelColor(at);
        // The three channel differences are added up and may reach 24, which leaves room for small
        // differences in scaling.
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
            << at.x();
    }
    recap.hide();
}

TEST_F(RecapTest, EachSummaryStartsEmpty)
{
    // The second run uses the same loaded form, so text left from the first would make the results
    // differ.
    const std::string first = Recap();
    EXPECT_EQ(Recap(), first);
}

TEST_F(RecapTest, DoneClosesEscEnterDoNothingF1OpensItsHelp)
{
    frmRecap& recap = FormInstance<frmRecap>::Get();
    recap.DoRecap();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Across and down together may be off by 2 pixels, which allows for rounding when odd sizes
    // are centred.
    EXPECT_LE((recap.geometry().center() - centre).manhattanLength(), 2);
    // Prepared before ShowModal, which holds control until the window closes, so the steps have to
    // run while it is shown; the click on Done is what lets it return.
    Script script(&recap, {[&] {
        QTest::keyClick(recap.Console(), Qt::Key_Escape);
        QTest::keyClick(recap.Console(), Qt::Key_Return);
        EXPECT_TRUE(recap.isVisible());
        QTest::keyClick(recap.Console(), Qt::Key_F1);
        // Stops here when no help message came, because the next check reads the first entry.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].second.find("/701.html"), std::string::npos) << messages[0].second;
        // Done takes a full press and release on its catcher, the widget over the button that
        // receives the mouse.
        QTest::mousePress(recap.ButtonCatcher(0), Qt::LeftButton, {}, {2, 2});
        QTest::mouseRelease(recap.ButtonCatcher(0), Qt::LeftButton, {}, {2, 2});
    }});
    recap.ShowModal();
    EXPECT_FALSE(recap.isVisible());
    EXPECT_EQ(recap.ButtonText(0)->text(), "Done");
    const QImage background = StagedImage("SummaryBackground.jpg");
    // The window may be wider than the picture, as the console's widest line decides the width,
    // but its height is the picture's own.
    EXPECT_GE(recap.width(), background.width());
    EXPECT_EQ(recap.height(), background.height());
}

}  // namespace
