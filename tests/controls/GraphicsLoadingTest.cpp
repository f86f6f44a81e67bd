// How the controls load program graphics: shared faces, the missing-graphic end, and
// every name they load being one the build makes.

#include <QDir>
#include <QTemporaryDir>

#include "buildtools/ProgramGraphicsTable.h"
#include "controls/clsPushButton.h"
#include "output/modUtilities.h"
#include "output/clsButtonFace.h"
#include "common/ControlsTestSupport.h"

namespace {

TEST_F(ControlsFixture, ButtonFaceIsReadOnceAndShared)
{
    LoadButtonFace();
    ASSERT_TRUE(gButtonFace);
    EXPECT_EQ(gButtonFace->Width(), 88);
    EXPECT_EQ(gButtonFace->Height(), 25);
    std::shared_ptr<clsButtonFace> holder = gButtonFace;
    const QImage a = gButtonFace->ImageReady();
    LoadButtonFace();
    const QImage b = gButtonFace->ImageReady();
    // One read of the file: both faces show the same pixels.
    EXPECT_EQ(a.constBits(), b.constBits());
    const StagedFaces staged("Button88X25");
    for (const auto& [face, file] : {std::pair{gButtonFace->ImageReady(), staged.ready},
                                     std::pair{gButtonFace->ImageDepressed(), staged.depressed},
                                     std::pair{gButtonFace->ImageGrey(), staged.grey}})
        for (int y : {0, 12, 24})
            for (int x : {0, 44, 87})
                EXPECT_EQ(face.pixel(x, y) & 0xFFFFFF, file.pixel(x, y) & 0xFFFFFF) << x << "," << y;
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
