#pragma once
// One database transaction around a change of the album tree that writes several rows:
// either every write is kept or, when the program ends part-way, none is (closing the
// database rolls an open transaction back). Inside a caller's transaction it becomes part
// of that one, so a caller can join several changes (a detach and its append).

#include <cstdint>

class AlbumTransaction {
public:
    AlbumTransaction();
    // Rolls back when the change did not reach Commit (it is leaving through a failure).
    ~AlbumTransaction();
    AlbumTransaction(const AlbumTransaction&) = delete;
    AlbumTransaction& operator=(const AlbumTransaction&) = delete;

    // forceFlush: the commit is on disk before it returns (when it is the outermost one).
    void Commit(bool forceFlush = false);

private:
    int32_t depth_ = 0;
    bool done_ = false;
};
