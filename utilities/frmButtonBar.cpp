/*
 * Builds the main window from the tool catalogue and passes control between it and the tool
 * windows. A click makes the tool's window, prepares it when the database is open, shows it at the
 * bar's place and hides the bar; ReturnToButtonBar later reverses this through the pointer the
 * constructor sets and the destructor clears. Closing the bar closes the database and ends the
 * program.
 */
#include "utilities/frmButtonBar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include "frame/EndProgram.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "database/AlbumDatabase.h"
#include "frame/modCommonDB.h"
#include "utilities/frmExplain.h"
#include "utilities/modVLUtilities.h"

namespace {

frmButtonBar* gButtonBar = nullptr;

} // namespace

frmButtonBar::frmButtonBar()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    gButtonBar = this;
    Traced("frmButtonBar.Form_Load", [&] {
        setWindowTitle("Velmora Utilities");
        setFont(UtilitiesFont());
        setWindowIcon(UtilitiesIcon());
        setFixedSize(TwipsToPixelsX(5955), TwipsToPixelsY(2415));

        // Made in tab order; the tool buttons come from the catalogue.
        const auto makeButton = [this](const char* name, const char* caption, int left, int top, int width,
                                       int height) {
            auto* button = new QPushButton(caption, this);
            button->setObjectName(name);
            PlaceTwips(*button, left, top, width, height);
            return button;
        };
        struct Placed {
            int tabIndex;
            QPushButton* button;
        };
        // Buttons are gathered with their tab indexes because Exit (5) and Explain (9) fall among
        // the catalogue's tools, which are created first.
        std::vector<Placed> order;
        for (size_t i = 0; i < kToolCount; ++i) {
            const ToolButton& b = ToolButtonOf(static_cast<Tool>(i));
            QPushButton* button = makeButton(b.control, b.caption, b.left, b.top, b.width, b.height);
            // The slot is the Tool's own number, which is what ButtonOf uses to find the button
            // again.
            toolButtons_[i] = button;
            order.push_back({b.tabIndex, button});
            // The handler keeps its own copy of the tool, since it runs long after this loop has
            // ended.
            const Tool tool = b.tool;
            connect(button, &QPushButton::clicked, this, [this, tool] { CommonpbuClick(tool); });
        }
        pbuExit = makeButton("pbuExit", "Exit", 5040, 120, 855, 375);
        pbuExit->setToolTip("Exit this program");
        order.push_back({5, pbuExit});
        pbuExplain = makeButton("pbuExplain", "Explain", 120, 120, 1395, 360);
        pbuExplain->setToolTip("Explain what this program does");
        order.push_back({9, pbuExplain});
        std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) { return a.tabIndex < b.tabIndex; });
        // Each button is linked to the one before it, so the chain follows the sorted order; the
        // first has no predecessor and the loop starts at 1.
        for (size_t i = 1; i < order.size(); ++i)
            setTabOrder(order[i - 1].button, order[i].button);

        // These named pointers are aliases of entries in toolButtons_, so they can be set only
        // after the loop above has filled it. Qt deletes the buttons with the bar, their parent.
        pbuDiagnostics = ButtonOf(Tool::Diagnostics);
        pbuImportExport = ButtonOf(Tool::ImportExport);
        pbuTools = ButtonOf(Tool::Tools);
        pbuSettings = ButtonOf(Tool::Settings);
        pbuRepairs = ButtonOf(Tool::Repairs);
        cmdPictureLocations = ButtonOf(Tool::PictureLocations);
        cmdCD = ButtonOf(Tool::CD);
        cmdIn = ButtonOf(Tool::CDIn);
        cmdUnDeleteAlbums = ButtonOf(Tool::UnDeleteAlbums);

        // Sets the two CD tools apart.
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(0, TwipsToPixelsY(1800), width(), 2);

        connect(pbuExit, &QPushButton::clicked, this, [this] { close(); });
        connect(pbuExplain, &QPushButton::clicked, this, [this] { ExplainWindow().ExplainUtilities(*this); });

        // The database is looked at once: the bar is not loaded again while the program runs.
        const bool databaseOpen = IsDatabaseOpen(gDatabase);
        for (size_t i = 0; i < kToolCount; ++i) {
            const ToolButton& b = ToolButtonOf(static_cast<Tool>(i));
            toolButtons_[i]->setEnabled(databaseOpen || !b.needsDatabase);
        }
    });
}

frmButtonBar::~frmButtonBar()
{
    // The pointer is cleared only if it still means this bar, so destroying an older one does not
    // lose a newer one.
    if (gButtonBar == this)
        gButtonBar = nullptr;
}

ToolWindow* frmButtonBar::CommonpbuClick(Tool tool)
{
    return Traced(ToolButtonOf(tool).traceName, [&]() -> ToolWindow* {
        if (ExplainWindowLoaded())
            ExplainWindow().hide();
        ToolWindow* window = MakeToolWindow(tool);
        // Preparation reads the open database and comes before show, so the window appears already
        // filled. Without a database the tool opens unprepared.
        if (IsDatabaseOpen(gDatabase))
            window->PrepareFromButtonBar();
        window->move(pos());
        window->show();
        hide();
        return window;
    });
}

void frmButtonBar::closeEvent(QCloseEvent* event)
{
    // The database is closed and the explanations window unloaded before the program is ended, as
    // nothing after that call can be relied on to run. When no endProgram service is registered
    // the process is ended directly with code 0.
    event->accept();
    if (IsDatabaseOpen(gDatabase))
        CloseDatabaseDB(gDatabase);
    UnloadExplainWindow();
    if (const auto& endProgram = GetFrameServices().endProgram)
        endProgram();
    else
        EndProcessAtOnce(0);
}

frmButtonBar* ButtonBar()
{
    return gButtonBar;
}

void ReturnToButtonBar()
{
    // During shutdown the tool windows unload too, and the bar must not come back then.
    if (gShuttingDown)
        return;
    if (ExplainWindowLoaded())
        ExplainWindow().hide();
    if (frmButtonBar* bar = ButtonBar())
        bar->show();
}

void PlaceForm(QWidget& window)
{
    window.move(TwipsToPixelsX(100), TwipsToPixelsY(100));
}
