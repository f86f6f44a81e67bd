/*
 * Keeps one register for the whole program, from file path to refusal and told mark, so that a bad
 * picture is reported once. Code that reads pages notes refusals, and the message call picks the
 * untold ones among a page's paths. The register has no lock.
 */
#include "model/UnreadablePictures.h"

#include <algorithm>
#include <map>

namespace {

struct Noted {
    PictureRefusal refusal;
    bool told = false;
};

std::map<std::string, Noted>& Register()
{
    static std::map<std::string, Noted> noted;
    return noted;
}

}  // namespace

void NoteUnreadablePicture(const std::string& path, const PictureRefusal& refusal)
{
    // try_emplace leaves an existing entry alone, told mark included, so noting a file again does
    // not make it reported again.
    Register().try_emplace(path, Noted{refusal, false});
}

std::string TakeUnreadablePicturesMessage(const std::vector<std::string>& paths)
{
    std::vector<std::pair<std::string, const PictureRefusal*>> untold;
    for (const std::string& path : paths) {
        const auto found = Register().find(path);
        if (found == Register().end() || found->second.told)
            continue;
        // Marking inside the loop means a path that occurs twice in paths is named once.
        found->second.told = true;
        // The pointer stays good because std::map does not move its entries and nothing is erased
        // before the text is built.
        untold.emplace_back(path, &found->second.refusal);
    }
    if (untold.empty())
        return {};
    if (untold.size() == 1)
        return untold.front().second->message;
    std::string text = std::to_string(untold.size()) + " pictures of this page cannot be shown:";
    for (const auto& [path, refusal] : untold)
        text += "\r\n" + path + " (" + refusal->listed + ")";
    return text;
}

void ForgetUnreadablePictures()
{
    Register().clear();
}
