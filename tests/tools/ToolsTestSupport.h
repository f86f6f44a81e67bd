#pragma once
// The tool window over a real album database: the current album's first page on a fake
// picture window (it shows pages, switches albums, locks and adds pages on the model, and
// records every call in `calls`), the staged program graphics, an owner click host the test
// ticks, and the panels' dialogs answered as each test tells.

#include <QApplication>
#include <QTest>

#include <deque>
#include <optional>

#include "common/GraphicsPageTest.h"
#include "controls/ClickCatcher.h"
#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlPrintTool.h"
#include "tools/frmTools.h"
#include "common/LeastWindows.h"

namespace toolstest {

class ToolsTest : public GraphicsPageTest {
protected:
    void SetUp() override
    {
        GraphicsPageTest::SetUp();
        if (HasFatalFailure())
            return;
        ownerHost = std::make_unique<ClickHost>();
        GetControlHosts().ownerClickHost = ownerHost.get();
        savedWorkArea_ = ctlPrintTool::SetWorkAreaReader([this] { return workArea; });
        ResetToolDialogs();
        AnswerDialogs();
        savedColour_ = clsColorEdit::SetColorDialog([this](int32_t) { return colourAnswer; });
        InstallFakePictureWindow();
        if (LoadsToolWindow())
            tools = LoadToolWindow();
    }

    void TearDown() override
    {
        UnloadToolWindow();
        tools = nullptr;
        clsColorEdit::SetColorDialog(savedColour_);
        ctlPrintTool::SetWorkAreaReader(savedWorkArea_);
        ResetToolDialogs();
        GraphicsPageTest::TearDown();
    }

    virtual bool LoadsToolWindow() const { return true; }

    // Every dialog answers from the test's queues; an empty queue answers Cancel.
    void AnswerDialogs()
    {
        ToolDialogs& d = GetToolDialogs();
        d.pageNumber = [this](PageQuestion q, int32_t current) {
            asked.push_back("pageNumber " + std::to_string(int(q)) + " " + std::to_string(current));
            return Take(numbers);
        };
        d.nudge = [this](double current, double minimum, double maximum) {
            nudgeAsked = {current, minimum, maximum};
            return Take(doubles);
        };
        d.addAlbum = [this] { return Take(newAlbums); };
        d.albumName = [this](const std::string& old) {
            asked.push_back("albumName " + old);
            return Take(names);
        };
        d.confirmDeleteAlbum = [this](const std::string& name) {
            asked.push_back("confirmDeleteAlbum " + name);
            return confirmAnswer;
        };
        d.recap = [this] { asked.push_back("recap"); };
        d.jpegQuality = [this](int32_t remembered) {
            asked.push_back("jpeg " + std::to_string(remembered));
            return Take(numbers);
        };
        d.outputWidth = [this](int32_t remembered, double w, double h) {
            asked.push_back("width " + std::to_string(remembered));
            sizeAsked = {w, h};
            return Take(numbers);
        };
        d.about = [this] { asked.push_back("about"); };
        d.licence = [this] { asked.push_back("licence"); };
        d.yesNo = [this](const std::string&, const std::string& text) {
            asked.push_back("yesNo " + text);
            return yesNoAnswer;
        };
    }

    template <class T>
    static std::optional<T> Take(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> v = queue.front();
        queue.pop_front();
        return v;
    }

    void Record(const std::string& call) { calls.push_back(call); }
    std::vector<std::string>& Calls() { return calls; }
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // The page shown on the fake picture window.
    void ShowPage(int32_t ordinal)
    {
        if (page)
            page->RemoveClickers();
        page = gCurrentAlbum->PageByOrdinal(ordinal);
        page->InstallClickers();
        GetLeastWindows().currentPage = page.get();
    }

    void InstallFakePictureWindow()
    {
        GetLeastWindows().currentPage = page.get();
        pictureWindow_.emplace(*this);
        preview_.emplace(calls);
    }

