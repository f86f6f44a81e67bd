/*
 * Implements the window interfaces over one shared state object, so that tests can set what the
 * windows answer and read back what they were told. The window objects hold no data of their own:
 * each call goes through GetLeastWindows to the current state. UseLeastWindows swaps in a new
 * state and registers the windows, and it has to run before code that looks them up.
 */
#include "common/LeastWindows.h"

#include "output/modUtilities.h"
#include "platform/gdi/DeviceContext.h"

LeastWindows::LeastWindows()
{
    // A QImage made from a size alone has uninitialised pixels, so both are whitened before
    // anything draws.
    canvas.fill(Qt::white);
    previewCanvas.fill(Qt::white);
    canvasDC = std::make_unique<gdi::DeviceContext>(canvas);
    previewDC = std::make_unique<gdi::DeviceContext>(previewCanvas);
}

LeastWindows::~LeastWindows() = default;

int32_t LeastWindows::ClickersInUse() const
{
    int32_t n = 0;
    for (const Clicker& c : clickers)
        n += c.inUse ? 1 : 0;
    return n;
}

namespace {

std::unique_ptr<LeastWindows>& LeastState()
{
    // Made on first use, so the state can be read even before UseLeastWindows has run.
    static std::unique_ptr<LeastWindows> state = std::make_unique<LeastWindows>();
    return state;
}

LeastWindows::Clicker& ClickerAt(int32_t index)
{
    auto& clickers = GetLeastWindows().clickers;
    // The table grows to reach the index: with only entry 0 present, index 4 makes the size 5 and
    // entries 1 to 4 start as not in use. Growing may move the entries, so a reference from an
    // earlier call must not be kept across this one.
    if (index >= static_cast<int32_t>(clickers.size()))
        clickers.resize(index + 1);
    return clickers[index];
}

}  // namespace

LeastWindows& GetLeastWindows()
{
    return *LeastState();
}

void UseLeastWindows()
{
    static LeastPictureWindow picture;
    static LeastToolWindow tools;
    static LeastToolPanels panels;
    static LeastPreview preview;
    static LeastProgress progress;
    // The old state is destroyed here, so references and pointers taken from it earlier, its
    // device contexts included, no longer hold. The static windows can be registered again because
    // they keep nothing themselves.
    LeastState() = std::make_unique<LeastWindows>();
    RegisterWindow<PictureWindowInterface>(&picture);
    RegisterWindow<ToolWindowInterface>(&tools);
    RegisterWindow<ToolPanelsInterface>(&panels);
    RegisterWindow<PreviewInterface>(&preview);
    RegisterWindow<ProgressInterface>(&progress);
}

clsPage* LeastPictureWindow::currentPage() { return GetLeastWindows().currentPage; }
double LeastPictureWindow::scrPixPerPrnTwipX() { return GetLeastWindows().scrPixPerPrnTwipX; }
double LeastPictureWindow::scrPixPerPrnTwipY() { return GetLeastWindows().scrPixPerPrnTwipY; }

int32_t LeastPictureWindow::allocClicker()
{
    auto& clickers = GetLeastWindows().clickers;
    // The lowest free entry from 1 up is reused before the table grows, and 0 is never handed out.
    // With 1 and 2 in use the next is 3; if 1 is freed first, the next is 1 again.
    for (size_t i = 1; i < clickers.size(); ++i) {
        if (!clickers[i].inUse) {
            // Reset so that the new user does not see the caption, boxes or raise order of the
            // previous one.
            clickers[i] = LeastWindows::Clicker{};
            clickers[i].inUse = true;
            return static_cast<int32_t>(i);
        }
    }
    clickers.emplace_back();
    clickers.back().inUse = true;
    return static_cast<int32_t>(clickers.size() - 1);
}

void LeastPictureWindow::freeClicker(int32_t index)
{
    LeastWindows::Clicker& c = ClickerAt(index);
    // Only the two flags change; box and caption stay readable until the entry is allocated again.
    c.inUse = false;
    c.selectorVisible = false;
}

