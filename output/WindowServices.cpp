#include "output/WindowServices.h"

#include "output/modUtilities.h"
#include "platform/gdi/DeviceContext.h"

LeastWindows::LeastWindows()
{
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
    static std::unique_ptr<LeastWindows> state = std::make_unique<LeastWindows>();
    return state;
}

LeastWindows::Clicker& ClickerAt(int32_t index)
{
    auto& clickers = GetLeastWindows().clickers;
    if (index >= static_cast<int32_t>(clickers.size()))
        clickers.resize(index + 1);
    return clickers[index];
}

WindowServices LeastServices()
{
    WindowServices s;
    auto& pw = s.pictureWindow;
    pw.currentPage = [] { return GetLeastWindows().currentPage; };
    pw.scrPixPerPrnTwipX = [] { return GetLeastWindows().scrPixPerPrnTwipX; };
    pw.scrPixPerPrnTwipY = [] { return GetLeastWindows().scrPixPerPrnTwipY; };
    pw.pixPerPrnTwipX = [] { return GetLeastWindows().scrPixPerPrnTwipX; };
    pw.pixPerPrnTwipY = [] { return GetLeastWindows().scrPixPerPrnTwipY; };
    pw.allocClicker = [] {
        auto& clickers = GetLeastWindows().clickers;
        for (size_t i = 1; i < clickers.size(); ++i) {
            if (!clickers[i].inUse) {
                clickers[i] = LeastWindows::Clicker{};
                clickers[i].inUse = true;
                return static_cast<int32_t>(i);
            }
        }
        clickers.emplace_back();
        clickers.back().inUse = true;
        return static_cast<int32_t>(clickers.size() - 1);
    };
    pw.freeClicker = [](int32_t index) {
        LeastWindows::Clicker& c = ClickerAt(index);
        c.inUse = false;
        c.selectorVisible = false;
    };
    pw.setClickerBox = [](int32_t index, const ClickerBox& box) { ClickerAt(index).box = box; };
    pw.setClickerCaption = [](int32_t index, const std::string& text) { ClickerAt(index).caption = text; };
    pw.setClickerToolTip = [](int32_t index, const std::string& text) { ClickerAt(index).toolTip = text; };
    pw.raiseClicker = [](int32_t index) { ClickerAt(index).raisedAt = ++GetLeastWindows().raiseCount; };
    pw.setSelectorBox = [](int32_t index, const ClickerBox& box) { ClickerAt(index).selectorBox = box; };
    pw.setSelectorVisible = [](int32_t index, bool visible) { ClickerAt(index).selectorVisible = visible; };
    pw.screenFontRecalc = [] { return GetLeastWindows().screenFontRecalc; };
    pw.screenFontRecalcRequest = [] { ++GetLeastWindows().screenFontRecalc; };
    pw.canvasDC = []() -> gdi::DeviceContext& { return *GetLeastWindows().canvasDC; };
    pw.renderPage = [] { ++GetLeastWindows().renderRequests; };
    pw.renderInProgress = [] { return false; };
    pw.refreshCanvas = [] { ++GetLeastWindows().canvasRefreshes; };
    pw.currentSize = []() -> const clsWindowSize* { return nullptr; };
    pw.pageTopPix = [] { return GetLeastWindows().pageTopPix; };
    for (auto* member : {&pw.rebuildTabStrip, &pw.refreshName, &pw.calcSizesFromPrinter, &pw.setSelectOption,
                         &pw.pageUnSelectAll, &pw.pageSelectPictures, &pw.pageSelectCaptions, &pw.pageSelectAll,
                         &pw.deleteAllSelected, &pw.captionsToTop, &pw.removeSizer, &pw.show, &pw.hide,
                         &pw.minimizeApp})
        *member = [] {};
    pw.setPagePlus = [](int32_t) {};
    pw.switchToAlbum = [](int32_t) {};
    pw.setSizerToImage = [](int32_t) {};
    pw.commonDialogAddPictures = [](int32_t, int32_t) {};
    pw.addCaption = [](const std::string&, int32_t, int32_t) {};
    pw.add5Captions = [](int32_t, int32_t) {};
    pw.setEnabled = [](bool enabled) { GetLeastWindows().pictureWindowEnabled = enabled; };
    pw.isEnabled = [] { return GetLeastWindows().pictureWindowEnabled; };
    pw.frameGeometry = [] { return QRect(); };
    pw.window = [] { return static_cast<QWidget*>(nullptr); };
    pw.move = [](int32_t, int32_t) {};
    pw.appIsMinimized = [] { return false; };
    pw.addNewPages = [](int32_t, int32_t) {};
    pw.deleteCurrentPage = [] {};
    pw.lockPage = [] {};
    pw.unlockPage = [] {};
    pw.moveSelectedToPage = [](int32_t) {};

    auto& tw = s.toolWindow;
    for (auto* member : {&tw.load, &tw.unload, &tw.show, &tw.hide, &tw.albumFocusToList, &tw.albumNotifyChange,
                         &tw.pageSetPage, &tw.pageShowLockUnlock, &tw.pictureCropToPrintable, &tw.pictureShapePickComplete, &tw.captionToTop,
                         &tw.printingCurrentPageOnly, &tw.printingResetWindowPositions})
        *member = [] {};
    tw.setEnabled = [](bool) {};
    tw.isVisible = [] { return false; };
    tw.frameGeometry = [] { return QRect(); };
    tw.move = [](int32_t, int32_t) {};
    tw.toTab = [](ToolTab, bool) {};
    tw.currentTab = [] { return std::string(); };
    tw.pictureExternalSetWidth = [](double) {};

    s.preview.previewDC = []() -> gdi::DeviceContext& { return *GetLeastWindows().previewDC; };
    s.preview.pixPerTwipX = [] { return GetLeastWindows().previewPixPerTwip; };
    s.preview.pixPerTwipY = [] { return GetLeastWindows().previewPixPerTwip; };
    s.preview.refreshPreview = [] { ++GetLeastWindows().previewRefreshes; };
    s.preview.doIt = [] {};

    s.panels.setImageClip = [](clsImageClip* clip, bool force) {
        LeastWindows& w = GetLeastWindows();
        if (clip != w.pictureSubject || force) {
            w.pictureSubject = clip;
            ++w.pictureRefreshes;
        }
    };
    s.panels.clearImageClip = [] { GetLeastWindows().pictureSubject = nullptr; };
    s.panels.setCaption = [](clsCaption* caption) {
        GetLeastWindows().captionSubject = caption;
        ++GetLeastWindows().captionRefreshes;
    };
    s.panels.clearCaption = [] { GetLeastWindows().captionSubject = nullptr; };

    s.progress.startOperation = [] {
        LeastWindows& w = GetLeastWindows();
        w.progressVisible = true;
        w.cancelAllowed = false;
        w.progressMessage.clear();
        gCancelRequested = false;
    };
    s.progress.setMessage = [](const std::string& text) {
        GetLeastWindows().progressMessage = text;
        GetLeastWindows().progressMessages.push_back(text);
    };
    s.progress.getMessage = [] { return GetLeastWindows().progressMessage; };
    s.progress.allowCancel = [] { GetLeastWindows().cancelAllowed = true; };
    s.progress.endOperation = [] { GetLeastWindows().progressVisible = false; };
    s.progress.hide = [] { GetLeastWindows().progressVisible = false; };
    s.progress.visible = [] { return GetLeastWindows().progressVisible; };
    return s;
}

}  // namespace

LeastWindows& GetLeastWindows()
{
    return *LeastState();
}

WindowServices& GetWindowServices()
{
    static WindowServices services = LeastServices();
    return services;
}

void ResetWindowServices()
{
    LeastState() = std::make_unique<LeastWindows>();
    GetWindowServices() = LeastServices();
}

void ResetPictureWindowServices()
{
    GetWindowServices().pictureWindow = LeastServices().pictureWindow;
}
