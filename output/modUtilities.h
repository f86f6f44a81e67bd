#pragma once
// Shared routines of the program: what the album model, the windows and the printing
// layer use alike and that needs no album tree.

#include <cstdint>
#include <string>

class ImgX;

// Reads the program graphic fileName from the program's ProgramGraphics folder into image
// (page 1). A missing graphic is told to the user and ends the program; any other failure
// goes to the central error handler.
void LoadProgramImgX(const std::string& fileName, ImgX& image);

// Makes LoadProgramImgX the loader of clsByteArrayImage's program graphics.
void RegisterProgramGraphicLoader();

// The pixel size a metafile is drawn at. A file that does not exist ends the program as a
// missing program graphic does (callers test that it exists first). A file that cannot be
// read or drawn as a metafile answers False and leaves width and height as they were: a
// damaged picture file is the user's, and is refused, not fatal.
bool TestWMFDimensions(const std::string& path, int32_t& width, int32_t& height);

// True when the printing library answers: its device-context call is made once (before any
// printer is readied its answer means nothing). Never raises.
bool PrintDLLPresent();
