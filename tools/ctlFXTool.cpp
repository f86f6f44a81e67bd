#include "tools/ctlFXTool.h"

#include "frame/modCallStack.h"

void ctlFXTool::PseudoFormLoad()
{
    Traced("psfrmFXTool.PseudoFormLoad", [&] { LoadFrame(); });
}
