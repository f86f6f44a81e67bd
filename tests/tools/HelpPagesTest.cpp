// The help pages against the windows they describe. A page names a button, a prompt or a tab
// in bold; each name must be a caption that the panel the page is about shows (or, with a
// class, the panel or tab the class names), read from the panels themselves: their prompts,
// ticks and text buttons, and the words on their button faces. Every page links only to
// pages that exist, and the page the start-up question points to is there.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <map>
#include <set>

#include "ToolsTestSupport.h"
#include "buildtools/ProgramGraphicsTable.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmRecap.h"
#include "tools/ToolPanel.h"
#include "tools/ctlAlbumTool.h"
#include "tools/ctlAlignTool.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlFXTool.h"
#include "tools/ctlPageTool.h"
#include "tools/ctlPictureTool.h"

namespace toolstest {
namespace {

// A caption as the help writes it: one line, single spaces, no closing colon, any capitals.
QString Normalised(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed().toCaseFolded();
}

void AddFaceWord(const std::string& face, std::set<QString>& captions)
{
    if (const GraphicRow* row = FindGraphicRow(face); row && row->word && *row->word)
        captions.insert(Normalised(QString::fromUtf8(row->word)));
}

// What a window shows in words: its labels (prompts, text buttons' values, ticks' captions),
// its tick boxes' own texts and the words on the faces of its buttons.
std::set<QString> CaptionsOf(const QWidget& window)
{
    std::set<QString> captions;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            captions.insert(Normalised(label->text()));
    for (const QCheckBox* box : window.findChildren<QCheckBox*>())
        if (!box->text().isEmpty())
            captions.insert(Normalised(box->text()));
    for (const ClickCatcher* catcher : window.findChildren<ClickCatcher*>())
        AddFaceWord(catcher->objectName().toStdString(), captions);
    for (const ctlButtonBase* button : window.findChildren<ctlButtonBase*>())
        AddFaceWord(button->FaceName(), captions);
    captions.erase(QString());
    return captions;
}

struct HelpPage {
    QString file;
    QString title;
    QString text;
};

QString HelpFolder()
{
    return qEnvironmentVariable("VL_TEST_PROGRAM_DIR") + "/Help";
}

std::vector<HelpPage> HelpPages()
{
    std::vector<HelpPage> pages;
    const QDir folder(HelpFolder());
    for (const QString& name : folder.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        HelpPage page{name, {}, QString::fromUtf8(file.readAll())};
        const QRegularExpressionMatch title = QRegularExpression("<h1>(.*?)</h1>").match(page.text);
        page.title = title.hasMatch() ? title.captured(1) : QString();
        pages.push_back(page);
    }
    return pages;
}

class HelpPagesTest : public ToolsTest {
protected:
    // The captions of every panel by the class the help gives it, and the tab names.
    std::map<QString, std::set<QString>> Windows()
    {
        std::map<QString, std::set<QString>> windows;
        const std::pair<const char*, ToolPanel*> panels[] = {
            {"album", tools->psfrmAlbumTool()},     {"page", tools->psfrmPageTool()},
            {"picture", tools->psfrmPictureTool()}, {"caption", tools->psfrmCaptionTool()},
            {"align", tools->psfrmAlignTool()},     {"effects", tools->psfrmFXTool()},
            {"printing", tools->psfrmPrintingTool()}};
        for (const auto& [name, panel] : panels) {
            windows[name] = CaptionsOf(*panel);
            // A tab is called by the name on its panel's title bar.
            AddFaceWord(panel->Stem() + "Titlebar.png", windows["tab"]);
        }
        frmRecap& summary = FormInstance<frmRecap>::Get();
        windows["summary"] = CaptionsOf(summary);
        FormInstance<frmRecap>::Unload();
        return windows;
    }
};

// The panel each page is about, by its help context number.
const std::map<QString, QString> kPageWindow = {
    {"201.html", "album"},   {"702.html", "page"},    {"401.html", "picture"},  {"301.html", "caption"},
    {"951.html", "align"},   {"501.html", "effects"}, {"601.html", "printing"}, {"701.html", "summary"},
};

TEST_F(HelpPagesTest, EveryCaptionAPageNamesIsOnThePanelItIsAbout)
{
    const std::map<QString, std::set<QString>> windows = Windows();
    ASSERT_EQ(windows.at("tab").size(), 7u);
    const std::vector<HelpPage> pages = HelpPages();
    ASSERT_GE(pages.size(), 12u);
    const QRegularExpression named(R"re(<b(?: class="([a-z]+)")?>(.*?)</b>)re");
    for (const HelpPage& page : pages) {
        SCOPED_TRACE(page.file.toStdString());
        const auto about = kPageWindow.find(page.file);
        int onItsPanel = 0;
        for (QRegularExpressionMatchIterator it = named.globalMatch(page.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString window = !m.captured(1).isEmpty() ? m.captured(1)
                                   : about != kPageWindow.end() ? about->second
                                                                : QString();
            const QString caption = m.captured(2);
            ASSERT_FALSE(window.isEmpty()) << "\"" << caption.toStdString() << "\" names no panel";
            ASSERT_TRUE(windows.count(window)) << window.toStdString();
            EXPECT_TRUE(windows.at(window).count(Normalised(caption)))
                << "\"" << caption.toStdString() << "\" is not on the " << window.toStdString() << " panel";
            onItsPanel += about != kPageWindow.end() && window == about->second ? 1 : 0;
        }
        // A page about a panel says what the panel holds by its captions.
        if (about != kPageWindow.end() && about->second != "summary") {
            EXPECT_GE(onItsPanel, 5) << "too few of the panel's captions named";
        }
    }
}

// The captions read from the panels are the ones a user sees: a few known ones of each.
TEST_F(HelpPagesTest, ThePanelsCaptionsAreReadFromTheirFacesAndPrompts)
{
    const std::map<QString, std::set<QString>> windows = Windows();
    const std::pair<const char*, const char*> known[] = {
        {"album", "annotate"},       {"album", "page x of y"},        {"page", "to background"},
        {"page", "save as image"},   {"page", "use album default"},   {"picture", "add pictures"},
        {"picture", "more shapes..."}, {"effects", "flip across"},    {"effects", "matting"},
        {"printing", "print"},       {"printing", "about"},           {"tab", "effects"},
        {"summary", "done"}};
    for (const auto& [window, caption] : known)
        EXPECT_TRUE(windows.at(window).count(caption)) << window << ": " << caption;
    EXPECT_FALSE(windows.at("picture").count("flip across"));
    EXPECT_FALSE(windows.at("align").count("to background"));
}

TEST(HelpPages, LinksLeadToPagesThatExistAndTheIntroductionIsThere)
{
    const std::vector<HelpPage> pages = HelpPages();
    std::map<QString, QString> titles;
    for (const HelpPage& page : pages)
        titles[page.file] = page.title;
    const QRegularExpression link(R"re(href="([^"#]+))re");
    for (const HelpPage& page : pages)
        for (QRegularExpressionMatchIterator it = link.globalMatch(page.text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(titles.count(target)) << page.file.toStdString() << " links to " << target.toStdString();
        }
    // The start-up question sends the user to the Introduction by F1 (the picture window's
    // page) and the contents; the tutorial it opens is that page.
    ASSERT_TRUE(titles.count("1004.html"));
    EXPECT_EQ(titles["1004.html"], "Introduction");
    for (const HelpPage& page : pages)
        if (page.file == "1.html" || page.file == "index.html") {
            EXPECT_TRUE(page.text.contains(QRegularExpression(R"re(<a href="1004.html">Introduction)re")))
                << page.file.toStdString();
        }
    // How to leave the full-screen preview is said where the preview is.
    for (const HelpPage& page : pages)
        if (page.file == "702.html" || page.file == "703.html") {
            EXPECT_TRUE(page.text.contains("any key")) << page.file.toStdString();
        }
}

}  // namespace
}  // namespace toolstest
