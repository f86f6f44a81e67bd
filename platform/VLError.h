#pragma once
// The one error type of the system: a number, a description and a source, as every
// subsystem raises them. Database engine errors carry the engine's numbers (3021, 3045, ...),
// imaging errors 0x8004028C + code, the program's own faults -1.

#include <cstdint>
#include <exception>
#include <string>

class VLError : public std::exception {
public:
    VLError(int32_t number, std::string description, std::string source)
        : number(number), description(std::move(description)), source(std::move(source)) {}

    const char* what() const noexcept override { return description.c_str(); }

    int32_t number;
    std::string description;
    std::string source;
};

// Raise an error where it happens.
[[noreturn]] inline void RaiseError(int32_t number, std::string description, std::string source)
{
    throw VLError(number, std::move(description), std::move(source));
}
