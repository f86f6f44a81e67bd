#pragma once
// The setter rule of every model object: a value equal to the one held (texts exactly,
// letter case counting; numbers exactly) writes nothing; a different one is held and its
// one field written at once. The setter is traced under its own name ("clsAlbum.Let Name").

#include "frame/modCallStack.h"

template <class T, class U, class Write>
bool LetField(const char* traceName, T& held, const U& value, Write&& write)
{
    return Traced(traceName, [&] {
        if (held == static_cast<T>(value))
            return false;
        held = static_cast<T>(value);
        write();
        return true;
    });
}

#include <cstdint>
#include <string>

// A field of the current row that may be Null: a Null one gets the fallback, written back at
// once, so the row holds from then on what the object shows.
template <class T, class Get, class Put>
T ReadOrFill(Get get, Put put, const T& fallback)
{
    bool isNull = false;
    const T value = get(isNull);
    if (!isNull)
        return value;
    put(fallback);
    return fallback;
}

// A key field that must not be Null: the central error handler with number -1, the text
// "Null value for Field '<field>', for Record with ID = <id>." and the source "Load".
[[noreturn]] inline void NullFieldFatal(const char* field, int32_t id)
{
    ErrorHandler(-1, std::string("Null value for Field '") + field + "', for Record with ID = " + std::to_string(id) + ".",
                 "Load");
}
