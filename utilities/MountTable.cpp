/*
 * Reads the mount table line by line into entries, in the table's order; if it cannot be opened
 * the list is empty.
 */
#include "utilities/MountTable.h"

#include <fstream>
#include <sstream>

namespace {

// The mount table writes blanks, tabs, newlines and backslashes as three octal digits.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // For "\040" octal 40 is 32, a blank; i then skips the three digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

std::vector<MountEntry> ReadMountTable()
{
    std::vector<MountEntry> table;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        MountEntry entry;
        // Fields are split before unescaping, so a mount point with an escaped blank stays one
        // field.
        if (fields >> entry.device >> entry.mountPoint >> entry.type) {
            entry.device = Unescaped(entry.device);
            entry.mountPoint = Unescaped(entry.mountPoint);
            table.push_back(std::move(entry));
        }
    }
    return table;
}
