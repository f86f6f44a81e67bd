#pragma once
// Picture files of the album that cannot be used (damaged, of an unknown or refused type, too
// small or too large), met while a page is read: for the canvas, under the splash at start-up,
// for printing or for a file. Each is told to the user once a run, when a page that shows it is
// on the screen, and those met together are named in one message.

#include <string>
#include <vector>

// Why a picture file cannot be used: the message that tells it alone, and its line in a list
// of several (the file's path comes before it).
struct PictureRefusal {
    std::string message;
    std::string listed;
};

// Keeps the refusal of the file at `path` until it is told; a file already known keeps its
// first refusal.
void NoteUnreadablePicture(const std::string& path, const PictureRefusal& refusal);

// The message for those of `paths` whose refusal is noted and not told yet, marking them told;
// empty when there is none. One file: its own message; several: a list, one file a line.
std::string TakeUnreadablePicturesMessage(const std::vector<std::string>& paths);

// Forgets every file noted and told (a new run).
void ForgetUnreadablePictures();
