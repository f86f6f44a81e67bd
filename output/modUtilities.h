#pragma once
// Shared routines of the program: what the album model, the windows and the printing
// layer use alike and that needs no album tree.

#include <string>

class ImgX;

// Reads the program graphic fileName from the program's ProgramGraphics folder into image
// (page 1). A missing graphic is told to the user and ends the program; any other failure
// goes to the central error handler.
void LoadProgramImgX(const std::string& fileName, ImgX& image);

// Makes LoadProgramImgX the loader of clsByteArrayImage's program graphics.
void RegisterProgramGraphicLoader();
