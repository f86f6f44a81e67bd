// The panel frame's commands: the redraws of the page that a command asks for come as one,
// when the outermost command ends; a redraw asked for outside a command comes at once.

#include <gtest/gtest.h>

#include <functional>

#include "common/LeastWindows.h"
#include "tools/ToolPanel.h"

namespace {

class CommandPanel : public ToolPanel {
public:
    CommandPanel() : ToolPanel("psfrmTestTool", "Test", "") {}
    void PseudoFormLoad() override {}
    using ToolPanel::Command;
    using ToolPanel::RedrawPage;
};

TEST(ToolPanelCommand, ARedrawComesOnceAfterTheOutermostCommand)
{
    int renders = 0;
    struct CountingWindow : LeastPictureWindow {
        explicit CountingWindow(int& renders) : renders_(renders) {}
        void renderPage() override { ++renders_; }
        int& renders_;
        WindowRegistration<PictureWindowInterface> registration{this};
    } window(renders);
    CommandPanel panel;

    struct Case {
        const char* name;
        std::function<void(int& during)> run;  // notes the redraws made before its end
        int during, after;
    };
    const Case cases[] = {
        {"outside a command", [&](int& during) { panel.RedrawPage(); during = renders; }, 1, 1},
        {"a command asking twice",
         [&](int& during) {
             panel.Command("Twice", [&] {
                 panel.RedrawPage();
                 panel.RedrawPage();
                 during = renders;
             });
         },
         0, 1},
        {"a command inside a command",
         [&](int& during) {
             panel.Command("Outer", [&] {
                 panel.Command("Inner", [&] { panel.RedrawPage(); });
                 during = renders;
             });
         },
         0, 1},
        {"a command asking nothing", [&](int& during) { panel.Command("Quiet", [&] { during = renders; }); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renders = 0;
        int during = -1;
        c.run(during);
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(renders, c.after);
    }
}

}  // namespace
