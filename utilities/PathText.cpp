/*
 * Splits, counts and rewrites folder paths by their slashes, as string work that never touches the
 * disk. PathToLevel and CountSlashes both trim first, so a count from one fits the other;
 * FolderOfPath and ReplacePathPrefix take the path as given, blanks included.
 */
#include "utilities/PathText.h"

#include <algorithm>

std::string TrimText(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string FolderOfPath(const std::string& path)
{
    if (path == "/")
        return {};
    const size_t last = path.rfind('/');
    if (last == std::string::npos)
        return {};
    if (last == 0)
        return "/";
    return path.substr(0, last);
}

std::string SlashesText(int32_t depth)
{
    if (depth <= 0)
        return "Root";
    std::string text;
    for (int32_t i = 0; i < depth; ++i)
        text += "/ ";
    return text;
}

std::string PathToLevel(const std::string& path, int32_t n)
{
    const std::string trimmed = TrimText(path);
    int32_t seen = 0;
    // For "/a/b", n = 2 stops at the second slash and gives "/a", and n = 1 gives an empty text.
    // An n of 0 or less never matches, so the whole path comes back.
    for (size_t i = 0; i < trimmed.size(); ++i)
        if (trimmed[i] == '/' && ++seen == n)
            return trimmed.substr(0, i);
    return trimmed;
}

int32_t CountSlashes(const std::string& text)
{
    const std::string trimmed = TrimText(text);
    return static_cast<int32_t>(std::count(trimmed.begin(), trimmed.end(), '/'));
}

bool ReplacePathPrefix(const std::string& path, const std::string& oldPrefix, const std::string& newPrefix,
                       std::string& result)
{
    // Cleared before path is read, so result must not be the same string as path or a prefix.
    result.clear();
    if (newPrefix == oldPrefix || oldPrefix.empty() || newPrefix.empty())
        return false;
    if (path == oldPrefix) {
        result = newPrefix;
        return true;
    }
    std::string rest;  // what follows the prefix's "/" boundary
    if (oldPrefix == "/") {
        if (path.size() < 2 || path.front() != '/')
            return false;
        rest = path.substr(1);
    } else if (path.size() > oldPrefix.size() && path.compare(0, oldPrefix.size(), oldPrefix) == 0 &&
               path[oldPrefix.size()] == '/') {
        rest = path.substr(oldPrefix.size() + 1);
    } else {
        return false;
    }
    // The root already ends in a slash: "/pics/2008" moved from "/pics" to "/" gives "/2008", and
    // to "/media" gives "/media/2008".
    result = (newPrefix == "/" ? std::string("/") : newPrefix + "/") + rest;
    return true;
}
