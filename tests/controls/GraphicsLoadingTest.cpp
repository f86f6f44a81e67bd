// How the controls load program graphics: shared faces, the missing-graphic end, the
// pictures stored in the program, and every name they load being one the build makes.

#include <QDir>
#include <QTemporaryDir>

#include "buildtools/ProgramGraphicsTable.h"
#include "controls/PaintHost.h"
#include "controls/StoredPictures.h"
#include "controls/clsPushButton.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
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

// Any of the three faces missing ends the program when the button is set up, through the
// loader's message naming it: the pressed and grey faces, read when first drawn, are checked
// at the set-up too, not at the first press.
TEST_F(ControlsFixture, MissingFaceEndsThroughTheLoadersMessage)
{
    for (const std::string missing : {"Ready", "Depressed", "Grey"}) {
        SCOPED_TRACE(missing);
        messages.clear();
        QTemporaryDir folder;
        QDir(folder.path()).mkpath("ProgramGraphics");
        for (const std::string state : {"Ready", "Depressed", "Grey"}) {
            const std::string file = "/ProgramGraphics/AlbumNew" + state + ".png";
            if (state != missing) {
                ASSERT_TRUE(QFile::copy(QString::fromStdString(StagedProgramFolder() + file),
                                        folder.path() + QString::fromStdString(file)));
            }
        }
        OverrideProgramFolder(folder.path().toStdString());
        WatchingHost host;
        clsPushButton b;
        b.SetControls(new ClickCatcher(&host), &host);
        EXPECT_THROW(b.ButtonSetup(0, 0, "AlbumNew", "png"), OrderlyEnd);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Velmora Error Message");
        EXPECT_EQ(messages[0].second, "The graphic file '" + folder.path().toStdString() + "/ProgramGraphics/AlbumNew" +
                                          missing + ".png' is required for this program to run, "
                                          "but it is not present. Re-install the program to restore it.");
    }
}

// The program's own reader gives every stored picture the pixels Qt's PNG reader gives.
TEST(StoredPictures, ReadAsQtReadsThem)
{
    ASSERT_FALSE(StoredPictureTable().empty());
    for (const StoredPictureBytes& p : StoredPictureTable()) {
        SCOPED_TRACE(p.name);
        const QImage ours = StoredPicture(p.name);
        const QImage qt = QImage::fromData(p.png, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(ours.format(), QImage::Format_RGB32);
        EXPECT_EQ(ours, qt);
    }
    EXPECT_TRUE(StoredPicture("NoSuchPicture").isNull());
}

// Every program graphic gives the pixels the image object gives it: the picture (format,
// pixels, resolution), the drawn 32-bit image, and what a surface shows with it painted on.
TEST_F(ControlsFixture, ProgramGraphicsReadAsTheImageObjectReadsThem)
{
    const QStringList files = QDir(QString::fromStdString(Folder() + "/ProgramGraphics")).entryList(QDir::Files);
    ASSERT_GT(files.size(), 100);
    for (const QString& file : files) {
        const std::string name = file.toStdString();
        SCOPED_TRACE(name);
        ImgX image;
        image.Import().FromFile(Folder() + "/ProgramGraphics/" + name, 1, "");
        const QImage picture = image.Export().ToPicture()->image();
        const QImage drawn = image.f_GetBuffer().DIB().copy().convertToFormat(QImage::Format_RGB32);

        const QImage loaded = LoadProgramPicture(name)->image();
        ASSERT_EQ(loaded.format(), picture.format());
        ASSERT_EQ(loaded, picture);
        EXPECT_EQ(loaded.dotsPerMeterX(), picture.dotsPerMeterX());
        EXPECT_EQ(loaded.dotsPerMeterY(), picture.dotsPerMeterY());
        ASSERT_EQ(ReadProgramGraphicImage(name), drawn);

        // Painted where it overhangs the surface's first size, as the panels' bodies do.
        PaintHost direct, copied;
        for (PaintHost* host : {&direct, &copied})
            host->resize(40, 30);
        direct.PaintProgramGraphic(name, 7, 20);
        copied.PaintPicture(picture, 7, 20);
        ASSERT_EQ(direct.Surface(), copied.Surface());
    }
}

} // namespace
