#pragma once
// Paths as the file readers and writers take and record them.

#include <string>

// The path without leading and trailing blanks.
inline std::string TrimBlanks(const std::string& path)
{
    const size_t first = path.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return path.substr(first, path.find_last_not_of(" \t") - first + 1);
}

// The part of the path behind its last folder separator ("\" or "/"); the whole path when
// it has none.
inline std::string FileNameOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
