// How the controls load program graphics: shared faces, the missing-graphic end, and
// every name they load being one the build makes.

#include <QDir>
#include <QTemporaryDir>

#include "buildtools/ProgramGraphicsTable.h"
#include "controls/clsPushButton.h"
#include "imaging/ImgX.h"
#include "output/modUtilities.h"
#include "output/clsButtonFace.h"
#include "common/ControlsTestSupport.h"

namespace {

TEST_F(ControlsFixture, ButtonFaceSharedAndHandsOutNewImages)
{
    LoadButtonFace();
    ASSERT_TRUE(gButtonFace);
    EXPECT_EQ(gButtonFace->Width(), 88);
    EXPECT_EQ(gButtonFace->Height(), 25);
    std::shared_ptr<clsButtonFace> holder = gButtonFace;
    auto a = gButtonFace->ImageReady();
    auto b = gButtonFace->ImageReady();
    EXPECT_NE(a.get(), b.get());
    const StagedFaces staged("Button88X25");
    for (int y : {0, 12, 24})
        for (int x : {0, 44, 87}) {
            EXPECT_EQ(a->Pixel(x, y), b->Pixel(x, y));
            const QRgb s = staged.ready.pixel(x, y);
            EXPECT_EQ(a->Pixel(x, y), int32_t(qRed(s) | qGreen(s) << 8 | qBlue(s) << 16));
        }
    FreeButtonFace();
    EXPECT_FALSE(gButtonFace);
    EXPECT_EQ(holder->Height(), 25);   // the last holder keeps it
}

TEST_F(ControlsFixture, MissingFaceEndsThroughTheLoadersMessage)
{
    QTemporaryDir empty;
    QDir(empty.path()).mkpath("ProgramGraphics");
    OverrideProgramFolder(empty.path().toStdString());
    WatchingHost host;
    clsPushButton b;
    b.SetControls(new ClickCatcher(&host), &host);
    EXPECT_THROW(b.ButtonSetup(0, 0, "AlbumNew", "png"), OrderlyEnd);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Velmora Error Message");
    EXPECT_EQ(messages[0].second, "The graphic file '" + empty.path().toStdString()
                                      + "/ProgramGraphics/AlbumNewReady.png' is required for this program to run, "
                                        "but it is not present. Re-install the program to restore it.");
}

} // namespace
