// A header that breaks the floors on purpose: checked as if it lay in frame/, it includes a
// header of the tool window, three floors up. The floors check must refuse it.
#include "tools/frmTools.h"
