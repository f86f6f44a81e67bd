#pragma once
// The trace stack: the names of the traced procedures that are running, innermost last.
// A traced procedure pushes "Object.Procedure" on entry and pops the same name on its
// normal way out; a procedure that leaves through its error trap does not pop, so the
// error report shows it on top.

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/modError.h"
#include "platform/VLError.h"

void ClearCallStack();
void PushCallStack(const std::string& routineId);
void PopCallStack(const std::string& routineId);
std::string DumpCallStack();

int32_t CallStackCount();
const std::vector<std::string>& CallStackEntries();

// A traced scope for code that handles its own failures (a transaction is undone before the
// error handler runs): the name is pushed on entry and popped on a normal exit; when an
// exception leaves the scope the name stays on the stack for the report.
class TraceScope {
public:
    explicit TraceScope(std::string routineId)
        : routineId_(std::move(routineId)), unwinding_(std::uncaught_exceptions())
    {
        PushCallStack(routineId_);
    }
    ~TraceScope()
    {
        if (std::uncaught_exceptions() == unwinding_)
            PopCallStack(routineId_);
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::string routineId_;
    int unwinding_;
};

// Runs body as a traced procedure: push, the error trap, pop. An error that escapes the
// body goes to the central error handler with its number, description and source (the
// handler does not return), and the name stays on the stack for the report.
template <class Body>
auto Traced(const char* routineId, Body&& body) -> std::invoke_result_t<Body>
{
    using Result = std::invoke_result_t<Body>;
    PushCallStack(routineId);
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            PopCallStack(routineId);
        } else {
            Result r = body();
            PopCallStack(routineId);
            return r;
        }
    } catch (const VLError& e) {
        ErrorHandler(e);
    } catch (const std::bad_alloc&) {
        ErrorHandler(vlerr::OutOfMemory, "Out of memory", routineId);
    } catch (const std::exception& e) {
        ErrorHandler(-1, e.what(), routineId);
    }
}
