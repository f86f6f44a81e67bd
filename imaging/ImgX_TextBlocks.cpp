/*
 * Keeps keyed texts in one list that the collection and its blocks share, so that a block can
 * compare a new key with its siblings whenever the key changes. Add gives a new block its key and
 * text through the same setters that later edits use, and appends it only afterwards, so a raised
 * error leaves the list as it was. Lookups walk the list in order and compare keys in lower case.
 */
#include "imaging/ImgX_TextBlocks.h"

#include <algorithm>

#include "imaging/Globals.h"
#include "platform/VLError.h"

namespace {

constexpr size_t kMaxKeyLength = 79;

// Takes an unsigned char so that bytes from 128 up compare as large values, not negative ones. Tab
// (9) and DEL (127) are rejected too.
bool plainCharacter(unsigned char c)
{
    return (c >= 32 && c <= 126) || c == 13 || c == 10;
}

// Folds only A to Z, independent of the locale; accepted keys are plain ASCII, so nothing else
// needs folding.
std::string lowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

ImgX_TextBlock::ImgX_TextBlock(std::shared_ptr<ImgX_TextBlocks::State> owner) : owner_(std::move(owner)) {}

void ImgX_TextBlock::SetKey(const std::string& newKey)
{
    StoreKey(newKey, "ImgX_TextBlock.Key");
}

void ImgX_TextBlock::StoreKey(const std::string& newKey, const char* source)
{
    // A new block's key is empty, so an empty key from Add returns here before the checks, which
    // lets empty keys repeat. A listed block given its own key again would otherwise find itself
    // in the duplicate search.
    if (lowerCase(newKey) == lowerCase(key_))
        return;
    if (newKey.empty())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Key must be between 1 and 79 characters in length.", source);
    // The character and duplicate checks see only the shortened key: of 85 characters the last 6
    // are dropped unchecked.
    const bool cut = newKey.size() > kMaxKeyLength;
    const std::string key = cut ? newKey.substr(0, kMaxKeyLength) : newKey;
    if (!std::all_of(key.begin(), key.end(), [](char c) { return plainCharacter(static_cast<unsigned char>(c)); }))
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Characters.  Only plain printable ASCII characters are valid.",
                   source);
    const std::string lowered = lowerCase(key);
    for (const auto& block : owner_->blocks)
        if (lowerCase(block->key_) == lowered)
            RaiseError(IMGX_ERR_BAD_ARGUMENT, "There is already a textblock with a key of " + key, source);
    key_ = key;
    if (cut)
        RaiseError(IMGX_ERR_BAD_ARGUMENT,
                   "Key must be between 1 and 79 characters in length.  Key was truncated to fit.", source);
}

void ImgX_TextBlock::SetText(const std::string& newText)
{
    // Replacement goes byte by byte and keeps the length, so a two-byte UTF-8 character becomes
    // two spaces.
    text_ = newText;
    for (char& c : text_)
        if (!plainCharacter(static_cast<unsigned char>(c)))
            c = ' ';
}

ImgX_TextBlocks::ImgX_TextBlocks() : state_(std::make_shared<State>()) {}

ImgX_TextBlocks::~ImgX_TextBlocks()
{
    // Blocks hold their collection's list: dropping them breaks the cycle.
    Clear();
}

ImgX_TextBlocks::BlockRef ImgX_TextBlocks::Add(const std::string& key, const std::string& text)
{
    if (key.size() > kMaxKeyLength)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Key must be between 1 and 79 characters in length.", "ImgX_TextBlock.Add");
    auto block = std::make_shared<ImgX_TextBlock>(state_);
    // The block is not in the list yet, so its key is compared only with earlier blocks.
    block->SetKey(key);
    block->SetText(text);
    state_->blocks.push_back(block);
    return block;
}

int32_t ImgX_TextBlocks::Count() const
{
    return static_cast<int32_t>(state_->blocks.size());
}

ImgX_TextBlocks::BlockRef ImgX_TextBlocks::Item(const std::string& key) const
{
    const std::string lowered = lowerCase(key);
    for (const auto& block : state_->blocks)
        if (lowerCase(block->Key()) == lowered)
            return block;
    return nullptr;
}

ImgX_TextBlocks::BlockRef ImgX_TextBlocks::Item(int32_t position) const
{
    // Position 1 is index 0; 0 and Count() + 1 both give null.
    if (position < 1 || position > Count())
        return nullptr;
    return state_->blocks[position - 1];
}

void ImgX_TextBlocks::Remove(const std::string& key)
{
    const std::string lowered = lowerCase(key);
    auto& blocks = state_->blocks;
    // Only the first match goes: with several empty keys, Remove("") takes out the earliest.
    auto it = std::find_if(blocks.begin(), blocks.end(), [&](const BlockRef& b) { return lowerCase(b->Key()) == lowered; });
    if (it != blocks.end())
        blocks.erase(it);
}

void ImgX_TextBlocks::Remove(int32_t position)
{
    // Later blocks move down one position, so a loop removing several should run from the end.
    if (position >= 1 && position <= Count())
        state_->blocks.erase(state_->blocks.begin() + (position - 1));
}

void ImgX_TextBlocks::Clear()
{
    state_->blocks.clear();
}

// These are iterators of the list's vector; adding or removing blocks during a walk can invalidate
// them.
std::vector<ImgX_TextBlocks::BlockRef>::const_iterator ImgX_TextBlocks::begin() const
{
    return state_->blocks.begin();
}

std::vector<ImgX_TextBlocks::BlockRef>::const_iterator ImgX_TextBlocks::end() const
{
    return state_->blocks.end();
}
