#include "tools/ctlCaptionTool.h"

#include "frame/modCallStack.h"

void ctlCaptionTool::PseudoFormLoad()
{
    Traced("psfrmCaptionTool.PseudoFormLoad", [&] { LoadFrame(); });
}
