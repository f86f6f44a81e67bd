#pragma once
// The keyed texts an image carries to and from image files (PNG text chunks, JPEG comments),
// in the order they were added. Keys are 1 to 79 printable ASCII characters (CR and LF
// allowed), unique without regard to letter case except that any number of blocks may have
// an empty key (JPEG comments). Texts hold printable ASCII, CR and LF; other characters
// become spaces.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImgX_TextBlock;

class ImgX_TextBlocks {
public:
    using BlockRef = std::shared_ptr<ImgX_TextBlock>;

    ImgX_TextBlocks();
    ~ImgX_TextBlocks();
    ImgX_TextBlocks(const ImgX_TextBlocks&) = delete;
    ImgX_TextBlocks& operator=(const ImgX_TextBlocks&) = delete;

    // Appends a block; raises 5 for a bad or duplicate key and adds nothing then.
    BlockRef Add(const std::string& key, const std::string& text);
    int32_t Count() const;
    // By key (case-insensitive, first match) or by position from 1; none when nothing matches.
    BlockRef Item(const std::string& key) const;
    BlockRef Item(int32_t position) const;
    void Remove(const std::string& key);
    void Remove(int32_t position);
    // Empties the list; blocks a caller still holds stay usable and keep comparing their
    // keys with this collection's blocks.
    void Clear();

    std::vector<BlockRef>::const_iterator begin() const;
    std::vector<BlockRef>::const_iterator end() const;

    // The list the blocks of this collection check their keys against.
    struct State { std::vector<BlockRef> blocks; };

private:
    std::shared_ptr<State> state_;
};

class ImgX_TextBlock {
public:
    explicit ImgX_TextBlock(std::shared_ptr<ImgX_TextBlocks::State> owner);

    const std::string& Key() const { return key_; }
    // Raises 5 for an empty, bad or duplicate key (unchanged then); a key over 79
    // characters is cut to 79, stored, and then raises.
    void SetKey(const std::string& newKey);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& newText);

private:
    void StoreKey(const std::string& newKey, const char* source);
    friend class ImgX_TextBlocks;

    std::string key_;
    std::string text_;
    std::shared_ptr<ImgX_TextBlocks::State> owner_;
};
