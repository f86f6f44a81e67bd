// Help pages open on any machine: through the desktop's launcher where it works, else in the
// program's own help window, whose links and pictures work.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "common/FrameFakes.h"
#include "frame/HelpWindow.h"

namespace {

// Builds a small help folder of two linked pages and a picture, and controls which launcher can be
// found. The launcher is a shell script that writes down its argument, so a test can tell whether
// a page went to the desktop or to the program's own window.
class HelpPagesTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("Help"))));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("bin"))));
        Write("Help/index.html", "<html><head><title>Velmora Help</title></head><body><h1>Contents</h1>"
                                 "<p><a href=\"601.html\">Printing tools</a></p></body></html>");
        Write("Help/601.html", "<html><head><title>Printing tools</title></head><body>"
                               "<p><img src=\"pictures/printer.png\" width=\"32\" height=\"24\"></p>"
                               "<p><a href=\"index.html\">Contents</a></p></body></html>");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("Help/pictures"))));
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(Path("Help/pictures/printer.png"))));
        SetHelpFile();
        // The search path belongs to the whole process, so it is kept here and put back in
        // TearDown.
        path_ = qgetenv("PATH");
        // Only the launcher a case puts into bin/ can be found.
        qputenv("PATH", QByteArray::fromStdString(Path("bin")));
    }

    void TearDown() override
    {
        qputenv("PATH", path_);
        // Deleting a null pointer does nothing, so this also serves tests that opened no window.
        // After a delete HelpWindow() gives null again, which the cases below rely on.
        delete HelpWindow();
        SetHelpFile();
        FrameFixture::TearDown();
    }

    std::string Path(const std::string& name) const { return Folder() + "/" + name; }

    void Write(const std::string& name, const QByteArray& text)
    {
        QFile file(QString::fromStdString(Path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A launcher that notes what it was asked to open and ends with the code.
    void Launcher(int exitCode)
    {
        // The script needs nothing from the search path: the shell is named in full, and echo and
        // exit are built into it.
        Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> \"" + QByteArray::fromStdString(Path("launched")) +
                                  "\"\nexit " + QByteArray::number(exitCode) + "\n");
        // Without the execute permission the script could not be started. The owner also loses the
        // right to write, so an old script has to be removed before another is written in its
        // place.
        QFile(QString::fromStdString(Path("bin/xdg-open"))).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    }

    // Gives an empty string as long as the launcher has not written its file, so callers can poll
    // it. Trimming drops the line end that echo adds.
    QString Launched() const
    {
        QFile file(QString::fromStdString(Path("launched")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QByteArray path_;
};

TEST_F(HelpPagesTest, PageOpensWithTheLauncherOrElseInTheHelpWindow)
{
    // The launcher is given the page as a file URL, not as a bare path.
    const QString page = QUrl::fromLocalFile(QString::fromStdString(Path("Help/601.html"))).toString();
    const struct {
        const char* name;
        int launcher;  // -1: none on the PATH, else its exit code
        bool helpWindow;
    } cases[] = {{"no launcher", -1, true}, {"a launcher that fails", 3, true}, {"a working launcher", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Window, script and note of the last case must go, or a case could pass on what the one
        // before it left.
        delete HelpWindow();
        QFile::remove(QString::fromStdString(Path("bin/xdg-open")));
        QFile::remove(QString::fromStdString(Path("launched")));
        if (c.launcher >= 0)
            Launcher(c.launcher);

        EXPECT_TRUE(ShowHelpContext(601));
        // The launcher is a process of its own and may write its note after ShowHelpContext has
        // returned, hence the wait. A failing launcher is also asked first; only its exit code
        // brings up the help window.
        if (c.launcher >= 0)
            QTRY_COMPARE_WITH_TIMEOUT(Launched(), page, 10000);
        if (c.helpWindow) {
            QTRY_VERIFY_WITH_TIMEOUT(HelpWindow() && HelpWindow()->isVisible(), 10000);
            EXPECT_EQ(HelpBrowser()->source().toLocalFile().toStdString(), Path("Help/601.html"));
            // The page's own title comes first, then that of the help. The contents page, titled
            // Velmora Help itself, shows that title just once.
            EXPECT_EQ(HelpWindow()->windowTitle(), "Printing tools - Velmora Help");
        } else {
            // That nothing happens can't be waited for, so a late window gets 300 ms to show up
            // before its absence is checked.
            QTest::qWait(300);
            EXPECT_EQ(HelpWindow(), nullptr);
        }
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(HelpPagesTest, HelpWindowFollowsLinksAndShowsPictures)
{
    // No launcher was written in this test, so the window is there as soon as the call returns.
    ASSERT_TRUE(ShowHelpContext(601));
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    // The address is relative to the page, as in its HTML. The size shows that the real picture
    // was loaded, since the file was saved as 32 by 24.
    const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl("pictures/printer.png"));
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.value<QImage>().size(), QSize(32, 24));

    // The keyboard's way to a link: Tab to it, Enter to follow it; Back returns.
    browser->setFocus();
    // The page has a single link, so one Tab is enough to reach it.
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(browser->source().toLocalFile().toStdString(), Path("Help/index.html"));
    EXPECT_EQ(HelpWindow()->windowTitle(), "Velmora Help");
    ASSERT_TRUE(browser->isBackwardAvailable());
    browser->backward();
    EXPECT_EQ(browser->source().toLocalFile().toStdString(), Path("Help/601.html"));

    // Help again reuses the one window.
    QWidget* window = HelpWindow();
    // The same window pointer and a new source show that the open window was led to the contents
    // page, not replaced.
    ASSERT_TRUE(ShowHelp());
    EXPECT_EQ(HelpWindow(), window);
    EXPECT_EQ(browser->source().toLocalFile().toStdString(), Path("Help/index.html"));
}

TEST_F(HelpPagesTest, MissingPageIsToldAndNothingOpens)
{
    // The page is looked for before anything is opened: the call returns false, and the one
    // message names the full path.
    EXPECT_FALSE(ShowHelpContext(703));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "Help File '" + Path("Help/703.html") + "' not found.");
    EXPECT_EQ(HelpWindow(), nullptr);
}

}  // namespace
