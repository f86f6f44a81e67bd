/*
 * Holds the fixed list of program graphics and answers questions about it: which rows have three
 * button states, which file names a row stands for, and which row belongs to a name or file.
 * GraphicFileNames is the one place where a row becomes file names, and FindGraphicRowForFile
 * searches through it, so the two agree. FindGraphicRow compares the row's own name instead. The
 * rows are constant and shared; the functions keep no state, so they can be called in any order.
 * Row fields are filled by position, so reordering the struct's members would change what each
 * value means.
 */
#include "buildtools/ProgramGraphicsTable.h"

#include <array>

namespace {

using K = GraphicKind;
using T = GraphicTab;
using G = Glyph;

// Sizes: exact where a window fixes them (the 88 x 25 dialog face, the 34 x 19 swatch at
// 8, 8, tab icons, dialogs); otherwise chosen so that buttons placed at their panel
// positions and pitches do not overlap.
constexpr GraphicRow kRows[] = {
    // Shared text faces.
    {"Button88X25", 88, 25, K::TextFace, T::Common, G::None, "", "shape picker Cancel"},
    {"FXSetMattingWidth", 88, 25, K::TextFace, T::FX, G::None, "", "dialog buttons, effects matting width, printing About"},

    // Title-bar buttons of the picture window and the tool window (14 pixels apart, bar 15 high).
    {"OtherHelp", 13, 11, K::FaceSet, T::Common, G::Help, "", "picture and tool window title bars"},
    {"OtherMinimize", 13, 11, K::FaceSet, T::Common, G::Minimize, "", "picture and tool window title bars"},
    {"OtherClose", 13, 11, K::FaceSet, T::Common, G::Close, "", "picture and tool window title bars"},

    // Mark strip (one column, stacked without gaps).
    {"MarkEverything", 64, 20, K::FaceSet, T::Common, G::None, "All", "mark control"},
    {"MarkNothing", 64, 20, K::FaceSet, T::Common, G::None, "None", "mark control"},
    {"MarkPictures", 64, 20, K::FaceSet, T::Common, G::None, "Pictures", "mark control"},
    {"MarkCaptions", 64, 20, K::FaceSet, T::Common, G::None, "Captions", "mark control"},

    // Album panel.
    {"AlbumNew", 88, 25, K::FaceSet, T::Album, G::None, "New", "album panel"},
    {"AlbumOpen", 88, 25, K::FaceSet, T::Album, G::None, "Open", "album panel"},
    {"AlbumRename", 88, 25, K::FaceSet, T::Album, G::None, "Rename", "album panel"},
    {"AlbumDelete", 88, 25, K::FaceSet, T::Album, G::None, "Delete", "album panel"},
    {"AlbumContents", 88, 25, K::FaceSet, T::Album, G::None, "Summary", "album panel"},
    {"AlbumBGColor", 50, 35, K::ColorFace, T::Album, G::None, "", "album and page panels"},

    // Page panel.
    {"PageGoTo", 180, 25, K::FaceSet, T::Page, G::Right, "Go to page...", "page panel"},
    {"PageMoveTo", 180, 25, K::FaceSet, T::Page, G::Right, "Move to page...", "page panel"},
    {"PageBottom", 180, 25, K::FaceSet, T::Page, G::Down, "To background", "page panel"},
    {"PageTop", 180, 25, K::FaceSet, T::Page, G::Up, "To foreground", "page panel"},
    {"PageInsert1", 72, 40, K::FaceSet, T::Page, G::None, "Add\n1 page", "page panel"},
    {"PageInsert5", 72, 40, K::FaceSet, T::Page, G::None, "Add\n5 pages", "page panel"},
    {"PageDelete", 72, 40, K::FaceSet, T::Page, G::None, "Delete\npage", "page panel"},
    {"PageLock", 72, 40, K::FaceSet, T::Page, G::None, "Lock\npage", "page panel"},
    {"PageUnLock", 72, 40, K::FaceSet, T::Page, G::None, "Unlock\npage", "page panel"},
    {"PagePortrait", 72, 64, K::FaceSet, T::Page, G::None, "Portrait", "page panel"},
    {"PageLandscape", 72, 64, K::FaceSet, T::Page, G::None, "Landscape", "page panel"},
    {"PageRadioTop", 14, 16, K::FaceSet, T::Page, G::Dot, "", "page panel"},
    {"PageRadioBottom", 14, 16, K::FaceSet, T::Page, G::Dot, "", "page panel"},
    {"PagePreview", 72, 40, K::FaceSet, T::Page, G::None, "Preview", "page panel"},
    {"PageSaveAs", 72, 40, K::FaceSet, T::Page, G::None, "Save as\nimage", "page panel"},

    // Picture panel.
    {"PictureAdd", 120, 30, K::FaceSet, T::Picture, G::None, "Add pictures", "picture panel"},
    {"PictureWidth", 70, 26, K::TextFace, T::Picture, G::None, "", "picture panel"},
    {"PictureHeight", 70, 26, K::TextFace, T::Picture, G::None, "", "picture panel"},
    {"OtherLittleBigUp", 18, 13, K::FaceSet, T::Picture, G::Up, "", "picture panel"},
    {"OtherLittleBigDown", 18, 13, K::FaceSet, T::Picture, G::Down, "", "picture panel"},
    {"OtherLittleLittleUp", 18, 13, K::FaceSet, T::Picture, G::Up, "", "picture panel"},
    {"OtherLittleLittleDown", 18, 13, K::FaceSet, T::Picture, G::Down, "", "picture panel"},
    {"ShapeSmall", 40, 40, K::ShapeFace, T::Picture, G::None, "", "picture panel shape row"},
    {"ShapeLarge", 84, 84, K::ShapeFace, T::Picture, G::None, "", "shape picker"},
    {"ShapesMore", 64, 34, K::TextFace, T::Picture, G::None, "", "picture panel"},
    {"PictureCroppingSetIncrement", 30, 26, K::TextFace, T::Picture, G::None, "", "picture and printing panels"},
    {"PictureCroppingIncrementUp", 18, 13, K::FaceSet, T::Picture, G::Up, "", "picture and printing panels"},
    {"PictureCroppingIncrementDown", 18, 13, K::FaceSet, T::Picture, G::Down, "", "picture and printing panels"},
    {"PictureLeftEdgeLeft", 20, 20, K::FaceSet, T::Picture, G::Left, "", "picture panel"},
    {"PictureLeftEdgeRight", 20, 20, K::FaceSet, T::Picture, G::Right, "", "picture panel"},
    {"PictureRightEdgeLeft", 20, 20, K::FaceSet, T::Picture, G::Left, "", "picture panel"},
    {"PictureRightEdgeRight", 20, 20, K::FaceSet, T::Picture, G::Right, "", "picture panel"},
    {"PictureTopEdgeUp", 20, 20, K::FaceSet, T::Picture, G::Up, "", "picture panel"},
    {"PictureTopEdgeDown", 20, 20, K::FaceSet, T::Picture, G::Down, "", "picture panel"},
    {"PictureBottomEdgeUp", 20, 20, K::FaceSet, T::Picture, G::Up, "", "picture panel"},
    {"PictureBottomEdgeDown", 20, 20, K::FaceSet, T::Picture, G::Down, "", "picture panel"},
    {"PictureZoomIn", 32, 32, K::FaceSet, T::Picture, G::None, "In", "picture panel"},
    {"PictureZoomOut", 32, 32, K::FaceSet, T::Picture, G::None, "Out", "picture panel"},
    {"PictureRemoveCropping", 88, 25, K::FaceSet, T::Picture, G::None, "Uncrop", "picture panel"},
    {"PictureCropToPrintable", 88, 25, K::FaceSet, T::Picture, G::None, "Printable", "picture panel"},
    {"PictureTallAsTallest", 110, 21, K::FaceSet, T::Align, G::None, "Tallest", "align panel"},
    {"PictureWideAsWidest", 110, 21, K::FaceSet, T::Align, G::None, "Widest", "align panel"},
    {"PictureShortAsShortest", 110, 21, K::FaceSet, T::Align, G::None, "Shortest", "align panel"},
    {"PictureNarrowAsNarrowest", 110, 21, K::FaceSet, T::Align, G::None, "Narrowest", "align panel"},

    // Caption panel.
    {"CaptionAdd1", 88, 25, K::FaceSet, T::Caption, G::None, "Add 1", "caption panel"},
    {"CaptionAdd5", 88, 25, K::FaceSet, T::Caption, G::None, "Add 5", "caption panel"},
    {"CaptionTop", 88, 25, K::FaceSet, T::Caption, G::Up, "To top", "caption panel"},
    {"CaptionChangeFont", 200, 30, K::TextFace, T::Caption, G::None, "", "caption panel"},
    {"CaptionChangeColor", 50, 35, K::ColorFace, T::Caption, G::None, "", "caption panel"},
    {"CaptionChangeBGColor", 50, 35, K::ColorFace, T::Caption, G::None, "", "caption panel"},
    {"CaptionAlign", 80, 70, K::TextFace, T::Caption, G::None, "", "caption panel"},
    {"CaptionSetMargin", 86, 26, K::TextFace, T::Caption, G::None, "", "caption panel"},
    {"CaptionMarginUp", 18, 13, K::FaceSet, T::Caption, G::Up, "", "caption panel"},
    {"CaptionMarginDown", 18, 13, K::FaceSet, T::Caption, G::Down, "", "caption panel"},
    {"CaptionSave", 88, 25, K::FaceSet, T::Caption, G::None, "Save", "caption panel"},
    {"CaptionLoad", 88, 25, K::FaceSet, T::Caption, G::None, "Load", "caption panel"},
    {"CaptionDefault", 88, 25, K::FaceSet, T::Caption, G::None, "Default", "caption panel"},

    // Align panel.
    {"AlignLeftOfLeftmost", 180, 25, K::FaceSet, T::Align, G::Left, "Left edges", "align panel"},
    {"AlignRightOfRightmost", 180, 25, K::FaceSet, T::Align, G::Right, "Right edges", "align panel"},
    {"AlignTopOfHighest", 180, 25, K::FaceSet, T::Align, G::Up, "Top edges", "align panel"},
    {"AlignBottomOfLowest", 180, 25, K::FaceSet, T::Align, G::Down, "Bottom edges", "align panel"},
    {"AlignSetNudgeIncrement", 86, 26, K::TextFace, T::Align, G::None, "", "align panel"},
    {"AlignNudgeIncrementUp", 18, 13, K::FaceSet, T::Align, G::Up, "", "align panel"},
    {"AlignNudgeIncrementDown", 18, 13, K::FaceSet, T::Align, G::Down, "", "align panel"},
    {"AlignNudgeLeft", 24, 24, K::FaceSet, T::Align, G::Left, "", "align panel"},
    {"AlignNudgeRight", 24, 24, K::FaceSet, T::Align, G::Right, "", "align panel"},
    {"AlignNudgeUp", 24, 24, K::FaceSet, T::Align, G::Up, "", "align panel"},
    {"AlignNudgeDown", 24, 24, K::FaceSet, T::Align, G::Down, "", "align panel"},
    {"AlignCenterHorizontal", 92, 38, K::FaceSet, T::Align, G::None, "Centre\nacross", "align panel"},
    {"AlignCenterVertical", 92, 38, K::FaceSet, T::Align, G::None, "Centre\ndown", "align panel"},
    {"AlignSpaceOutHorizontal", 92, 38, K::FaceSet, T::Align, G::None, "Space\nacross", "align panel"},
    {"AlignSpaceOutVertical", 92, 38, K::FaceSet, T::Align, G::None, "Space\ndown", "align panel"},
    {"AlignCascade", 92, 38, K::FaceSet, T::Align, G::None, "Cascade", "align panel"},
    {"AlignTile", 92, 38, K::FaceSet, T::Align, G::None, "Tile", "align panel"},

    // Effects panel.
    {"FXMattingUp", 18, 13, K::FaceSet, T::FX, G::Up, "", "effects panel"},
    {"FXMattingDown", 18, 13, K::FaceSet, T::FX, G::Down, "", "effects panel"},
    {"FXSetMattingColor", 50, 35, K::ColorFace, T::FX, G::None, "", "effects panel"},
    {"Fx0", 42, 42, K::FaceSet, T::FX, G::None, "0\xC2\xB0", "effects panel"},
    {"Fx90", 42, 42, K::FaceSet, T::FX, G::None, "90\xC2\xB0", "effects panel"},
    {"Fx180", 42, 42, K::FaceSet, T::FX, G::None, "180\xC2\xB0", "effects panel"},
    {"Fx270", 42, 42, K::FaceSet, T::FX, G::None, "270\xC2\xB0", "effects panel"},
    {"FXFlipHorizontal", 88, 36, K::FaceSet, T::FX, G::None, "Flip\nacross", "effects panel"},
    {"FXFlipVertical", 88, 36, K::FaceSet, T::FX, G::None, "Flip\ndown", "effects panel"},
    {"FXBrightness", 46, 26, K::TextFace, T::FX, G::None, "", "effects panel"},
    {"FXContrast", 46, 26, K::TextFace, T::FX, G::None, "", "effects panel"},
    {"FXSetBlurSharpen", 46, 26, K::TextFace, T::FX, G::None, "", "effects panel"},
    {"FXResetBrightness", 44, 26, K::FaceSet, T::FX, G::None, "Reset", "effects panel"},
    {"FXResetContrast", 44, 26, K::FaceSet, T::FX, G::None, "Reset", "effects panel"},
    {"FXResetBlurSharpen", 44, 26, K::FaceSet, T::FX, G::None, "Reset", "effects panel"},
    {"FXBlur", 54, 24, K::FaceSet, T::FX, G::None, "Blur", "effects panel"},
    {"FXSharpen", 54, 24, K::FaceSet, T::FX, G::None, "Sharpen", "effects panel"},
    {"FXColor", 88, 25, K::FaceSet, T::FX, G::None, "Colour", "effects panel"},
    {"FXGreyScale", 88, 25, K::FaceSet, T::FX, G::None, "Greyscale", "effects panel"},

    // Printing panel.
    {"PrintingStart", 120, 48, K::FaceSet, T::Printing, G::None, "Print", "printing panel"},
    {"PrintingAdjust", 150, 30, K::FaceSet, T::Printing, G::None, "Printer settings", "printing panel"},
    {"PrintingRestore", 190, 30, K::FaceSet, T::Printing, G::None, "Default printer settings", "printing panel"},
    {"PrintingSelectColor", 50, 35, K::ColorFace, T::Printing, G::None, "", "printing panel"},
    {"PrintingInches", 100, 24, K::FaceSet, T::Printing, G::None, "Inches", "printing panel"},
    {"PrintingCm", 100, 24, K::FaceSet, T::Printing, G::None, "Centimetres", "printing panel"},
    {"PrintingWindowBig", 80, 24, K::FaceSet, T::Printing, G::None, "Big", "printing panel"},
    {"PrintingWindowSmall", 80, 24, K::FaceSet, T::Printing, G::None, "Small", "printing panel"},
    {"PrintingWindowReset", 100, 24, K::FaceSet, T::Printing, G::None, "Reset windows", "printing panel"},
    {"PrintingLicense", 88, 25, K::FaceSet, T::Printing, G::None, "Terms", "printing panel"},
    {"PrintingHotkeys", 88, 25, K::FaceSet, T::Printing, G::None, "Hot keys", "printing panel"},
    {"PrintingHelp", 88, 25, K::FaceSet, T::Printing, G::Help, "Help", "printing panel"},

    // Tool window tabs, panel bodies and title bars.
    {"AlbumIcon.png", 51, 39, K::TabIcon, T::Album, G::None, "Album", "tool window"},
    {"PageIcon.png", 51, 39, K::TabIcon, T::Page, G::None, "Page", "tool window"},
    {"PictureIcon.png", 51, 39, K::TabIcon, T::Picture, G::None, "Picture", "tool window"},
    {"CaptionIcon.png", 51, 39, K::TabIcon, T::Caption, G::None, "Caption", "tool window"},
    {"AlignIcon.png", 51, 39, K::TabIcon, T::Align, G::None, "Align", "tool window"},
    {"FXIcon.png", 51, 39, K::TabIcon, T::FX, G::None, "Effects", "tool window"},
    {"PrintingIcon.png", 51, 39, K::TabIcon, T::Printing, G::None, "Print", "tool window"},
    {"AlbumBody.jpg", 400, 516, K::PanelBody, T::Album, G::None, "", "album panel"},
    {"PageBody.jpg", 400, 516, K::PanelBody, T::Page, G::None, "", "page panel"},
    {"PictureBody.jpg", 400, 516, K::PanelBody, T::Picture, G::None, "", "picture panel"},
    {"CaptionBody.jpg", 400, 516, K::PanelBody, T::Caption, G::None, "", "caption panel"},
    {"AlignBody.jpg", 400, 516, K::PanelBody, T::Align, G::None, "", "align panel"},
    {"FXBody.jpg", 400, 516, K::PanelBody, T::FX, G::None, "", "effects panel"},
    {"PrintingBody.jpg", 400, 516, K::PanelBody, T::Printing, G::None, "", "printing panel"},
    {"AlbumTitlebar.png", 400, 15, K::TitleBar, T::Album, G::None, "Album", "album panel"},
    {"PageTitlebar.png", 400, 15, K::TitleBar, T::Page, G::None, "Page", "page panel"},
    {"PictureTitlebar.png", 400, 15, K::TitleBar, T::Picture, G::None, "Picture", "picture panel"},
    {"CaptionTitlebar.png", 400, 15, K::TitleBar, T::Caption, G::None, "Caption", "caption panel"},
    {"AlignTitlebar.png", 400, 15, K::TitleBar, T::Align, G::None, "Align", "align panel"},
    {"FXTitlebar.png", 400, 15, K::TitleBar, T::FX, G::None, "Effects", "effects panel"},
    {"PrintingTitlebar.png", 400, 15, K::TitleBar, T::Printing, G::None, "Printing", "printing panel"},

    // Windows and dialogs.
    {"Dialog300x240.jpg", 300, 240, K::Background, T::Common, G::None, "", "format, album name, terms, fatal error dialogs"},
    {"Dialog220x160.jpg", 220, 160, K::Background, T::Common, G::None, "", "number entry and confirmation dialogs"},
    {"SummaryBackground.jpg", 640, 432, K::Background, T::Common, G::None, "", "album summary"},
    {"ShapesDialog.jpg", 393, 397, K::Background, T::Picture, G::None, "", "shape picker"},
    {"PictureWindowTitleBar.png", 64, 15, K::Background, T::Common, G::None, "", "picture window title bar (tiled)"},
    {"PreviewBackground.jpg", 64, 64, K::Background, T::Common, G::None, "", "print preview (tiled)"},

    // Popup menu pieces.
    {"MnuBackground.jpg", 64, 64, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuHilight.jpg", 64, 64, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuTop.png", 16, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuBottom.png", 16, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuLeft.png", 4, 16, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuRight.png", 4, 16, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuTopLeft.png", 4, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuTopRight.png", 4, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuBottomLeft.png", 4, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},
    {"MnuBottomRight.png", 4, 4, K::MenuPiece, T::Common, G::None, "", "popup menu"},

    // Marks between the crop-edge button pairs.
    {"PictureMoveLeftEdge.png", 12, 12, K::Mark, T::Picture, G::Left, "", "picture panel"},
    {"PictureMoveRightEdge.png", 12, 12, K::Mark, T::Picture, G::Right, "", "picture panel"},
    {"PictureMoveTopEdge.png", 12, 12, K::Mark, T::Picture, G::Up, "", "picture panel"},
    {"PictureMoveBottomEdge.png", 12, 12, K::Mark, T::Picture, G::Down, "", "picture panel"},

    // The picture window's page tab strip: first, previous, next and last page.
    {"TabFirst.png", 12, 12, K::Mark, T::Common, G::First, "", "picture window page tab strip"},
    {"TabPrevious.png", 12, 12, K::Mark, T::Common, G::Left, "", "picture window page tab strip"},
    {"TabNext.png", 12, 12, K::Mark, T::Common, G::Right, "", "picture window page tab strip"},
    {"TabLast.png", 12, 12, K::Mark, T::Common, G::Last, "", "picture window page tab strip"},

    // Pictures stored with windows.
    {"Splash", 400, 374, K::Stored, T::Common, G::None, "", "start-up splash"},
    {"Progress", 300, 300, K::Stored, T::Common, G::None, "", "progress window"},
    {"About", 340, 280, K::Stored, T::Common, G::None, "", "about box"},
    {"InputBox88x23", 88, 23, K::Stored, T::Common, G::None, "", "number entry dialogs"},
    {"InputBox50x23", 50, 23, K::Stored, T::Common, G::None, "", "whole-number entry dialog"},
    {"InputBox276x23", 276, 23, K::Stored, T::Common, G::None, "", "format and album name dialogs"},
    {"FormatSample", 255, 62, K::Stored, T::Common, G::None, "", "caption format dialogs"},
};

} // namespace

