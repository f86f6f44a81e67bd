/*
 * Keeps the trace in one process-wide vector with no lock, so pushes and pops must nest and stay
 * on one thread.
 */
#include "frame/modCallStack.h"

#include <limits>

namespace {
// Entries 1..count of the stack are gCallStack[0..count-1].
std::vector<std::string> gCallStack;
}

void ClearCallStack()
{
    gCallStack.clear();
    gCallStack.shrink_to_fit();
}

void PushCallStack(const std::string& routineId)
{
    // The cap keeps the size within what CallStackCount can return as int32_t.
    if (gCallStack.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        RaiseError(vlerr::Overflow, "Overflow", "PushCallStack");
    gCallStack.push_back(routineId);
}

void PopCallStack(const std::string& routineId)
{
    if (gCallStack.empty())
        ErrorHandler(-1, "Attempt to pop Call Stack when empty.", "PopCallStack");
    // With A.X then B.Y pushed, popping A.X is reported and both names stay, as ErrorHandler does
    // not return.
    if (gCallStack.back() != routineId)
        ErrorHandler(-1,
                     "Popped routine mismatch: strRoutineID = " + routineId +
                         ", routine on top of stack = " + gCallStack.back(),
                     "PopCallStack");
    gCallStack.pop_back();
}

std::string DumpCallStack()
{
    std::string out = "Call Stack (" + std::to_string(gCallStack.size()) + " Items):\r\n";
    for (const auto& entry : gCallStack)
        out += entry + "\r\n";
    return out;
}

int32_t CallStackCount() { return static_cast<int32_t>(gCallStack.size()); }

// Hands out the live vector, so a later push can invalidate iterators into it.
const std::vector<std::string>& CallStackEntries() { return gCallStack; }
