// A header that breaks the floors on purpose: checked as if it lay in frame/, it includes a
// header of the tool window, seven floors up, once quoted and once in angle brackets. The
// floors check must refuse both.
#include "tools/frmTools.h"
#include <tools/frmTools.h>
