// The picture file of a picture element: where it is, whether it is accepted, reading it
// (whole or reduced) and turning it.

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/DatabaseTestSupport.h"
#include "database/tblSourceImage.h"
#include "imaging/ImgX.h"
#include "common/PictureFiles.h"
#include "model/UnreadablePictures.h"
#include "model/clsSourceImage.h"

using namespace pictest;

namespace {

class SourceImageTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override
    {
        dbtest::DatabaseTest::SetUp();
        SetMessageSink([this](const std::string& title, const std::string& text) { messages.emplace_back(title, text); });
        QDir(QString::fromStdString(Folder())).mkpath("Pictures");
    }

    std::string PicturePath(const std::string& name) const { return Folder() + "/Pictures/" + name; }

    // A source row for a file in the Pictures folder, loaded.
    void LoadRow(clsSourceImage& source, const std::string& name)
    {
        source.Load(tblSourceImageCreate(name, "Pictures"));
    }

    std::vector<std::pair<std::string, std::string>> messages;
};

TEST_F(SourceImageTest, NullRowGetsDefaultsWrittenBackAndIsMissing)
{
    const int32_t id = tblSourceImageCreate("x.jpg", "Pictures");
    tblSourceImageGoToID(id);
    tblSourceImage.Put("FileName", vldb::Value());
    tblSourceImage.Put("Path", vldb::Value());
    clsSourceImage source;
    source.Load(id);
    EXPECT_EQ(source.FileName(), "FileNameMissing");
    EXPECT_EQ(source.Path(), "PathMissing");
    EXPECT_EQ(RawField("tblSourceImage", id, "FileName").toString(), "FileNameMissing");
    EXPECT_EQ(RawField("tblSourceImage", id, "Path").toString(), "PathMissing");
    EXPECT_EQ(source.FullPath(), Folder() + "/PathMissing/FileNameMissing");
    EXPECT_TRUE(source.SourceImageMissing());
    EXPECT_TRUE(source.SourceImageUnLoadable());
    source.CheckImageFile(source.FullPath());
    EXPECT_TRUE(source.SourceImageMissing());
    EXPECT_FALSE(source.SourceImageUnLoadable());
    EXPECT_EQ(source.PixelsWide(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SourceImageTest, FullPathFromTheStoredFolder)
{
    const struct {
        std::string stored;
        std::string expectedPath;      // after Load
        std::string expectedFullPath;  // with file a.png
    } cases[] = {
        {" ", " ", Folder() + "/a.png"},
        {"Pictures", "Pictures", Folder() + "/Pictures/a.png"},
        {Folder() + "/Pictures", "Pictures", Folder() + "/Pictures/a.png"},   // rewritten relative
        {"/elsewhere/pics", "/elsewhere/pics", "/elsewhere/pics/a.png"},
        {"../outside", "../outside", ""},                                     // names no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const int32_t id = tblSourceImageCreate("a.png", c.stored);
        clsSourceImage source;
        source.Load(id);
        EXPECT_EQ(source.Path(), c.expectedPath);
        EXPECT_EQ(RawField("tblSourceImage", id, "Path").toString(), c.expectedPath);
        EXPECT_EQ(source.FullPath(), c.expectedFullPath);
    }
}

TEST_F(SourceImageTest, CheckImageFileAcceptsAndRefuses)
{
    WritePicture(PicturePath("ok.jpg"), 60, 40, kJpeg);
    WritePicture(PicturePath("ok.png"), 60, 40, kPng);
    WritePicture(PicturePath("ok.tif"), 60, 40, kTiff);
    WritePicture(PicturePath("ok.bmp"), 60, 40, kBmp);
    WritePicture(PicturePath("ok.wmf"), 60, 40, kWmf);
    WritePicture(PicturePath("square.png"), 24, 24, kPng);
    WritePicture(PicturePath("thin.png"), 23, 500, kPng);
    WritePicture(PicturePath("photo.Gif"), 60, 40, kPng);   // refused by its name, not its bytes
    WritePicture(PicturePath("x.GIF"), 60, 40, kPng);
    WriteBytes(PicturePath("gif.jpg"), GifBytes());
    WriteBytes(PicturePath("text.jpg"), {'h', 'e', 'l', 'l', 'o'});
    WritePicture(PicturePath("damaged.wmf"), 60, 40, kWmf);
    Truncate(PicturePath("damaged.wmf"), 30);
    WritePicture(PicturePath("damaged.png"), 60, 40, kPng);
    Truncate(PicturePath("damaged.png"), 20);
    WritePicture(PicturePath("damaged.BMP"), 60, 40, kBmp);
    Truncate(PicturePath("damaged.BMP"), 20);
    // A PCX file's first bytes, its header cut short.
    WriteBytes(PicturePath("damaged.pcx"), {0x0A, 0x05, 0x01, 0x08, 0, 0, 0, 0, 59, 0});
    WriteBytes(PicturePath("notes.xyz"), {'h', 'e', 'l', 'l', 'o'});
    WritePictureClaiming(PicturePath("huge.png"), 30000, 30000, kPng);
    WritePictureClaiming(PicturePath("huge.jpg"), 65000, 65000, kJpeg);
    WritePictureClaiming(PicturePath("long.png"), 1048577, 24, kPng);
    WritePictureClaiming(PicturePath("largest.png"), 16384, 16384, kPng);

    const std::string unknown = "' is an unknown image type. Known types are .jpg .bmp .png .psd .tif .pcx .tga "
                                ".wmf .emf. Try converting the file to one of these types. ";
    // A file of a type the program reads that cannot be read is damaged, and named by its type.
    const auto damaged = [](const char* ending) {
        return std::string("' is a ") + ending +
               " picture that is damaged or cannot be read.\r\nTry opening it in another program, or use another "
               "copy of the picture.";
    };
    const std::string gif = "' is a GIF picture. GIF pictures cannot be used in an album. Supported types are "
                            ".jpg .bmp .png .psd .tif .pcx .tga .wmf .emf. Try converting the file to one of these "
                            "types.";
    const std::string small = "' is smaller than 24 by 24 pixels.\r\nThis program cannot load such a small image.";
    const auto large = [](const char* size) {
        return std::string("' is ") + size + " pixels.\r\nThis program cannot load an image of more than 268435456 "
               "pixels (16384 by 16384), or more than 1048576 pixels across or down.";
    };
    const struct {
        std::string name;
        bool missing, unloadable;
        std::string messageTail;   // empty: no message
        int32_t width, height;     // when accepted
    } cases[] = {
        {"absent.jpg", true, false, "", 0, 0},
        {"ok.jpg", false, false, "", 60, 40},
        {"ok.png", false, false, "", 60, 40},
        {"ok.tif", false, false, "", 60, 40},
        {"ok.bmp", false, false, "", 60, 40},
        {"ok.wmf", false, false, "", 640, 480},   // metafiles are drawn at the library's default size
        {"square.png", false, false, "", 24, 24},
        {"thin.png", false, true, small, 0, 0},
        {"photo.Gif", false, true, gif, 0, 0},
        {"x.GIF", false, true, gif, 0, 0},
        {"gif.jpg", false, true, damaged(".jpg"), 0, 0},
        {"text.jpg", false, true, damaged(".jpg"), 0, 0},
        {"damaged.wmf", false, true, damaged(".wmf"), 0, 0},
        {"damaged.png", false, true, damaged(".png"), 0, 0},
        {"damaged.BMP", false, true, damaged(".BMP"), 0, 0},
        {"damaged.pcx", false, true, damaged(".pcx"), 0, 0},
        {"notes.xyz", false, true, unknown, 0, 0},
        {"huge.png", false, true, large("30000 by 30000"), 0, 0},
        {"huge.jpg", false, true, large("65000 by 65000"), 0, 0},
        {"long.png", false, true, large("1048577 by 24"), 0, 0},
        {"largest.png", false, false, "", 16384, 16384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        clsSourceImage source;
        const std::string path = PicturePath(c.name);
        source.CheckImageFile(path);
        EXPECT_EQ(source.SourceImageMissing(), c.missing);
        EXPECT_EQ(source.SourceImageUnLoadable(), c.unloadable);
        if (c.messageTail.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(source.PixelsWide(), c.width);
            EXPECT_EQ(source.PixelsHigh(), c.height);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].first, "Velmora Explanation");
            EXPECT_EQ(messages[0].second, "The file requested '" + path + c.messageTail);
        }
    }
}

TEST_F(SourceImageTest, UnreadableFileIsRefusedNotFatal)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WritePicture(PicturePath("locked.png"), 60, 40, kPng);
    QFile::setPermissions(QString::fromStdString(PicturePath("locked.png")), QFileDevice::Permissions());
    clsSourceImage source;
    source.CheckImageFile(PicturePath("locked.png"));
    EXPECT_FALSE(source.SourceImageMissing());
    EXPECT_TRUE(source.SourceImageUnLoadable());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].second.find("is a .png picture that is damaged or cannot be read"), std::string::npos);
}

