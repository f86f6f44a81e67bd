// The frame's boxes as a window manager shows them: each carries its title in the title bar
// (the program's title where the caller gives none), belongs to the window the caller names
// (the window manager keeps it above that window), and a close of the window (the title bar's
// close, Alt+F4) gives the quiet answer.

#include <QFontMetrics>
#include <QMessageBox>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

#include "common/ModalSteps.h"
#include "frame/MessageBox.h"

namespace {

TEST(MessageBoxTest, TitledAndAClosedBoxIsTheQuietAnswer)
{
    const MessageSink savedSink = SetMessageSink({});
    const QuestionSink savedQuestions = SetQuestionSink({});
    ShowBoxesWhereUnseen(true);
    // The named window is not the one the user works in.
    QWidget owner, active;
    owner.show();
    active.show();
    active.activateWindow();
    QApplication::processEvents();
    struct Case {
        const char* kind;
        std::string title;
        std::function<bool(const std::string&)> show;  // the answer, where the box asks
        std::string shownTitle;
        QWidget* above = nullptr;  // the window the box is transient for
    };
    // The test programs are not the album program: an untitled box carries the utilities' title.
    const Case cases[] = {
        {"message", "Velmora Explanation", [](const std::string& t) { ShowMessageBox(t, "Text."); return false; },
         "Velmora Explanation"},
        {"untitled message", "", [](const std::string& t) { ShowMessageBox(t, "Text."); return false; },
         "Velmora Utilities"},
        {"message above a named window", "Velmora Explanation",
         [&owner](const std::string& t) { ShowMessageBox(t, "Text.", &owner); return false; }, "Velmora Explanation",
         &owner},
        {"untitled OK or Cancel", "", [](const std::string& t) { return AskOkCancel(t, "Go on?"); },
         "Velmora Utilities"},
        {"OK or Cancel above other programs", "Compact Database Strike 1 of 2",
         [](const std::string& t) { return AskOkCancel(t, "Go on?", true); }, "Compact Database Strike 1 of 2"},
        {"Yes or No", "Velmora Explanation", [](const std::string& t) { return AskYesNo(t, "Unlock?"); },
         "Velmora Explanation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QString shownTitle;
        QWindow* transientFor = nullptr;
        const ModalSteps closer({[&](QWidget& box) {
            shownTitle = box.windowTitle();
            transientFor = box.windowHandle()->transientParent();
            box.close();
        }});
        EXPECT_FALSE(c.show(c.title)) << "a closed question was answered as accepted";
        EXPECT_EQ(closer.Met(), std::vector<std::string>{"QMessageBox"});
        EXPECT_EQ(shownTitle.toStdString(), c.shownTitle);
        if (c.above) {
            EXPECT_EQ(transientFor, c.above->windowHandle()) << "the box does not belong to the named window";
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box stayed after the close";
    }
    ShowBoxesWhereUnseen(false);
    SetQuestionSink(savedQuestions);
    SetMessageSink(savedSink);
}

// A box is as wide as its whole title needs, however short its text: a title bar never
// shows a shortened title.
TEST(MessageBoxTest, TheBoxFitsItsWholeTitle)
{
    const MessageSink savedSink = SetMessageSink({});
    ShowBoxesWhereUnseen(true);
    const std::string title = "Properties of Page Element 5 - Picture";
    int width = 0;
    const ModalSteps closer({[&](QWidget& box) {
        width = box.width();
        box.close();
    }});
    ShowMessageBox(title, "Short.");
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromStdString(title)) + 100);
    ShowBoxesWhereUnseen(false);
    SetMessageSink(savedSink);
}

}  // namespace
