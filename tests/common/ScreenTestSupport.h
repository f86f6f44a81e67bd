#pragma once
// Support of the screen tests: real windows on an X server of their own (ctest runs
// test_screen under xvfb-run with the xcb platform), grabbed from the screen, each button's
// rectangle compared with its face. The grabs are kept in the build folder's screenshots/ for
// a person to look at.

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>
#include <vector>

#include "common/ControlsTestSupport.h"

inline QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Keeps the picture as screenshots/<name> in the build folder.
inline void Keep(const QImage& image, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    image.save(dir + "/" + name);
}

// A button on the screen: its rectangle in the pixels of the widget it lies on, its faces,
// and how many rows from the top belong to the face alone (a text, swatch or shape lies
// below them; 0: the whole face).
struct Shown {
    std::string name;
    QWidget* within;
    QRect rect;
    std::string face;
    int faceRows;
};

class ScreenFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (ctest runs it under xvfb-run)";
        ControlsFixture::SetUp();
    }

    // Each button shows its face of the state ('R' ready, 'D' depressed, 'G' grey) on the screen.
    void Expect(const QImage& screen, const std::vector<Shown>& buttons, char state)
    {
        const char* suffix = state == 'R' ? "Ready.png" : state == 'D' ? "Depressed.png" : "Grey.png";
        for (const Shown& b : buttons) {
            const QImage face = StagedImage(b.face.find('.') == std::string::npos ? b.face + suffix : b.face);
            const QRect global(b.within->mapToGlobal(b.rect.topLeft()), b.rect.size());
            const int rows = b.faceRows ? b.faceRows : face.height();
            EXPECT_EQ(screen.copy(global.x(), global.y(), face.width(), rows), face.copy(0, 0, face.width(), rows))
                << b.name << " " << state;
        }
    }
};
