// Text blocks carried with an image.
#include <gtest/gtest.h>

#include "common/ImagingFixtures.h"
#include "imaging/ImgX_TextBlocks.h"

namespace {

TEST(TextBlocks, DuplicateKeysInAnyCaseAreRefused)
{
    ImgX_TextBlocks blocks;
    blocks.Add("Title", "Beach");
    // The message quotes the key as it was passed, TITLE, and not the stored spelling. The refused
    // block isn't added.
    const VLError e = ErrorOf([&] { blocks.Add("TITLE", "Other"); });
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.source, "ImgX_TextBlock.Key");
    EXPECT_EQ(e.description, "There is already a textblock with a key of TITLE");
    EXPECT_EQ(blocks.Count(), 1);
    // Blocks without a key are exempt from the duplicate check, so there can be several.
    blocks.Add("", "comment one");
    blocks.Add("", "comment two");
    EXPECT_EQ(blocks.Count(), 3);
}

TEST(TextBlocks, KeyRules)
{
    ImgX_TextBlocks blocks;
    auto title = blocks.Add("Title", "x");
    // A key that differs from the present one only in case changes nothing: the stored spelling
    // stays and no error is raised.
    title->SetKey("title");
    EXPECT_EQ(title->Key(), "Title");

    const std::string eighty(80, 'k');
    // Add refuses a key that is one character too long and adds nothing.
    const VLError tooLong = ErrorOf([&] { blocks.Add(eighty, "x"); });
    EXPECT_EQ(tooLong.source, "ImgX_TextBlock.Add");
    EXPECT_EQ(tooLong.description, "Key must be between 1 and 79 characters in length.");
    EXPECT_EQ(blocks.Count(), 1);

    // Unlike Add, SetKey raises its error and still stores the first 79 characters. A caller can't
    // take the error to mean that the key is unchanged.
    const VLError cut = ErrorOf([&] { title->SetKey(eighty); });
    EXPECT_EQ(cut.description, "Key must be between 1 and 79 characters in length.  Key was truncated to fit.");
    EXPECT_EQ(title->Key(), std::string(79, 'k'));

    auto a = blocks.Add("A", "x");
    // These refusals do leave the key as it was. An empty key is refused here although Add takes
    // one, and the accented letter fails because its two bytes lie outside ASCII.
    const struct { std::string key; const char* text; } refusals[] = {
        {"", "Key must be between 1 and 79 characters in length."},
        {"tab\there", "Invalid Characters.  Only plain printable ASCII characters are valid."},
        {"caf\xC3\xA9", "Invalid Characters.  Only plain printable ASCII characters are valid."},
    };
    for (const auto& r : refusals) {
        const VLError e = ErrorOf([&] { a->SetKey(r.key); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.source, "ImgX_TextBlock.Key");
        EXPECT_EQ(e.description, r.text);
        EXPECT_EQ(a->Key(), "A");
    }
    a->SetKey("line\r\nbreak");
    EXPECT_EQ(a->Key(), "line\r\nbreak");
}

TEST(TextBlocks, TextsReplaceOtherCharactersWithSpaces)
{
    ImgX_TextBlocks blocks;
    // The tab and the control character each become one space, so the length stays the same, while
    // the line break is kept.
    auto block = blocks.Add("k", "a\tb\r\nc\x01");
    EXPECT_EQ(block->Text(), "a b\r\nc ");
}

TEST(TextBlocks, ItemAndRemoveByKeyAndPosition)
{
    ImgX_TextBlocks blocks;
    blocks.Add("a", "1");
    blocks.Add("b", "2");
    blocks.Add("c", "3");
    // This block has the key "1" but stands at position 4, so a lookup by text and one by number
    // give different blocks.
    blocks.Add("1", "one");
    EXPECT_EQ(blocks.Item("B")->Text(), "2");
    EXPECT_EQ(blocks.Item("1")->Text(), "one");   // a text is a key, not a position
    EXPECT_EQ(blocks.Item(1)->Text(), "1");
    EXPECT_FALSE(blocks.Item("zz"));
    // Positions start at 1. Both 0 and one past the end give an empty result and no error.
    EXPECT_FALSE(blocks.Item(0));
    EXPECT_FALSE(blocks.Item(blocks.Count() + 1));
    blocks.Remove("1");
    blocks.Remove("a");
    // Removing "a" moved the later blocks up, so "b" is now at position 1.
    EXPECT_EQ(blocks.Item(1)->Key(), "b");
    blocks.Remove("c");
    // Removing an unknown key or a position past the end does nothing.
    blocks.Remove("nothing");
    blocks.Remove(7);
    EXPECT_EQ(blocks.Count(), 1);
    blocks.Remove(1);
    EXPECT_EQ(blocks.Count(), 0);
}

TEST(TextBlocks, ClearEmptiesButHeldBlocksStillCheckTheirCollection)
{
    ImgX_TextBlocks blocks;
    auto held = blocks.Add("kept", "x");
    blocks.Add("other", "y");
    blocks.Clear();
    EXPECT_EQ(blocks.Count(), 0);
    EXPECT_EQ(blocks.begin(), blocks.end());
    blocks.Add("new", "z");
    // The held block is no longer in the collection, yet its new key is still compared, ignoring
    // case, with the blocks now there.
    EXPECT_NE(ErrorOf([&] { held->SetKey("NEW"); }).number, 0);
    held->SetKey("other");   // the cleared block no longer counts
    EXPECT_EQ(held->Key(), "other");
}

TEST(TextBlocks, IterationFollowsTheOrderOfAdding)
{
    ImgX image;
    image.TextBlocks().Add("Title", "t");
    image.TextBlocks().Add("", "c");
    image.TextBlocks().Add("Author", "a");
    std::string order;
    for (const auto& block : image.TextBlocks())
        order += block->Text();
    // The block without a key takes its place in the order like the others.
    EXPECT_EQ(order, "tca");
}

} // namespace
