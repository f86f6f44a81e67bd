/*
 * Loads the ready image at once, names two deferred ones, then stores it.
 */
#include "output/clsButtonFace.h"

#include "output/modUtilities.h"

void clsButtonFace::Load(const std::string& name)
{
    QImage ready = ProgramGraphicImage(name + "Ready.png");
    depressed_.Name(name + "Depressed.png");
    grey_.Name(name + "Grey.png");
    ready_ = std::move(ready);
}
