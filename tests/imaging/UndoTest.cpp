// Undo and redo levels: recording, limits, texts, swaps, and a failing replacement.
#include <gtest/gtest.h>

#include "common/ImagingFixtures.h"

namespace {

// An image with pixels of one colour; each "operation" hands it a buffer of a new colour.
class ImgXUndo : public ::testing::Test {
protected:
    // The counter is connected after the first buffer has been handed over, so changes counts only
    // what a test does itself.
    void SetUp() override
    {
        Give(image, MakeRGBBuffer(4, 3, [](int32_t, int32_t) { return 0x000001u; }));
        image.Changed = [this] { ++changes; };
    }
    // The counter starts at 1, the colour of the first buffer, and is raised before use: A paints
    // 2 and B paints 3. That value is the blue byte, which Pixel returns on top, so B reads as
    // 0x030000.
    void Operation(const std::string& text)
    {
        const uint32_t colour = ++colourCounter;
        image.f_SetBuffer(MakeRGBBuffer(4, 3, [colour](int32_t, int32_t) { return colour; }), text);
    }
    // The current buffer's colour (the red byte of its first pixel, or its blue one after a
    // trip to 8 bits the colour stays the same).
    int32_t Current() const { return image.Pixel(0, 0); }

    ImgX image;
    uint32_t colourCounter = 1;
    int changes = 0;
};

TEST_F(ImgXUndo, OffByDefault)
{
    Operation("A");
    // With the default limit of 0 nothing is kept, but the change is still marked and reported
    // once.
    EXPECT_EQ(image.UndoCount(), 0);
    EXPECT_EQ(image.UndoText(0), "");
    EXPECT_TRUE(image.IsChanged());
    EXPECT_EQ(changes, 1);
}

TEST_F(ImgXUndo, LevelsTextsAndTheOldestDropped)
{
    image.SetUndoCount(3);
    Operation("A");
    Operation("B");
    Operation("C");
    EXPECT_EQ(image.UndoCount(), 3);
    EXPECT_EQ(image.UndoText(0), "C");
    // Levels are numbered from the newest, so the highest index is the oldest and the next to be
    // dropped.
    EXPECT_EQ(image.UndoText(2), "A");
    Operation("D");
    EXPECT_EQ(image.UndoCount(), 3);
    EXPECT_EQ(image.UndoText(2), "B");

    image.Undo();
    image.Undo();
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.RedoCount(), 2);
    // Redo levels are numbered by nearness too: C was undone last and will be redone first.
    EXPECT_EQ(image.RedoText(0), "C");
    EXPECT_EQ(image.RedoText(1), "D");
    EXPECT_EQ(image.UndoText(0), "B");
    EXPECT_EQ(Current(), 0x030000);   // the state after A and B

    // A new operation discards the two redo levels, C and D. Its own level joins B, which makes
    // two.
    Operation("E");
    EXPECT_EQ(image.RedoCount(), 0);
    EXPECT_EQ(image.UndoText(0), "E");
    EXPECT_EQ(image.UndoCount(), 2);
}

TEST_F(ImgXUndo, UndoThenRedoGivesBackTheVeryBuffer)
{
    image.SetUndoCount(2);
    Operation("A");
    // The address is kept to show that Undo moves the buffer into the redo store and Redo brings
    // back the same object, not a copy.
    const ImgX_Buffer* current = &image.f_GetBuffer();
    changes = 0;
    image.Undo();
    EXPECT_EQ(image.f_GetBuffer().GetImgX(), &image);
    EXPECT_EQ(current->GetImgX(), nullptr);   // kept levels get no answer from the image
    image.Redo();
    EXPECT_EQ(&image.f_GetBuffer(), current);
    EXPECT_EQ(changes, 2);
    // Switching the event off silences the callback only; the undo itself goes on as usual.
    image.SetAttrib(ixaChangedEvent, false);
    image.Undo();
    EXPECT_EQ(changes, 2);
}

TEST_F(ImgXUndo, NoUndoInAnyCaseKeepsEveryLevel)
{
    image.SetUndoCount(3);
    Operation("A");
    Operation("B");
    image.Undo();
    // A normal operation would clear the redo level. These three add no level and leave both B for
    // redo and A for undo in place.
    for (const char* text : {"No Undo", "NO UNDO", "no undo"})
        Operation(text);
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.RedoCount(), 1);
    EXPECT_EQ(image.RedoText(0), "B");
}

