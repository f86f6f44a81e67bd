#include "output/clsButtonFace.h"

#include "output/modUtilities.h"

void clsButtonFace::Load(const std::string& name)
{
    QImage ready = ProgramGraphicImage(name + "Ready.png");
    QImage depressed = ProgramGraphicImage(name + "Depressed.png");
    QImage grey = ProgramGraphicImage(name + "Grey.png");
    ready_ = std::move(ready);
    depressed_ = std::move(depressed);
    grey_ = std::move(grey);
}