void LeastPictureWindow::setClickerBox(int32_t index, const ClickerBox& box) { ClickerAt(index).box = box; }
void LeastPictureWindow::setClickerCaption(int32_t index, const std::string& text) { ClickerAt(index).caption = text; }
void LeastPictureWindow::setClickerToolTip(int32_t index, const std::string& text) { ClickerAt(index).toolTip = text; }
// The shared counter gives each raise a higher number than the one before, so the entry with the
// largest raisedAt was raised last.
void LeastPictureWindow::raiseClicker(int32_t index) { ClickerAt(index).raisedAt = ++GetLeastWindows().raiseCount; }
void LeastPictureWindow::setSelectorBox(int32_t index, const ClickerBox& box) { ClickerAt(index).selectorBox = box; }
void LeastPictureWindow::setSelectorVisible(int32_t index, bool visible) { ClickerAt(index).selectorVisible = visible; }
int32_t LeastPictureWindow::screenFontRecalc() { return GetLeastWindows().screenFontRecalc; }
void LeastPictureWindow::screenFontRecalcRequest() { ++GetLeastWindows().screenFontRecalc; }
gdi::DeviceContext& LeastPictureWindow::canvasDC() { return *GetLeastWindows().canvasDC; }
void LeastPictureWindow::renderPage() { ++GetLeastWindows().renderRequests; }
QWidget* LeastPictureWindow::window() { return GetLeastWindows().pictureWindowWidget; }
void LeastPictureWindow::refreshCanvas() { ++GetLeastWindows().canvasRefreshes; }
const clsWindowSize* LeastPictureWindow::currentSize() { return GetLeastWindows().currentSize; }
int32_t LeastPictureWindow::pageTopPix() { return GetLeastWindows().pageTopPix; }
void LeastPictureWindow::setEnabled(bool enabled) { GetLeastWindows().pictureWindowEnabled = enabled; }
bool LeastPictureWindow::isEnabled() { return GetLeastWindows().pictureWindowEnabled; }

void LeastToolPanels::setImageClip(clsImageClip* clip, bool force)
{
    LeastWindows& w = GetLeastWindows();
    // Setting the same clip again counts as a refresh only when forced: a new clip set twice
    // without force counts 1, and a forced third call makes it 2.
    if (clip != w.pictureSubject || force) {
        w.pictureSubject = clip;
        ++w.pictureRefreshes;
    }
}

void LeastToolPanels::clearImageClip() { GetLeastWindows().pictureSubject = nullptr; }

void LeastToolPanels::setCaption(clsCaption* caption)
{
    GetLeastWindows().captionSubject = caption;
    // Unlike the picture panel, this counts every call, even for the caption already shown.
    ++GetLeastWindows().captionRefreshes;
}

void LeastToolPanels::clearCaption() { GetLeastWindows().captionSubject = nullptr; }

gdi::DeviceContext& LeastPreview::previewDC() { return *GetLeastWindows().previewDC; }
double LeastPreview::pixPerTwipX() { return GetLeastWindows().previewPixPerTwip; }
double LeastPreview::pixPerTwipY() { return GetLeastWindows().previewPixPerTwip; }
void LeastPreview::refreshPreview() { ++GetLeastWindows().previewRefreshes; }

void LeastProgress::startOperation()
{
    LeastWindows& w = GetLeastWindows();
    w.progressVisible = true;
    // Cancel has to be allowed anew for each operation, and a request left from an earlier one is
    // dropped. The lists of messages and counts are not cleared, so they run on across operations
    // until the state is replaced.
    w.cancelAllowed = false;
    w.progressMessage.clear();
    gCancelRequested = false;
}

void LeastProgress::setMessage(const std::string& text)
{
    GetLeastWindows().progressMessage = text;
    GetLeastWindows().progressMessages.push_back(text);
}

std::string LeastProgress::getMessage() { return GetLeastWindows().progressMessage; }
void LeastProgress::allowCancel() { GetLeastWindows().cancelAllowed = true; }
void LeastProgress::setCount(int32_t done, int32_t total) { GetLeastWindows().progressCounts.emplace_back(done, total); }
// Only the visibility changes, so the last message can still be read after the end.
void LeastProgress::endOperation() { GetLeastWindows().progressVisible = false; }
void LeastProgress::hide() { GetLeastWindows().progressVisible = false; }
bool LeastProgress::visible() { return GetLeastWindows().progressVisible; }