    // A second album with pages, made as the album panel makes them; returns its ID.
    int32_t MakeAlbum(const std::string& name, int32_t pages = 1)
    {
        const int32_t id = tblAlbumCreate(name);
        for (int32_t ordinal = 1; ordinal <= pages; ++ordinal)
            tblPageCreate(id, ordinal, true);
        return id;
    }

    // A class button's click, as the mouse and the owner window's tick deliver it.
    void Click(const std::string& face, QWidget* panel)
    {
        auto* catcher = panel->findChild<ClickCatcher*>(QString::fromStdString(face));
        ASSERT_NE(catcher, nullptr) << face;
        ASSERT_FALSE(catcher->isHidden()) << face;
        QTest::mousePress(catcher, Qt::LeftButton, {}, {2, 2});
        ownerHost->Tick();
        QTest::mouseRelease(catcher, Qt::LeftButton, {}, {2, 2});
        ownerHost->Tick();
    }

    frmTools* tools = nullptr;
    std::unique_ptr<ClickHost> ownerHost;
    QRect workArea{0, 0, 1280, 1024};
    QRect pictureFrame{0, 0, 700, 900};
    bool minimized = false;
    std::vector<std::string> calls;
    std::deque<std::optional<int32_t>> numbers;
    std::deque<std::optional<double>> doubles;
    std::deque<std::optional<NewAlbumAnswer>> newAlbums;
    std::deque<std::optional<std::string>> names;
    bool confirmAnswer = true;
    bool yesNoAnswer = true;
    std::optional<int32_t> colourAnswer;
    std::vector<std::string> asked;
    std::tuple<double, double, double> nudgeAsked{};
    std::pair<double, double> sizeAsked{};

    // The picture window the panels command: it records the commands, and going to a page,
    // switching albums, locking and adding pages act on the album as the window does.
    class FakePictureWindow : public RecordingPictureWindow {
    public:
        explicit FakePictureWindow(ToolsTest& test) : RecordingPictureWindow(test.calls), test_(test) {}
        bool appIsMinimized() override { return test_.minimized; }
        QRect frameGeometry() override { return test_.pictureFrame; }
        void move(int32_t left, int32_t top) override { test_.pictureFrame.moveTo(left, top); }
        void setPagePlus(int32_t ordinal) override
        {
            test_.Record("setPagePlus " + std::to_string(ordinal));
            test_.ShowPage(ordinal);
            if (test_.tools) {
                GetToolWindow().pageSetPage();
                GetToolWindow().printingCurrentPageOnly();
            }
        }
        void switchToAlbum(int32_t id) override
        {
            test_.Record("switchToAlbum " + std::to_string(id));
            if (test_.page)
                test_.page->RemoveClickers();
            test_.page.reset();
            gCurrentAlbum = std::make_shared<clsAlbum>();
            gCurrentAlbum->Load(id);
            gUniqueInfo.LastAlbumID(id);
            test_.ShowPage(std::clamp(gCurrentAlbum->DefPageNumber(), 1, gCurrentAlbum->PageCount()));
        }
        void lockPage() override
        {
            test_.Record("lockPage");
            test_.page->Locked(true);
            GetToolWindow().pageShowLockUnlock();
        }
        void unlockPage() override
        {
            test_.Record("unlockPage");
            test_.page->Locked(false);
            GetToolWindow().pageShowLockUnlock();
        }
        void addNewPages(int32_t ordinal, int32_t count) override
        {
            test_.Record("addNewPages " + std::to_string(ordinal) + " " + std::to_string(count));
            for (int32_t i = 0; i < count; ++i)
                gCurrentAlbum->AddPageAtOrdinal(ordinal + i);
            if (gUniqueInfo.GoToNewPage())
                GetPictureWindow().setPagePlus(ordinal);
            GetToolWindow().albumNotifyChange();
        }

    private:
        ToolsTest& test_;
    };

private:
    ctlPrintTool::WorkAreaReader savedWorkArea_;
    clsColorEdit::ColorDialog savedColour_;

protected:
    // Last, so that they are taken away first.
    std::optional<FakePictureWindow> pictureWindow_;
    std::optional<RecordingPreview> preview_;
};

}  // namespace toolstest
