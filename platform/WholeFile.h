#pragma once
// Files that are never seen half-made. A file, or a folder of files, is written under a
// temporary name beside its real one, flushed to the disk, and given its real name by one
// rename only when it is complete: a kill, a crash or a full disk leaves under the real name
// either what was there before or the whole new file, never a part of it.
//
// A temporary's name is hidden and carries the writing process's id,
//     "<folder>/.<name>.partial-<pid>"
// so that a program can tell the temporaries of a run that ended early (its process is gone)
// from those of a program still writing, and remove them when it starts. SQLite's companions
// of a temporary database ("-wal", "-shm", "-journal" after the name) belong to it.
//
// Failures raise VLError with a file error number (vlerr::FileError) and a description that
// names the file and says the cause in plain words ("the disk is full").

#include <functional>
#include <string>
#include <vector>

// The temporary path under which this process writes the file or folder finalPath.
std::string TemporaryPathFor(const std::string& finalPath);

// True when the name (without its folder) is a temporary's, or one of its companions'.
bool IsTemporaryName(const std::string& name);

// Removes from the folder the temporaries whose writing process has ended: files with their
// companions, folders with everything in them. Answers the paths removed; one that could not be
// removed is left and not named.
std::vector<std::string> RemoveLeftTemporaries(const std::string& folder);

// Removes the entries of the folder (files, and folders with everything in them) whose name
// taken answers true for; answers the paths removed.
std::vector<std::string> RemoveEntries(const std::string& folder, const std::function<bool(const std::string&)>& taken);

// Flushes a file, or a folder's list of entries, to the disk.
void FlushToDisk(const std::string& path, const std::string& source);

// What giving a temporary its real name does when that name is taken.
enum class WhenTaken { Refuse, Replace };

// Gives a complete temporary file or folder its real name: flushes it (a folder with the files
// in it), renames it to finalPath and flushes the folder that holds it. A name that is taken is
// refused, or, for a file, replaced by the same rename, so that at every moment finalPath names
// the old file or the new one. A failure renames nothing.
void PublishTemporary(const std::string& temporary, const std::string& finalPath, WhenTaken taken,
                      const std::string& source);

// Copies the file at from to finalPath through a temporary, giving the copy read and write
// permission for its owner.
void CopyFileWhole(const std::string& from, const std::string& finalPath, WhenTaken taken, const std::string& source);
// The copy itself: the file at from into a new file at to (which must not exist), with read and
// write permission for its owner. Answers the new file's descriptor, open for reading and
// writing, for the caller to close. A failure raises the file error of copying to named and
// removes what was written of the new file.
int CopyIntoNewFile(const std::string& from, const std::string& to, const std::string& named, const std::string& source);

// A temporary being written: removed, with its companions, unless it is published (then its
// companions go). A database written there is closed before it is published.
class PendingFile {
public:
    explicit PendingFile(std::string finalPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return temporary_; }
    const std::string& finalPath() const { return finalPath_; }
    bool published() const { return published_; }

    void publish(WhenTaken taken, const std::string& source);
    // Removes what was written; the next write starts afresh.
    void discard();

private:
    std::string finalPath_;
    std::string temporary_;
    bool published_ = false;
};

// The cause of a failed file operation in plain words: "the disk is full", "the disk or the
// folder is read-only", "permission is denied", or the system's own text.
std::string FileErrorCause(int errnoValue);
// Why the file at path (a missing one: its folder) cannot be written now, in the same words: the
// disk or the folder is read-only, the file is read-only (a file or folder without any write
// permission is read-only for everyone), permission is denied, or the disk is full. Empty when
// nothing of that stands in the way.
std::string WhyNotWritable(const std::string& path);
// The file error number that stands for errnoValue.
int FileErrorNumber(int errnoValue);
// Raises the file error: what (naming the file) + ": " + the cause.
[[noreturn]] void RaiseFileError(int errnoValue, const std::string& what, const std::string& source);