// Gives a read-only view of the rows in the order they are written, which is also the order of the
// contact sheet. Some values steer the drawing. The tab field, not the name, picks the accent:
// PictureTallAsTallest is tinted as an Align button. Names matter for menu pieces and stored
// pictures, since DrawOther compares them: a stored row renamed from Splash would lose its stack
// of pages. A newline in a button's word starts a second line, as in "Add\n1 page".
std::span<const GraphicRow> ProgramGraphicsTable()
{
    // The array becomes a span without copying. It has static lifetime, so the span, and pointers
    // to its rows, stay valid as long as the program runs. The length comes from the array, so
    // adding a row needs no count to be changed.
    return kRows;
}

// Tells whether a row is a button drawn in the ready, depressed and grey states. DrawGraphic uses
// the answer to choose the painter, DrawContactSheet to choose its rows, and GraphicFileNames to
// choose between three files and one. A new face kind must be added here as well as to the enum;
// otherwise it would be painted by DrawOther, which has no case for it and returns plain white,
// and its bare name would be taken for a complete file name.
bool IsFaceKind(GraphicKind kind)
{
    // The four kinds differ only in what DrawFace puts inside: FaceSet gets its glyph or word,
    // ColorFace a frame for a swatch, TextFace and ShapeFace nothing. Kinds not listed, such as
    // Mark or TabIcon, have a single image with no states.
    return kind == GraphicKind::FaceSet || kind == GraphicKind::TextFace || kind == GraphicKind::ColorFace
        || kind == GraphicKind::ShapeFace;
}

