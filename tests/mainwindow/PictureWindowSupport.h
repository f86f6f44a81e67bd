#pragma once
// The picture window on a real album database made from the template's filling: the test
// printer (Letter, quarter-inch margins), 15 twips per pixel, the staged program graphics,
// a work area the test chooses, and a tool window that records what it is told.

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

#include "common/ToolWindowFake.h"
#include "imaging/ScreenTwips.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMain.h"
#include "model/ModelTestSupport.h"
#include "model/clsPage.h"
#include "output/modUtilities.h"

namespace mainwindowtest {

class PictureWindowTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        const QString staged = qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
        ASSERT_FALSE(staged.isEmpty());
        QFile::link(staged + "/ProgramGraphics", QString::fromStdString(Folder() + "/ProgramGraphics"));
        RegisterProgramGraphicLoader();
        savedX_ = gTwipsPerPixelX;
        savedY_ = gTwipsPerPixelY;
        gTwipsPerPixelX = gTwipsPerPixelY = 15;
        tools.Install();
        window = std::make_unique<frmMain>();
        window->refreshWorkArea = [this] { gWorkArea = workArea; };
    }

    void TearDown() override
    {
        if (window) {
            window->Form_Unload();
            window.reset();
        }
        UnloadSplash();
        gTwipsPerPixelX = savedX_;
        gTwipsPerPixelY = savedY_;
        ModelTest::TearDown();
    }

    // Loads the window: the album used last on its canvas.
    void Load()
    {
        window->Form_Load();
        ASSERT_NE(window->CurrentPage(), nullptr);
    }

    // Pages 2..n added to album 1 (it has one).
    void AddPages(int32_t total)
    {
        auto album = std::make_shared<clsAlbum>();
        album->Load(kFirstAlbumID);
        while (album->PageCount() < total)
            album->AddPageAtOrdinal(album->PageCount() + 1);
    }

    clsPage& Page() { return *window->CurrentPage(); }

    // A work area of H pixels high and of the width given (from 0, 0).
    WorkAreaRect workArea{0, 0, 1280, 1024};
    RecordingToolWindow tools;
    std::unique_ptr<frmMain> window;

private:
    int32_t savedX_ = 15, savedY_ = 15;
};

} // namespace mainwindowtest
