// Popup menus: what a hover change costs against the menu's composition, in the same run.
//   1. Hover change: the mouse moves from one item to the next (SelectItem: the label
//      colours, the composed picture back, one pre-cut strip drawn) and the window repaints
//      (offscreen platform).
//   2. Composition: laying the same menu out (tiling, edges, corners, cutting the strips),
//      which the program does once per menu at start-up.
// Run from the build folder: bench/popup_bench (it reads build/program/ProgramGraphics).

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "frame/modCommon.h"
#include "output/modUtilities.h"

namespace {

const std::vector<std::string> kItems = {"Add Pictures",    "Add a Caption", "Add 5 Captions", "",
                                         "Page Properties", "Print Preview", "Select All",     "Unselect All",
                                         "",                "Lock Page",     "Delete This Page"};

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string program = QDir(QCoreApplication::applicationDirPath() + "/../program").absolutePath().toStdString();
    OverrideProgramFolder(program);
    RegisterProgramGraphicLoader();
    GetWorkArea();

    auto style = MakeProgramPopupStyle();
    auto menu = Built(style);
    menu->Layout();
    menu->Popup(100, 100);
    frmPopupMenu& form = menu->MyForm();

    const std::vector<int> rows = {1, 2, 3, 5, 6, 7, 8, 10, 11};
    constexpr int changes = 2000;
    const double hover = bench::TimeBest(5, [&] {
        for (int i = 0; i < changes; ++i) {
            menu->SelectItem(rows[size_t(i) % rows.size()]);
            form.repaint();
        }
    }) / changes;

    constexpr int layouts = 200;
    const double compose = bench::TimeBest(5, [&] {
        for (int i = 0; i < layouts; ++i) {
            auto m = Built(style);
            m->Layout();
        }
    }) / layouts;

    std::printf("Popup menu of %zu items, %d x %d pixels\n", kItems.size(), menu->Width(), menu->Height());
    std::printf("  hover change (highlight + repaint): %8.1f us\n", hover * 1e6);
    std::printf("  composition (build + layout):       %8.1f us\n", compose * 1e6);
    std::printf("  hover / composition:                %8.3f\n", hover / compose);
    return 0;
}
