// The staged sample photographs: portraits and landscapes in the four common formats, one
// over 3000 pixels across, each one the imaging layer reads.
#include <gtest/gtest.h>

#include <QDir>
#include <set>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Import.h"

TEST(SamplePictures, PortraitsAndLandscapesInFourFormatsReadByTheImagingLayer)
{
    const QDir dir(qEnvironmentVariable("VL_TEST_PROGRAM_DIR") + "/SamplePictures");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_GE(files.size(), 4);
    std::set<std::string> kinds;
    int portraits = 0, landscapes = 0, over3000 = 0;
    for (const QString& name : files) {
        kinds.insert(name.section('.', -1).toLower().toStdString());
        ImgX image;
        image.Import().FromFile(dir.filePath(name).toStdString());
        EXPECT_GT(image.Width(), 0) << name.toStdString();
        portraits += image.Height() > image.Width();
        landscapes += image.Width() > image.Height();
        over3000 += image.Width() > 3000;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"bmp", "jpg", "png", "tif"}));
    EXPECT_GE(portraits, 1);
    EXPECT_GE(landscapes, 1);
    EXPECT_GE(over3000, 1);
}
