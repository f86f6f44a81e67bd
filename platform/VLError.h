#pragma once
// The one error type of the system: a number, a description and a source, as every
// subsystem raises them. Database engine errors carry the engine's numbers (3021, 3045, ...),
// imaging errors 0x8004028C + code, the program's own faults -1.

#include <cstdint>
#include <exception>
#include <string>

// The run-time error numbers that every layer raises with (beside them the engine's own,
// platform/db/DbErrors.h, and the imaging library's, imaging/Globals.h).
namespace vlerr {
enum RuntimeError : int32_t {
    InvalidCall = 5,        // "Invalid procedure call or argument"
    Overflow = 6,           // "Overflow"
    OutOfMemory = 7,        // "Out of memory"
    TypeMismatch = 13,      // "Type mismatch"
    ObjectNotSet = 91,      // "Object variable or With block variable not set."
    InvalidUseOfNull = 94,  // "Invalid use of Null"
};
// The file errors (platform/WholeFile.h).
enum FileError : int32_t {
    FileNotFound = 53,         // "File not found"
    DeviceIOError = 57,        // "Device I/O error"
    FileAlreadyExists = 58,    // "File already exists"
    DiskFull = 61,             // "Disk full"
    PermissionDenied = 70,     // "Permission denied" (also a read-only disk or folder)
    PathFileAccessError = 75,  // "Path/File access error"
    PathNotFound = 76,         // "Path not found"
};
}  // namespace vlerr

class VLError : public std::exception {
public:
    VLError(int32_t number, std::string description, std::string source)
        : number(number), description(std::move(description)), source(std::move(source)) {}

    const char* what() const noexcept override { return description.c_str(); }

    int32_t number;
    std::string description;
    std::string source;
    // The file or folder the error concerns, where the raiser knows it (a database file the
    // engine could not write); empty otherwise.
    std::string file;
};

// Raise an error where it happens.
[[noreturn]] inline void RaiseError(int32_t number, std::string description, std::string source)
{
    throw VLError(number, std::move(description), std::move(source));
}
