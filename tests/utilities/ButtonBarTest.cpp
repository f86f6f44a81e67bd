// The button bar and the explanations window, on real widgets.
#include "common/UtilitiesTestSupport.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "frame/EndProgram.h"
#include "utilities/frmButtonBar.h"
#include "utilities/frmDiagnostics.h"
#include "utilities/frmExplain.h"

namespace {

using utiltest::UtilitiesTest;

class ButtonBarTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        GetFrameServices().endProgram = [this] { ++ends; };
    }

    void TearDown() override
    {
        delete ButtonBar();
        UnloadExplainWindow();
        UtilitiesTest::TearDown();
    }

    void WithDatabase() { gDatabase = std::move(db); }

    static void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    int ends = 0;
};

TEST_F(ButtonBarTest, DatabaseToolsNeedTheDatabase)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open)
            WithDatabase();
        frmButtonBar bar;
        EXPECT_EQ(bar.windowTitle(), "Velmora Utilities");
        for (size_t i = 0; i < kToolCount; ++i) {
            const ToolButton& b = ToolButtonOf(static_cast<Tool>(i));
            SCOPED_TRACE(b.caption);
            EXPECT_EQ(bar.ButtonOf(b.tool)->text(), b.caption);
            EXPECT_EQ(bar.ButtonOf(b.tool)->isEnabled(), open || !b.needsDatabase);
        }
        EXPECT_TRUE(bar.pbuExplain->isEnabled());
        EXPECT_TRUE(bar.pbuExit->isEnabled());
        int databaseTools = 0;
        for (size_t i = 0; i < kToolCount; ++i)
            databaseTools += ToolButtonOf(static_cast<Tool>(i)).needsDatabase ? 1 : 0;
        EXPECT_EQ(databaseTools, 6);
    }
}

TEST_F(ButtonBarTest, ToolOpensAtTheBarsPlaceAndTheBarComesBack)
{
    WithDatabase();
    auto* bar = new frmButtonBar;
    bar->move(310, 220);
    bar->show();
    ExplainWindow().ExplainUtilities(*bar);
    ASSERT_TRUE(ExplainWindow().isVisible());

    for (Tool tool : {Tool::Diagnostics, Tool::Settings}) {
        SCOPED_TRACE(ToolButtonOf(tool).caption);
        QTest::mouseClick(bar->ButtonOf(tool), Qt::LeftButton);
        QPointer<QWidget> window;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<ToolWindow*>(w); t && t->isVisible())
                window = t;
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->pos(), bar->pos());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(ExplainWindow().isVisible());
        EXPECT_EQ(window->windowIcon().cacheKey(), ExplainWindow().windowIcon().cacheKey());

        QTest::mouseClick(static_cast<ToolWindow*>(window.data())->pbuExit, Qt::LeftButton);
        DeleteClosedWindows();
        EXPECT_TRUE(window.isNull()) << "a closed tool window is made afresh next time";
        EXPECT_TRUE(bar->isVisible());
    }
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(ButtonBarTest, ExitClosesTheDatabaseAndEndsTheProgram)
{
    WithDatabase();
    OpenRecordModules(gDatabase);
    auto* bar = new frmButtonBar;
    bar->show();
    ExplainWindow();
    QTest::mouseClick(bar->pbuExit, Qt::LeftButton);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(IsDatabaseOpen(gDatabase));
    EXPECT_FALSE(ExplainWindowLoaded());
}

TEST_F(ButtonBarTest, ExplanationSitsBelowItsCallerAndHoldsOnlyTheLatestText)
{
    frmButtonBar bar;
    bar.move(100, 120);
    bar.show();
    frmExplain& explain = ExplainWindow();
    explain.resize(200, 333);

    QTest::mouseClick(bar.pbuExplain, Qt::LeftButton);
    EXPECT_TRUE(explain.isVisible());
    EXPECT_EQ(explain.windowTitle(), "Explaining Utilities...");
    EXPECT_EQ(explain.frameGeometry().left(), bar.frameGeometry().left());
    EXPECT_EQ(explain.frameGeometry().top(), bar.frameGeometry().top() + bar.frameGeometry().height());
    EXPECT_EQ(explain.frameGeometry().width(), bar.frameGeometry().width());
    EXPECT_EQ(explain.height(), 333);
    EXPECT_TRUE(explain.txtExplain->toPlainText().startsWith("The Utilities program is a companion"));
    EXPECT_TRUE(explain.txtExplain->toPlainText().contains("\n\nSettings:\nThis tool allows you to change"));

    frmDiagnostics tool;
    tool.move(40, 50);
    tool.show();
    QTest::mouseClick(tool.pbuExplain, Qt::LeftButton);
    EXPECT_EQ(explain.windowTitle(), "Explaining Diagnostics...");
    EXPECT_EQ(explain.frameGeometry().left(), tool.frameGeometry().left());
    EXPECT_EQ(explain.frameGeometry().top(), tool.frameGeometry().top() + tool.frameGeometry().height());
    EXPECT_EQ(explain.frameGeometry().width(), tool.frameGeometry().width());
    EXPECT_EQ(explain.height(), 333);
    EXPECT_EQ(explain.txtExplain->toPlainText(), ExplainText(ExplainTopic::Diagnostics));
    EXPECT_FALSE(explain.txtExplain->toPlainText().contains("Settings:"));
}

TEST_F(ButtonBarTest, ExplanationTextBoxFollowsTheWindowUnlessTooSmall)
{
    frmExplain& explain = ExplainWindow();
    explain.show();
    struct Case {
        int widthTwips, heightTwips;
        bool widthFollows, heightFollows;
    };
    for (const Case& c : {Case{6000, 5000, true, true}, Case{570, 5000, false, true}, Case{6000, 885, true, false}}) {
        SCOPED_TRACE(c.widthTwips);
        explain.resize(TwipsToPixelsX(9000), TwipsToPixelsY(9000));
        const QSize before = explain.txtExplain->size();
        explain.resize(TwipsToPixelsX(c.widthTwips), TwipsToPixelsY(c.heightTwips));
        const QSize box = explain.txtExplain->size();
        EXPECT_EQ(box.width(), c.widthFollows ? TwipsToPixelsX(PixelsToTwipsX(explain.width()) - 100) : before.width());
        EXPECT_EQ(box.height(),
                  c.heightFollows ? TwipsToPixelsY(PixelsToTwipsY(explain.height()) - 400) : before.height());
        EXPECT_EQ(explain.txtExplain->pos(), QPoint(0, 0));
    }
}

} // namespace
