#pragma once
// A full disk as the program meets it, in this process: while a FullDisk lives, every write
// that would make a regular file longer fails with ENOSPC, as on a disk without a free block,
// whoever writes (SQLite, Qt, the program's own copies). Writes inside a file's length still
// succeed (their blocks are the file's already); pipes, terminals and devices are no disk.
//
// The disk may fill part way: with room for n writes, the first n writes that make a file
// longer succeed and every later one fails, so that a test can let an operation fill the disk
// at each of its writes in turn (n = 0, 1, 2, ... until it completes). With room for logs
// only, the write-ahead logs may still grow: a commit succeeds and the flush that folds it
// into the database file finds the disk full.
//
// Made by standing in for the C library's write calls in the test program (FullDisk.cpp);
// outside a FullDisk they pass every write on unchanged.

#include <cstdint>

namespace fulldisk {

enum class Room { None, ForLogsOnly };

// What the stand-in calls read and count.
struct State {
    bool full = false;           // a FullDisk lives
    Room room = Room::None;
    int64_t roomForWrites = 0;   // growing writes still taken before the disk is full
    int64_t refused = 0;         // growing writes refused since the FullDisk began
};
State& Current();

class FullDisk {
public:
    explicit FullDisk(Room room = Room::None, int64_t roomForWrites = 0)
    {
        State& s = Current();
        s.room = room;
        s.roomForWrites = roomForWrites;
        s.refused = 0;
        s.full = true;
    }
    ~FullDisk() { Current().full = false; }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // True once a write found the disk full: an operation that ran without it had room enough.
    bool Filled() const { return Current().refused > 0; }
};

}  // namespace fulldisk
