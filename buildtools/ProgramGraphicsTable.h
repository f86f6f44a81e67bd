#pragma once
// The one list of the program graphics: every picture the programs load from the
// ProgramGraphics folder and every picture stored with a window. The generator draws each
// row at its size; the tests read the same rows to check what was staged and what the code
// loads.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class GraphicKind {
    FaceSet,      // three files: name + "Ready.png", "Depressed.png", "Grey.png"
    TextFace,     // a face set that carries a text label over it (left blank for the text)
    ColorFace,    // a face set with room for a colour swatch at 8, 8, 34 x 19
    ShapeFace,    // a face set with room for an outline shape inside its inset
    TabIcon,      // tool window tab, one file
    PanelBody,    // tool panel body, painted at 0, 54
    TitleBar,     // tool panel title bar, at 0, 39
    Background,   // dialog, window or tiled background
    MenuPiece,    // popup menu edge, corner or fill
    Mark,         // static mark painted on a panel
    Stored,       // stored with a window: compiled into the program, never a file
};

// Which tab a graphic belongs to; each tab has its own accent colour.
enum class GraphicTab { Album, Page, Picture, Caption, Align, FX, Printing, Common };

// The simple vector glyph drawn on a face, besides or instead of its word.
enum class Glyph { None, Up, Down, Left, Right, First, Last, Close, Minimize, Help, Dot };

struct GraphicRow {
    const char* name;     // face base name, or the file name with its extension
    int32_t width;
    int32_t height;
    GraphicKind kind;
    GraphicTab tab;
    Glyph glyph;
    const char* word;     // what the face says; "\n" breaks a line
    const char* usedBy;   // the window or panel that shows it
};

std::span<const GraphicRow> ProgramGraphicsTable();

// True for the kinds that make three files per row.
bool IsFaceKind(GraphicKind kind);

// The file names a row makes in the ProgramGraphics folder (none for a stored picture).
std::vector<std::string> GraphicFileNames(const GraphicRow& row);

// The row whose name is this face base name or file name; null when none.
const GraphicRow* FindGraphicRow(const std::string& nameOrFile);

// The row that makes this file (a face file names its set); null when none.
const GraphicRow* FindGraphicRowForFile(const std::string& fileName);
