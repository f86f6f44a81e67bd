#pragma once
// The panel frame: what every panel of the tool window shares. A panel is a paint host of
// 400 x 570 pixels whose body picture is painted once at (0, 54) and whose title bar image
// at (0, 39) drags the whole tool window; the class buttons drawn on it are clicked through
// the owner window's click host. A panel traces under its instance name
// ("psfrmAlbumTool.PseudoFormLoad").

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/PaintHost.h"
#include "frame/modCallStack.h"

class ClickCatcher;
class QLabel;
class clsPushButton;
class clsPushButtonText;
class clsPushButtonRadio;
class clsPushButtonBiState;
class ctlVLImage;
class clsPage;

// The page on the picture window's canvas, which every panel command works on.
clsPage& CurrentPage();
// A colour as the swatches take it: red + 256 x green + 65536 x blue.
int32_t ColourValue(int32_t red, int32_t green, int32_t blue);

class ClassButton;

class ToolPanel : public PaintHost {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 570;

    // instanceName: "psfrmAlbumTool" ...; stem: "Album" for "AlbumBody.jpg" and
    // "AlbumTitlebar.png"; titleTip: the title bar's tool tip.
    ToolPanel(std::string instanceName, std::string stem, std::string titleTip, QWidget* parent = nullptr);
    ~ToolPanel() override;

    // One-time set-up of the panel; called once by the tool window's load.
    virtual void PseudoFormLoad() = 0;
    // Recomputes the panel's unit-dependent steps and displays (the align, picture, caption
    // and effects panels).
    virtual void SetupUnits() {}

    // Shows the drawing, unless the repaint-suppression flag is set.
    void RefreshMe() override;

    // Gives the keyboard focus to the title bar, so that no button keeps it.
    void FocusToTitleBar();
    ctlVLImage* TitleBar() const { return titleBar_; }
    const std::string& InstanceName() const { return instanceName_; }
    // The first part of the names of the panel's graphics ("FX" for FXBody.jpg, FXTitlebar.png).
    const std::string& Stem() const { return stem_; }

    // Every face, box and list on the panel that shows now, by name (for the layout checks).
    std::vector<std::pair<std::string, QRect>> ShownControls() const;

    // The disabled look of a panel that has nothing to edit (the picture and effects panels):
    // a snapshot of its class buttons in their grey faces, laid over the live buttons and
    // their labels; windowed controls stay above it. The snapshot is taken at the first
    // cover after the load and then only shown or hidden, unless the panel refreshes it.
    void CoverControls();
    void UncoverControls();
    // A cover that shows takes a new snapshot, so that it shows what its labels say now.
    void RefreshCover();
    // The cover image (ImgCover): shown while the panel is covered.
    QLabel* ImgCover() const { return imgCover_; }
    bool Covered() const;
    // The snapshot is still to be taken (set by the load, cleared by the first cover).
    bool CoverPending() const { return coverPending_; }
    // Repaints of the class buttons reach the surface but not the screen (RefreshMe does nothing).
    bool NoRefresh() const { return noRefresh_; }
    void SetNoRefresh(bool value) { noRefresh_ = value; }

protected:
    // "<instance>.<procedure>", the trace name of a procedure of the panel.
    std::string TraceName(std::string_view procedure) const { return instanceName_ + "." + std::string(procedure); }

    // Runs one command of the panel (a click, a change of a box or bar) traced under
    // TraceName(procedure). The redraws it asks for (RedrawPage) make one redraw of the page,
    // when the outermost command of the panel ends.
    template <class Body>
    void Command(std::string_view procedure, Body&& body);
    // The page on the canvas is to be drawn again: after the running command, or at once
    // when no command runs.
    void RedrawPage();
    // The page drawn again at once: for a step the user must see before what follows (a
    // message about the new layout) and for the steps a timer runs.
    static void RedrawPageNow();
    // The frame's first steps of a load: repaints on, the cover still to be made, the body
    // painted at (0, 54) and shown, the title bar set up and brought forward.
    void LoadFrame();

    // The surface rectangle the cover snapshot takes; panels with a cover set it before
    // their first cover.
    void SetCoverRect(const QRect& rect) { coverRect_ = rect; }
    // Takes the snapshot: every class button greyed with repaints held, the panel shown
    // once, the rectangle copied into the cover, the buttons made live again under it.
    void MakeCoverImage();
    // The windowed controls that act on the panel's subject: disabled while covered.
    virtual void EnableSubjectControls(bool /*enabled*/) {}
    // A class button made otherwise than by the Make functions below, which the cover greys.
    void AddCoveredButton(ClassButton* button) { classButtons_.push_back(button); }
    // A windowed control that lies above the cover whenever the cover shows.
    void KeepAboveCover(QWidget* control) { aboveCover_.push_back(control); }

    // A class button on a click label of its own with the tool tip (none when empty).
    std::unique_ptr<clsPushButton> MakePushButton(int top, int left, const std::string& face,
                                                  const std::string& toolTip);
    std::unique_ptr<clsPushButtonText> MakeTextButton(int top, int left, const std::string& face,
                                                      const std::string& text, const std::string& toolTip);
    std::unique_ptr<clsPushButtonRadio> MakeRadioButton(int top, int left, const std::string& face,
                                                        const std::string& toolTip);
    std::unique_ptr<clsPushButtonBiState> MakeBiStateButton(int top, int left, const std::string& face,
                                                            const std::string& toolTip);
    // A control that gives the focus on to the title bar whenever it takes it.
    void HandFocusToTitleBar(QWidget* control);
    // A plain-text prompt label in Liberation Sans 9 pt at left, top.
    QLabel* MakeLabel(const std::string& text, int left, int top);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool noRefresh_ = false;

private:
    void TitleBarMouseDown();
    // A click label of the panel named by the face, with the tool tip (none when empty).
    ClickCatcher* NewCatcher(const std::string& face, const std::string& toolTip);
    template <class Button>
    std::unique_ptr<Button> MakeClassButton(int top, int left, const std::string& face, const std::string& toolTip);

    int commandDepth_ = 0;
    bool redrawWanted_ = false;

    std::string instanceName_;
    std::string stem_;
    std::string titleTip_;
    ctlVLImage* titleBar_;
    std::vector<QWidget*> handOff_;
    // Every class button of the panel, in the order made (the cover greys them in this order).
    std::vector<ClassButton*> classButtons_;
    std::vector<QWidget*> aboveCover_;
    QLabel* imgCover_ = nullptr;
    QRect coverRect_;
    bool coverPending_ = true;
    // The window's travel by hand where the platform cannot move it.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;
    QPoint windowFrom_;
};

template <class Body>
void ToolPanel::Command(std::string_view procedure, Body&& body)
{
    struct Depth {
        ToolPanel& panel;
        explicit Depth(ToolPanel& p) : panel(p)
        {
            if (panel.commandDepth_++ == 0)
                panel.redrawWanted_ = false;
        }
        ~Depth() { --panel.commandDepth_; }
    };
    {
        const Depth depth(*this);
        Traced(TraceName(procedure).c_str(), std::forward<Body>(body));
    }
    if (commandDepth_ == 0 && redrawWanted_) {
        redrawWanted_ = false;
        RedrawPageNow();
    }
}
