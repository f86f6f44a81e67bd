#include "tools/ctlPictureTool.h"

#include "frame/modCallStack.h"

void ctlPictureTool::PseudoFormLoad()
{
    Traced("psfrmPictureTool.PseudoFormLoad", [&] { LoadFrame(); });
}
