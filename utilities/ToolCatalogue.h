#pragma once
// The tools of the button bar: their buttons, whether they need the album database, and the
// window each opens.

#include <QString>

#include <cstddef>

#include "utilities/ToolWindow.h"

enum class Tool {
    Diagnostics,
    ImportExport,
    Tools,
    Settings,
    Repairs,
    PictureLocations,
    CD,
    CDIn,
    UnDeleteAlbums,
};
inline constexpr size_t kToolCount = 9;

struct ToolButton {
    Tool tool;
    const char* control;
    const char* caption;
    int tabIndex;
    int left, top, width, height;  // twips
    bool needsDatabase;
    // The traced name of the button's click.
    const char* traceName;
};

const ToolButton& ToolButtonOf(Tool tool);

// Makes the tool's window (loaded, not shown).
ToolWindow* MakeToolWindow(Tool tool);
