#pragma once
// Runs a call that must raise and hands back the error it raised. A call that raises nothing
// fails the test and answers an error numbered 0, so no expected number or text matches it.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/VLError.h"

template <class Call>
VLError ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const VLError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return VLError(0, "", "");
}

// The number of the error the call raised.
template <class Call>
int32_t ErrorNumberOf(Call&& call)
{
    return ErrorOf(call).number;
}