// A picture file that cannot be used, met while a page is read (ahead of its showing, under
// the splash, for printing), is told only when a page that shows it is shown: once a run, and
// those met together in one message, one file a line, as the missing pictures are listed.
TEST_F(SourceImageTest, UnusablePicturesMetOnAPageReadAreToldOnceAndTogether)
{
    ForgetUnreadablePictures();
    WritePicture(PicturePath("ok.jpg"), 60, 40, kJpeg);
    WritePicture(PicturePath("cut.jpg"), 200, 150, kJpeg);
    Truncate(PicturePath("cut.jpg"), 400);                      // its header reads, its pixels do not
    WriteBytes(PicturePath("text.png"), {'h', 'e', 'l', 'l', 'o'});
    WritePicture(PicturePath("tiny.png"), 10, 10, kPng);
    const std::vector<std::string> page = {PicturePath("ok.jpg"), PicturePath("cut.jpg"), PicturePath("text.png"),
                                           PicturePath("tiny.png"), PicturePath("cut.jpg")};
    const auto readPage = [&] {
        for (const char* name : {"ok.jpg", "cut.jpg", "text.png", "tiny.png"}) {
            clsSourceImage source;
            LoadRow(source, name);
            source.LoadImage(0);
        }
    };
    readPage();
    EXPECT_TRUE(messages.empty()) << messages.front().second;
    EXPECT_EQ(TakeUnreadablePicturesMessage(page),
              "3 pictures of this page cannot be shown:\r\n" + PicturePath("cut.jpg") +
                  " (a .jpg picture that is damaged or cannot be read)\r\n" + PicturePath("text.png") +
                  " (a .png picture that is damaged or cannot be read)\r\n" + PicturePath("tiny.png") +
                  " (smaller than 24 by 24 pixels)");
    // Read and shown again: told no more this run.
    readPage();
    EXPECT_EQ(TakeUnreadablePicturesMessage(page), "");
    EXPECT_TRUE(messages.empty());
    // One alone is told in its own words; a picture not on the page shown waits.
    ForgetUnreadablePictures();
    readPage();
    EXPECT_EQ(TakeUnreadablePicturesMessage({PicturePath("ok.jpg")}), "");
    EXPECT_EQ(TakeUnreadablePicturesMessage({PicturePath("text.png")}),
              "The file requested '" + PicturePath("text.png") +
                  "' is a .png picture that is damaged or cannot be read.\r\nTry opening it in another program, "
                  "or use another copy of the picture.");
    EXPECT_NE(TakeUnreadablePicturesMessage(page), "");
    ForgetUnreadablePictures();
}

