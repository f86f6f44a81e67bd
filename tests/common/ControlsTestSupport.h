#pragma once
// Support of the control and dialog tests: the frame's fakes (common/FrameFakes.h) with a
// program folder of the test's own that reads the staged graphics and help, the owner click
// host replaced by one the test ticks, the tool window's place for the windows placed from
// it, and a paint host that watches which face each button shows.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/ClickCatcher.h"
#include "controls/ClickHost.h"
#include "controls/ControlHosts.h"
#include "common/FrameFakes.h"
#include "controls/PaintHost.h"
#include "common/ToolWindowFake.h"
#include "output/modUtilities.h"

inline std::string StagedProgramFolder()
{
    return qEnvironmentVariable("VL_TEST_PROGRAM_DIR").toStdString();
}

// A staged graphic as the test reads it, independently of the program's loaders.
inline QImage StagedImage(const std::string& fileName)
{
    return QImage(QString::fromStdString(StagedProgramFolder() + "/ProgramGraphics/" + fileName))
        .convertToFormat(QImage::Format_RGB32);
}

// The three staged faces of a face set.
struct StagedFaces {
    QImage ready, depressed, grey;
    explicit StagedFaces(const std::string& base)
        : ready(StagedImage(base + "Ready.png")), depressed(StagedImage(base + "Depressed.png")),
          grey(StagedImage(base + "Grey.png"))
    {
    }
    // 'R', 'D', 'G' for the face the picture equals, '?' for none of them.
    char Which(const QImage& shown) const
    {
        const QImage s = shown.convertToFormat(QImage::Format_RGB32);
        return s == ready ? 'R' : s == depressed ? 'D' : s == grey ? 'G' : '?';
    }
};

// A paint host with a chequered body, so that a face and the body under it differ. It
// records, for each watched rectangle, every change of the face shown there.
class WatchingHost : public PaintHost {
public:
    explicit WatchingHost(int width = 400, int height = 300)
    {
        resize(width, height);
        QImage body(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                body.setPixel(x, y, ((x / 4 + y / 4) % 2) ? 0xFFD8E0E8 : 0xFF98A8B8);
        PaintPicture(body, 0, 0);
    }

    void Watch(const QRect& rect, const StagedFaces& faces, std::string* log)
    {
        watched_.push_back({rect, &faces, log, Shown(rect, faces)});
    }

    void RefreshMe() override
    {
        PaintHost::RefreshMe();
        for (Watched& w : watched_) {
            const char now = Shown(w.rect, *w.faces);
            if (now != w.last)
                w.log->push_back(now);
            w.last = now;
        }
    }

    char Shown(const QRect& rect, const StagedFaces& faces) { return faces.Which(Surface().copy(rect)); }

private:
    struct Watched {
        QRect rect;
        const StagedFaces* faces;
        std::string* log;
        char last;
    };
    std::vector<Watched> watched_;
};

// Registers a tool window whose frame has its top-left corner there, as the loaded tool
// window tells it; the windows placed from the tool window go by it. The fixture below puts
// back the tool window registered before.
inline void PlaceToolWindow(QPoint topLeft)
{
    static RecordingToolWindow placed;
    placed.frame = QRect(topLeft, QSize(400, 570));
    RegisterWindow<ToolWindowInterface>(&placed);
}

class ControlsFixture : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The program folder is the fixture's own: what the code writes there (the error log,
        // the debug log) stays out of the staged program folder, whose graphics and help it
        // reads through links.
        for (const char* shared : {"ProgramGraphics", "Help"})
            ASSERT_TRUE(QFile::link(QString::fromStdString(StagedProgramFolder() + "/" + shared),
                                    QString::fromStdString(Folder() + "/" + shared)))
                << shared;
        RegisterProgramGraphicLoader();
        savedHosts_ = GetControlHosts();
        savedToolWindow_ = RegisteredWindow<ToolWindowInterface>();
        ownerHost = std::make_unique<ClickHost>();
        GetControlHosts() = ControlHosts{};
        GetControlHosts().ownerClickHost = ownerHost.get();
    }

    void TearDown() override
    {
        RegisterWindow<ToolWindowInterface>(savedToolWindow_);
        GetControlHosts() = savedHosts_;
        FrameFixture::TearDown();
    }

    static void Press(QWidget* w, QPoint at = {2, 2}) { QTest::mousePress(w, Qt::LeftButton, {}, at); }
    static void Release(QWidget* w, QPoint at = {2, 2}) { QTest::mouseRelease(w, Qt::LeftButton, {}, at); }

    std::unique_ptr<ClickHost> ownerHost;

private:
    ControlHosts savedHosts_;
    ToolWindowInterface* savedToolWindow_ = nullptr;
};
