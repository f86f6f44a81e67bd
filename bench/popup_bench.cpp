// Popup menus: what a hover change costs against the menu's composition, in the same run,
// on the picture window's largest menu (the picture menu, 14 items).
//   1. Hover change: the mouse moves from one item to the next (SelectItem: the label
//      colours, the composed picture back, one pre-cut strip drawn) and the window paints
//      what changed, as the event loop does it (offscreen platform).
//   2. Composition: laying the same menu out again (tiling, edges, corners, cutting the
//      strips), which the program does once per menu at start-up; and building it first
//      (the window, its labels and items) as start-up does.
// Run from the build folder: bench/popup_bench (it reads build/program/ProgramGraphics).

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "output/modUtilities.h"
#include "platform/SystemInfo.h"

namespace {

const std::vector<std::string> kItems = {"Edit Picture",     "Duplicate Picture", "Delete Picture",
                                         "Snip Picture",     "Change Picture Source...", "",
                                         "Add Picture...",   "Add Caption",       "Add 5 Captions",
                                         "",                 "Select All Items",  "Put Picture In Background   ",
                                         "Send To Bottom of Layer", "Picture Properties..."};

std::unique_ptr<clsPopupMenu> Built(const std::shared_ptr<clsPopupStyle>& style)
{
    auto menu = std::make_unique<clsPopupMenu>();
    menu->SetParent(nullptr);
    menu->SetStyle(style);
    for (const std::string& t : kItems)
        menu->AppendItem(t);
    return menu;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::UseStagedProgramFolder();
    GetWorkArea();

    auto style = MakeProgramPopupStyle();
    auto menu = Built(style);
    menu->Layout();
    menu->Popup(100, 100);
    frmPopupMenu& form = menu->MyForm();

    // The focus check is not measured: the menu stays shown whatever the offscreen
    // platform makes the active window.
    form.TimerChkFocus().stop();
    QCoreApplication::processEvents();
    if (!form.isVisible()) {
        std::fprintf(stderr, "the menu is not shown\n");
        return 1;
    }
    const std::vector<int> rows = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14};
    constexpr int changes = 2000;
    const double hover = bench::TimeBest(5, [&] {
        for (int i = 0; i < changes; ++i) {
            menu->SelectItem(rows[size_t(i) % rows.size()]);
            QCoreApplication::processEvents();
        }
    }) / changes;
    // The same with the whole window painted each time, an upper bound of a hover change.
    const double hoverWhole = bench::TimeBest(5, [&] {
        for (int i = 0; i < changes; ++i) {
            menu->SelectItem(rows[size_t(i) % rows.size()]);
            form.repaint();
        }
    }) / changes;

    constexpr int layouts = 200;
    const double relayout = bench::TimeBest(5, [&] {
        for (int i = 0; i < layouts; ++i)
            menu->Layout();
    }) / layouts;
    const double compose = bench::TimeBest(5, [&] {
        for (int i = 0; i < layouts; ++i) {
            auto m = Built(style);
            m->Layout();
        }
    }) / layouts;

    std::printf("Popup menu of %zu items, %d x %d pixels\n", kItems.size(), menu->Width(), menu->Height());
    std::printf("  hover change (highlight, changed rows painted): %8.1f us\n", hover * 1e6);
    std::printf("  hover change, whole window repainted:           %8.1f us\n", hoverWhole * 1e6);
    std::printf("  composition (layout of the built menu):         %8.1f us\n", relayout * 1e6);
    std::printf("  composition (build + layout):                   %8.1f us\n", compose * 1e6);
    std::printf("  hover / composition (layout):                   %8.3f\n", hover / relayout);
    return 0;
}