// Lists the image files of a row, with no folder in front. The result has none, one or three
// entries, so a caller should loop over it and not take the first for granted. AlbumNew gives
// AlbumNewReady.png, AlbumNewDepressed.png and AlbumNewGrey.png; PageBody.jpg gives just itself;
// Splash gives an empty list.
std::vector<std::string> GraphicFileNames(const GraphicRow& row)
{
    // Stored pictures belong to windows and have no file of their own. The test must come before
    // the next one: Stored is not a face kind either, so the row would otherwise return its bare
    // name, such as About, as if it were a file.
    if (row.kind == GraphicKind::Stored)
        return {};
    // Rows of the single-image kinds carry the extension in their name, some .png and some .jpg,
    // so nothing is added. Such a row written without its extension would give a file name without
    // one.
    if (!IsFaceKind(row.kind))
        return {row.name};
    // Copied to a std::string because + cannot join two plain character pointers.
    const std::string base = row.name;
    // Face rows must be named without an extension, since state and .png are appended here. The
    // order follows the GraphicFace enum, ready, depressed, grey, so entry 1 is the depressed
    // face. Keep the two in step if a state is added or moved.
    return {base + "Ready.png", base + "Depressed.png", base + "Grey.png"};
}

// Finds a row by the exact name in the table, case included. For a single-image row that name is
// also its file name, so MnuTop.png is found. A face set is found by its base name only: PageLock
// succeeds, while PageLockReady.png returns null and needs FindGraphicRowForFile. Stored pictures
// are found here by name, for instance Progress.
const GraphicRow* FindGraphicRow(const std::string& nameOrFile)
{
    // The loop variable is a reference, so the returned address is that of the table's own row;
    // with a copy it would point at something gone after the return. Were two rows to share a
    // name, the earlier would win.
    for (const GraphicRow& row : kRows)
        if (nameOrFile == row.name)
            return &row;
    // An unknown name is not an error here, so the caller must test for null before using the row.
    // An empty name also ends here, as no row has one.
    return nullptr;
}

// Works back from an image file to its row by comparing with the names GraphicFileNames would
// produce. The three files of a face set lead to the same row, so the state is not reported:
// FXBlurGrey.png gives the FXBlur row, and a caller that wants to draw that face must work out
// Grey from the file name itself. Pass the bare file name, since a folder in front prevents a
// match.
const GraphicRow* FindGraphicRowForFile(const std::string& fileName)
{
    // Builds the name list afresh for each row until one matches, which is simple and fast enough
    // for a short table but does string work on each call. The list is temporary, yet the pointer
    // returned is to the row in the table, so it outlives the list.
    for (const GraphicRow& row : kRows)
        for (const std::string& f : GraphicFileNames(row))
            if (f == fileName)
                return &row;
    // Reached for unknown files, for a base name such as AlbumNew without state and extension, and
    // for stored pictures, whose empty name list can never match.
    return nullptr;
}
