#pragma once
// The pictures stored with windows (splash, progress, about, input-box frames, format
// sample). They are drawn by the build's graphics generator and compiled into the program,
// so they cannot go missing from the program folder.

#include <QImage>
#include <cstddef>
#include <span>
#include <string>

struct StoredPictureBytes {
    const char* name;
    const unsigned char* png;
    std::size_t size;
};

// Made by the generator.
std::span<const StoredPictureBytes> StoredPictureTable();

// The stored picture of that name ("Splash", "InputBox88x23", ...); a null image when none.
QImage StoredPicture(const std::string& name);