TEST_F(SourceImageTest, FileThatFailsToReadIsUnloadableWithoutMessage)
{
    WritePicture(PicturePath("cut.jpg"), 200, 150, kJpeg);
    Truncate(PicturePath("cut.jpg"), 400);
    clsSourceImage source;
    LoadRow(source, "cut.jpg");
    source.LoadImage(0);
    EXPECT_TRUE(source.FileLoaded());
    EXPECT_FALSE(source.SourceImageMissing());
    EXPECT_TRUE(source.SourceImageUnLoadable());
    EXPECT_EQ(source.ImageX(), nullptr);
    EXPECT_TRUE(messages.empty());
}

// Facts handed along from an earlier check of the same file are taken for the file's next
// check while it is unchanged, so adding a picture reads its header once; a file changed or
// replaced since, or another file, is read again. The handed facts here claim a size the file
// does not have, to show whether the file was read.
TEST_F(SourceImageTest, HandedFactsStandForAnUnchangedFileOnly)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> between;  // what happens to the file meanwhile
        const char* checked;                                    // the file the next check reads
        int32_t expectedWidth;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, "a.png", 999},
        {"rewritten", [](const std::string& path) { WritePicture(path, 80, 40, kPng); }, "a.png", 80},
        {"another file", [](const std::string&) {}, "b.png", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePicture(PicturePath("a.png"), 60, 40, kPng);
        WritePicture(PicturePath("b.png"), 50, 40, kPng);
        clsSourceImage check;
        check.CheckImageFile(PicturePath("a.png"));
        std::optional<PictureFacts> facts = check.Facts();
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->width, 60);
        facts->width = 999;
        // A file's time of change has a coarse grain on some file systems: wait past it.
        usleep(20000);
        c.between(PicturePath("a.png"));
        clsSourceImage next;
        next.TakeFacts(*facts);
        next.CheckImageFile(PicturePath(c.checked));
        EXPECT_TRUE(next.SourceImageUsable());
        EXPECT_EQ(next.PixelsWide(), c.expectedWidth);
        // Facts are taken once: a later check reads the file.
        next.CheckImageFile(PicturePath(c.checked));
        EXPECT_NE(next.PixelsWide(), 999);
    }
    EXPECT_TRUE(messages.empty());
    // A refused file has no facts to hand on.
    clsSourceImage small;
    WritePicture(PicturePath("small.png"), 10, 10, kPng);
    small.CheckImageFile(PicturePath("small.png"));
    EXPECT_FALSE(small.Facts().has_value());
}

