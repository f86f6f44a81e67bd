/*
 * Maps a Tool to its button and its window through two tables indexed by the enumerator's number.
 * Both must list the tools in the order of Tool, and kToolCount must match; a row out of place
 * would open another tool's window.
 */
#include "utilities/ToolCatalogue.h"

#include "utilities/frmCD.h"
#include "utilities/frmCDIn.h"
#include "utilities/frmDiagnostics.h"
#include "utilities/frmImportExport.h"
#include "utilities/frmPictureLocations.h"
#include "utilities/frmRepairs.h"
#include "utilities/frmSettings.h"
#include "utilities/frmTools.h"
#include "utilities/frmUnAlbums.h"

namespace {

// The four numbers after the tab index are left, top, width and height in twips. The tool field is
// not compared with the row's position, so the order has to be kept by hand.
constexpr ToolButton kButtons[kToolCount] = {
    {Tool::Diagnostics, "pbuDiagnostics", "Diagnostics", 0, 2460, 780, 1695, 375, false,
     "frmButtonBar.CommonpbuClick"},
    {Tool::ImportExport, "pbuImportExport", "Copy Albums", 1, 120, 1260, 1575, 375, false,
     "frmButtonBar.pbuImportExport_Click"},
    {Tool::Tools, "pbuTools", "Copy Pages", 2, 4260, 780, 1635, 375, true, "frmButtonBar.CommonpbuClick"},
    {Tool::Settings, "pbuSettings", "Settings", 3, 2760, 240, 1095, 375, true, "frmButtonBar.CommonpbuClick"},
    {Tool::Repairs, "pbuRepairs", "Delete Pages", 4, 4260, 1260, 1635, 375, true, "frmButtonBar.CommonpbuClick"},
    {Tool::PictureLocations, "cmdPictureLocations", "Picture Locations", 6, 120, 780, 2235, 375, true,
     "frmButtonBar.CommonpbuClick"},
    {Tool::CD, "cmdCD", "Create CD Bundle", 7, 3660, 1980, 2235, 375, true, "frmButtonBar.cmdCD_Click"},
    {Tool::CDIn, "cmdIn", "Read from CD", 8, 120, 1980, 2175, 375, true, "frmButtonBar.cmdIn_Click"},
    {Tool::UnDeleteAlbums, "cmdUnDeleteAlbums", "UnDelete Albums", 10, 1800, 1260, 2355, 375, false,
     "frmButtonBar.cmdUnDeleteAlbums_Click"},
};

} // namespace

// The reference is to a static table and stays valid while the program runs.
const ToolButton& ToolButtonOf(Tool tool)
{
    return kButtons[static_cast<size_t>(tool)];
}

namespace {

// Gives every window class a maker of one and the same function type, so that they fit in one
// table; Window needs a default constructor.
template <class Window>
ToolWindow* Make()
{
    return new Window;
}

using Maker = ToolWindow* (*)();

// Each tool's window, in the order of Tool.
constexpr Maker kMakers[kToolCount] = {
    Make<frmDiagnostics>,       // Diagnostics
    Make<frmImportExport>,      // ImportExport
    Make<frmTools>,             // Tools
    Make<frmSettings>,          // Settings
    Make<frmRepairs>,           // Repairs
    Make<frmPictureLocations>,  // PictureLocations
    Make<frmCD>,                // CD
    Make<frmCDIn>,              // CDIn
    Make<frmUnAlbums>,          // UnDeleteAlbums
};

} // namespace

// Makes a new window on each call. It has no parent and deletes itself once closed, so a caller
// must not keep the pointer beyond that.
ToolWindow* MakeToolWindow(Tool tool)
{
    return kMakers[static_cast<size_t>(tool)]();
}
