#pragma once
// The file systems mounted for this process, as /proc/self/mounts lists them.

#include <string>
#include <vector>

struct MountEntry {
    std::string device;
    std::string mountPoint;  // escapes undone: "\040" is a blank again
    std::string type;
};

std::vector<MountEntry> ReadMountTable();