// Where a pixel of a w x h picture lands after `quarters` clockwise quarter turns.
std::pair<int32_t, int32_t> Turned(int32_t x, int32_t y, int32_t w, int32_t h, int32_t quarters)
{
    for (int32_t i = 0; i < quarters; ++i) {
        const int32_t nx = h - 1 - y, ny = x;
        x = nx;
        y = ny;
        std::swap(w, h);
    }
    return {x, y};
}

TEST_F(SourceImageTest, SetRotationTurnsTheHeldPictureFromItsPresentTurn)
{
    // A white picture with one red pixel near its top-left corner.
    const int32_t w = 40, h = 30;
    {
        ImgX image;
        image.Import().FromNew(w, h, 0xFFFFFF);
        image.SetPixel(3, 5, 0x0000FF);
        image.Export().ToFile(PicturePath("marker.png"), kPng, 24);
    }
    const struct {
        std::vector<int32_t> turns;
        int32_t netQuarters;
    } cases[] = {
        {{3}, 3},          // 0 -> 3 is 270 degrees
        {{3, 0}, 0},       // 3 -> 0 is 90 more
        {{1, 3}, 3},       // 1 -> 3 is 180
        {{2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns.back());
        clsSourceImage source;
        LoadRow(source, "marker.png");
        source.LoadImage(0);
        ASSERT_TRUE(source.SourceImageUsable());
        for (int32_t r : c.turns)
            source.SetRotation(r);
        const std::unique_ptr<ImgX> image = source.ImageX();
        ASSERT_NE(image, nullptr);
        const bool across = c.netQuarters % 2 == 1;
        EXPECT_EQ(image->Width(), across ? h : w);
        EXPECT_EQ(source.PixelsWide(), across ? h : w);
        EXPECT_EQ(source.PixelsHigh(), across ? w : h);
        const auto [x, y] = Turned(3, 5, w, h, c.netQuarters);
        EXPECT_EQ(image->Pixel(x, y), 0x0000FF);
    }
}

TEST_F(SourceImageTest, ReducedReadKeepsTheFullSizeAndTurnsAsTheWholeOne)
{
    const int32_t w = 203, h = 97;
    for (int32_t kind : {kJpeg, kPng, kTiff}) {
        SCOPED_TRACE(kind);
        const std::string name = "ramp" + std::to_string(kind) + (kind == kJpeg ? ".jpg" : kind == kPng ? ".png" : ".tif");
        WritePicture(PicturePath(name), w, h, kind);
        for (int32_t reduction : {1, 2, 4, 8}) {
            SCOPED_TRACE(reduction);
            clsSourceImage source;
            LoadRow(source, name);
            source.LoadImage(1, reduction);
            ASSERT_TRUE(source.SourceImageUsable());
            EXPECT_EQ(source.Reduction(), reduction);
            EXPECT_EQ(source.PixelsWide(), h);
            EXPECT_EQ(source.PixelsHigh(), w);
            const std::unique_ptr<ImgX> held = source.ImageX();
            EXPECT_EQ(held->Width(), (h + reduction - 1) / reduction);
            EXPECT_EQ(held->Height(), (w + reduction - 1) / reduction);
            // The full picture read for an output: turned as the held one.
            const std::unique_ptr<ImgX> full = source.FullImageX();
            EXPECT_EQ(full->Width(), h);
            EXPECT_EQ(full->Height(), w);
            // The turned picture's top-right holds the original's top-left (red 0, green 0).
            const int32_t corner = held->Pixel(held->Width() - 1, 0);
            EXPECT_LT(corner & 0xFF, 40);
            EXPECT_LT((corner >> 8) & 0xFF, 40);
        }
    }
}

TEST(ReductionForBox, CoarsestThatStillFillsTheBox)
{
    const struct {
        int32_t cropW, cropH, boxW, boxH, expected;
    } cases[] = {
        {4000, 3000, 500, 375, 8},
        {4000, 3000, 501, 375, 4},
        {4000, 3000, 1000, 750, 4},
        {4000, 3000, 1001, 100, 2},
        {4000, 3000, 2001, 100, 1},
        {4000, 3000, 5000, 3750, 1},
        {100, 3000, 13, 10, 4},     // the narrow side decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReductionForBox(c.cropW, c.cropH, c.boxW, c.boxH), c.expected)
            << c.cropW << "x" << c.cropH << " into " << c.boxW << "x" << c.boxH;
}

}  // namespace