TEST_F(ImgXUndo, TextsAreTrimmedAndOutOfRangeItemsGiveNothing)
{
    image.SetUndoCount(3);
    Operation("  Resize  ");
    Operation("B");
    Operation("C");
    EXPECT_EQ(image.UndoText(2), "Resize");
    // Indexes run from 0 to 2 here. One below or above gives an empty text instead of an error.
    EXPECT_EQ(image.UndoText(-1), "");
    EXPECT_EQ(image.UndoText(3), "");
    EXPECT_EQ(image.RedoText(0), "");
}

TEST_F(ImgXUndo, UndoAndRedoWithNothingKeptDoNothing)
{
    image.SetUndoCount(2);
    changes = 0;
    image.Undo();
    image.Redo();
    // No callback either, since the current buffer has not changed.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Current(), 0x010000);
}

TEST_F(ImgXUndo, ResizingTheLevelStore)
{
    image.SetUndoCount(5);
    Operation("A");
    Operation("B");
    image.SetUndoCount(8);
    EXPECT_EQ(image.UndoCount(), 2);
    // Raising the limit keeps the levels, but lowering it drops them all, even though two would
    // fit into four.
    image.SetUndoCount(4);
    EXPECT_EQ(image.UndoCount(), 0);
    EXPECT_EQ(image.RedoCount(), 0);
    Operation("C");
    EXPECT_EQ(image.UndoCount(), 1);
    image.SetUndoCount(0);
    EXPECT_EQ(image.UndoCount(), 0);
    Operation("D");
    EXPECT_EQ(image.UndoCount(), 0);
}

TEST_F(ImgXUndo, TheFirstBufferOfAnEmptyImageRecordsNothing)
{
    ImgX empty;
    empty.SetUndoCount(3);
    Give(empty, MakeRGBBuffer(2, 2, [](int32_t, int32_t) { return 5u; }));
    empty.f_SetBuffer(MakeRGBBuffer(2, 2, [](int32_t, int32_t) { return 6u; }), "A");
    EXPECT_EQ(empty.UndoCount(), 1);
    ImgX other;
    other.SetUndoCount(3);
    // There is no earlier state to go back to, so even a named operation records nothing on an
    // empty image.
    other.f_SetBuffer(MakeRGBBuffer(2, 2, [](int32_t, int32_t) { return 5u; }), "First");
    EXPECT_EQ(other.UndoCount(), 0);
}

TEST_F(ImgXUndo, UndoAddLevelKeepsTheCurrentStateAndThePixels)
{
    ImgX empty;
    empty.SetUndoCount(2);
    empty.UndoAddLevel("Nothing");
    EXPECT_EQ(empty.UndoCount(), 0);

    image.SetUndoCount(2);
    // Keeps a copy of the present state and leaves the image as it is, so SetPixel can then change
    // the pixels in place. Undo brings back the state before the edit and Redo the edited one.
    image.UndoAddLevel("Paint");
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.UndoText(0), "Paint");
    image.SetPixel(1, 1, 0x0000FF);
    image.Undo();
    EXPECT_EQ(image.Pixel(1, 1), 0x010000);
    image.Redo();
    EXPECT_EQ(image.Pixel(1, 1), 0x0000FF);
}

TEST_F(ImgXUndo, KeptLevelsAreStoredSmall)
{
    image.SetUndoCount(2);
    Operation("A");
    image.Undo();   // the 8-bit kept level comes back as the current buffer
    EXPECT_EQ(image.f_GetBuffer().ColorDepth(), 8);
    EXPECT_EQ(Current(), 0x010000);
}

TEST_F(ImgXUndo, AFailingReplacementKeepsTheHistory)
{
    image.SetUndoCount(2);
    Operation("A");
    Operation("B");
    image.Undo();
    ASSERT_EQ(image.UndoCount(), 1);
    ASSERT_EQ(image.RedoCount(), 1);
    // Making the current buffer small fails: its pixel block is shorter than its size says.
    ImgX_Buffer& current = image.f_GetBuffer();
    // 4 by 3 pixels of 24 bits need 36 bytes, far more than this block has.
    current.SetBuffer(islib::PixelBlock::allocate(3), 4, 3, 24);
    // The failure has to come before the history is touched. Otherwise the new operation would
    // already have thrown away redo level B.
    const VLError e = ErrorOf([&] { Operation("C"); });
    EXPECT_NE(e.number, 0);
    EXPECT_EQ(image.UndoCount(), 1);
    EXPECT_EQ(image.RedoCount(), 1);
    EXPECT_EQ(image.UndoText(0), "A");
    EXPECT_EQ(image.RedoText(0), "B");
    EXPECT_EQ(&image.f_GetBuffer(), &current);
}

} // namespace
