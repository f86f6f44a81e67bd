#pragma once
// Text routines over folder paths that the picture-locations and CD tools share. Paths use
// "/" and keep their letter case: Linux file names are case-sensitive, so every comparison
// here is exact.

#include <cstdint>
#include <string>

// The folder of a file path: the text before its last "/"; "/" for a file in the root;
// empty for a path without "/" or for "/" itself.
std::string FolderOfPath(const std::string& path);

// "Root" for depth 0, otherwise "/ " once per level.
std::string SlashesText(int32_t depth);

// The trimmed path up to, not including, its n-th "/"; the whole trimmed path when it has
// fewer. The folder of "/a/b/c.mdb" is PathToLevel(path, CountSlashes(path)).
std::string PathToLevel(const std::string& path, int32_t n);

// The number of "/" in the trimmed text.
int32_t CountSlashes(const std::string& text);

// The path with oldPrefix replaced by newPrefix, when oldPrefix is the whole path or one of
// its leading folders ("/pics" matches "/pics" and "/pics/2008", never "/pics2" or "/Pics").
// The root "/" is the prefix of every absolute path. False, with an empty result, when the
// prefix does not match or the two prefixes are equal.
bool ReplacePathPrefix(const std::string& path, const std::string& oldPrefix, const std::string& newPrefix,
                       std::string& result);

// The text with blanks cut from both ends.
std::string TrimText(const std::string& text);
