// The program graphics the build staged, checked against the one table that made them.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "buildtools/ProgramGraphicsTable.h"
#include "controls/StoredPictures.h"

namespace {

// Holds one table of graphics against three things: the files in the staged folder, the pictures
// StoredPicture returns, and positions and sizes written out below by hand. The first three tests
// load pictures or list files under GraphicsFolder(), so VL_TEST_PROGRAM_DIR must name a program
// folder that is already staged. The last two read no picture and look rows up by name through
// FindGraphicRow. The tests share nothing but constant tables, so they can run alone and in any
// order.
std::string GraphicsFolder()
{
    return qEnvironmentVariable("VL_TEST_PROGRAM_DIR").toStdString() + "/ProgramGraphics";
}

TEST(ProgramGraphics, EveryRowIsStagedAtItsSize)
{
    // Counts rows, not files: a face set adds one here although it has three pictures.
    int faceSets = 0;
    for (const GraphicRow& row : ProgramGraphicsTable()) {
        if (row.kind == GraphicKind::Stored) {
            // Stored rows are fetched by row name and skip the file check below. A null QImage
            // measures 0 x 0, so a picture that came back empty fails against its row's size.
            const QImage image = StoredPicture(row.name);
            EXPECT_EQ(image.size(), QSize(row.width, row.height)) << row.name;
            continue;
        }
        faceSets += IsFaceKind(row.kind) ? 1 : 0;
        for (const std::string& file : GraphicFileNames(row)) {
            // The reader asks the file for its size without loading the whole picture into a
            // QImage. For a file that is missing or unreadable the size is invalid (-1 x -1), so
            // this check also proves the file is there.
            QImageReader reader(QString::fromStdString(GraphicsFolder() + "/" + file));
            EXPECT_EQ(reader.size(), QSize(row.width, row.height)) << file;
        }
    }
    // The loop can't notice a row that has gone from the table, so the total is pinned here.
    // Adding or removing a face set means changing this number too.
    EXPECT_EQ(faceSets, 120);
}

TEST(ProgramGraphics, FolderHoldsNothingButTheTable)
{
    std::set<std::string> expected;
    // Two rows naming the same file would melt into one entry of the set and the comparison below
    // would still pass, so the result of each insert is checked as well.
    for (const GraphicRow& row : ProgramGraphicsTable())
        for (const std::string& file : GraphicFileNames(row))
            EXPECT_TRUE(expected.insert(file).second) << "named twice: " << file;
    std::set<std::string> staged;
    // Lists plain files, not subfolders. A folder that doesn't exist gives an empty list, which
    // then differs from the expected names.
    for (const QString& f : QDir(QString::fromStdString(GraphicsFolder())).entryList(QDir::Files))
        staged.insert(f.toStdString());
    // Equality works both ways: a file the table doesn't name fails just as a named file that is
    // absent does.
    EXPECT_EQ(staged, expected);
}

TEST(ProgramGraphics, FacesOfASetDifferByState)
{
    // Ready, depressed and grey must be told apart by the user: no two of a set equal.
    for (const GraphicRow& row : ProgramGraphicsTable()) {
        if (!IsFaceKind(row.kind))
            continue;
        const std::vector<std::string> files = GraphicFileNames(row);
        QImage faces[3];
        // The index isn't range checked, so a face kind must yield at least three file names.
        // Their order doesn't matter here, since all three pairs are compared.
        for (int i = 0; i < 3; ++i)
            faces[i] = QImage(QString::fromStdString(GraphicsFolder() + "/" + files[size_t(i)]));
        // Two null images compare equal, so a set with two unloadable faces fails here. A single
        // missing face is left to the size test.
        EXPECT_NE(faces[0], faces[1]) << row.name;
        EXPECT_NE(faces[0], faces[2]) << row.name;
        EXPECT_NE(faces[1], faces[2]) << row.name;
    }
}

// Buttons placed at their panels' positions must not overlap. Each row: panel, face,
// top, left (the panels place them so).
struct Placement {
    const char* panel;
    const char* face;
    // Top comes before left, the reverse of QRect's argument order. Width and height are taken
    // from the graphics table, so resizing a face there is tested against its neighbours here.
    int top, left;
};

// A face may appear more than once, in one panel (CaptionAlign at left 80, 165 and 250) or in two
// (AlbumBGColor).
const Placement kPlacements[] = {
    {"album", "AlbumNew", 252, 16}, {"album", "AlbumOpen", 252, 108}, {"album", "AlbumRename", 280, 16},
    {"album", "AlbumDelete", 280, 108}, {"album", "AlbumBGColor", 387, 205}, {"album", "AlbumContents", 499, 156},
    {"page", "PageGoTo", 65, 112}, {"page", "PageMoveTo", 93, 112}, {"page", "PageBottom", 121, 112},
    {"page", "PageTop", 149, 112}, {"page", "PageInsert1", 188, 51}, {"page", "PageInsert5", 188, 127},
    {"page", "PageDelete", 188, 203}, {"page", "PageLock", 188, 279}, {"page", "PagePortrait", 262, 124},
    {"page", "PageLandscape", 262, 200}, {"page", "PageRadioTop", 363, 115}, {"page", "PageRadioBottom", 381, 115},
    {"page", "PagePreview", 460, 127}, {"page", "PageSaveAs", 460, 203}, {"page", "AlbumBGColor", 404, 202},
    {"page", "MarkEverything", 76, 318}, {"page", "MarkNothing", 96, 318}, {"page", "MarkPictures", 116, 318},
    {"page", "MarkCaptions", 136, 318},
    {"align", "AlignLeftOfLeftmost", 75, 112}, {"align", "AlignRightOfRightmost", 103, 112},
    {"align", "AlignTopOfHighest", 131, 112}, {"align", "AlignBottomOfLowest", 159, 112},
    {"align", "PictureTallAsTallest", 202, 157}, {"align", "PictureWideAsWidest", 224, 157},
    {"align", "PictureShortAsShortest", 202, 272}, {"align", "PictureNarrowAsNarrowest", 224, 272},
    {"align", "AlignSetNudgeIncrement", 282, 108}, {"align", "AlignNudgeIncrementUp", 282, 197},
    {"align", "AlignNudgeIncrementDown", 295, 197}, {"align", "AlignNudgeLeft", 280, 219},
    {"align", "AlignNudgeRight", 280, 269}, {"align", "AlignNudgeUp", 266, 243}, {"align", "AlignNudgeDown", 295, 243},
    {"align", "AlignCenterHorizontal", 343, 108}, {"align", "AlignCenterVertical", 343, 204},
    {"align", "AlignSpaceOutHorizontal", 399, 108}, {"align", "AlignSpaceOutVertical", 399, 204},
    {"align", "AlignCascade", 455, 108}, {"align", "AlignTile", 455, 204},
    {"printing", "PictureCroppingSetIncrement", 76, 109}, {"printing", "PictureCroppingIncrementUp", 76, 140},
    {"printing", "PictureCroppingIncrementDown", 89, 140}, {"printing", "PictureCroppingSetIncrement", 76, 207},
    {"printing", "PictureCroppingIncrementUp", 76, 238}, {"printing", "PictureCroppingIncrementDown", 89, 238},
    {"printing", "PrintingStart", 62, 258}, {"printing", "PrintingAdjust", 148, 124},
    {"printing", "PrintingSelectColor", 222, 133}, {"printing", "PrintingInches", 215, 220},
    {"printing", "PrintingCm", 240, 220}, {"printing", "PrintingWindowBig", 282, 133},
    {"printing", "PrintingWindowSmall", 307, 133}, {"printing", "PrintingWindowReset", 294, 220},
    {"printing", "PrintingRestore", 458, 104}, {"printing", "PrintingLicense", 529, 16},
    {"printing", "PrintingHotkeys", 529, 109}, {"printing", "PrintingHelp", 529, 203},
    {"printing", "FXSetMattingWidth", 529, 296},
    {"caption", "CaptionAdd1", 62, 62}, {"caption", "CaptionAdd5", 62, 156}, {"caption", "CaptionTop", 62, 250},
    {"caption", "CaptionChangeFont", 258, 156}, {"caption", "CaptionChangeColor", 291, 156},
    {"caption", "CaptionChangeBGColor", 334, 156}, {"caption", "CaptionAlign", 378, 80},
    {"caption", "CaptionAlign", 378, 165}, {"caption", "CaptionAlign", 378, 250},
    {"caption", "CaptionSetMargin", 457, 156}, {"caption", "CaptionMarginUp", 457, 245},
    {"caption", "CaptionMarginDown", 470, 245}, {"caption", "CaptionSave", 498, 62},
    {"caption", "CaptionLoad", 498, 156}, {"caption", "CaptionDefault", 498, 250},
    {"effects", "FXMattingUp", 119, 213}, {"effects", "FXMattingDown", 132, 213},
    {"effects", "FXSetMattingColor", 114, 239}, {"effects", "Fx0", 164, 112}, {"effects", "Fx90", 164, 157},
    {"effects", "Fx180", 164, 202}, {"effects", "Fx270", 164, 247}, {"effects", "FXFlipHorizontal", 224, 110},
    {"effects", "FXFlipVertical", 224, 202}, {"effects", "FXBrightness", 268, 80},
    {"effects", "FXResetBrightness", 268, 330}, {"effects", "FXContrast", 297, 80},
    {"effects", "FXResetContrast", 297, 330}, {"effects", "FXSetBlurSharpen", 342, 80},
    {"effects", "FXResetBlurSharpen", 341, 330}, {"effects", "FXBlur", 328, 21}, {"effects", "FXSharpen", 353, 21},
    {"effects", "FXGreyScale", 391, 156},
    {"title bar", "OtherHelp", 2, 351}, {"title bar", "OtherMinimize", 2, 365}, {"title bar", "OtherClose", 2, 379},
};

// Prompt labels the panels place (Arial 9 pt, one line), which no face may cover.
struct PlacedLabel {
    // Must be spelled as in kPlacements, or the label lands in a group of its own and is compared
    // with no face.
    const char* panel;
    const char* text;
    int top, left;
};

const PlacedLabel kLabels[] = {
    {"align", "Line up selected items on...", 59, 115},  {"align", "make all selected pictures:", 213, 12},
    {"align", "Nudge selected items...", 266, 111},      {"align", "Center selected items...", 327, 110},
    {"align", "Evenly space out selected items...", 383, 110},
};

// Labels go in first, then each face is compared with what its panel already holds and added.
// Every pair with a face in it is thus tested once, while labels aren't compared with each other.
TEST(ProgramGraphics, FacesAtTheirPanelPositionsDoNotOverlap)
{
    std::map<std::string, std::vector<std::pair<std::string, QRect>>> byPanel;
    // Liberation Sans has the same character widths as Arial. Width matters: "Nudge selected
    // items..." starts at 111 and AlignNudgeUp at 243 on the same top, leaving the text 132
    // pixels.
    const QFontMetrics metrics(QFont("Liberation Sans", 9));
    for (const PlacedLabel& l : kLabels)
        byPanel[l.panel].emplace_back(std::string("label \"") + l.text + "\"",
                                      QRect(l.left, l.top, metrics.horizontalAdvance(l.text), metrics.ascent()));
    for (const Placement& p : kPlacements) {
        const GraphicRow* row = FindGraphicRow(p.face);
        ASSERT_NE(row, nullptr) << p.face;
        const QRect r(p.left, p.top, row->width, row->height);
        // QRect::right() is left + width - 1, so 399 is the last column of a 400 pixel wide
        // window. FXSetMattingWidth, 88 wide at left 296, ends at 383.
        EXPECT_LE(r.right(), 399) << p.face;
        // Touching edges don't count as overlap: with tops at 76 and 89,
        // PictureCroppingIncrementUp may be 13 pixels high, filling rows 76 to 88.
        for (const auto& [other, rect] : byPanel[p.panel])
            EXPECT_FALSE(r.intersects(rect)) << p.panel << ": " << p.face << " overlaps " << other;
        byPanel[p.panel].emplace_back(p.face, r);
    }
}

TEST(ProgramGraphics, SizesFixedByTheWindows)
{
    // A second, independent copy of these sizes, so a change made in the table alone fails.
    const std::pair<const char*, QSize> fixed[] = {
        {"Button88X25", {88, 25}},      {"FXSetMattingWidth", {88, 25}}, {"AlbumIcon.png", {51, 39}},
        {"PrintingIcon.png", {51, 39}}, {"AlbumBody.jpg", {400, 516}},   {"FXTitlebar.png", {400, 15}},
        {"Dialog300x240.jpg", {300, 240}}, {"Dialog220x160.jpg", {220, 160}}, {"Splash", {400, 374}},
        {"Progress", {300, 300}},       {"About", {340, 280}},           {"InputBox88x23", {88, 23}},
        {"InputBox50x23", {50, 23}},    {"InputBox276x23", {276, 23}},   {"FormatSample", {255, 62}},
    };
    for (const auto& [name, size] : fixed) {
        const GraphicRow* row = FindGraphicRow(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(QSize(row->width, row->height), size) << name;
    }
    // Colour faces leave room for the 34 x 19 swatch at 8, 8.
    for (const GraphicRow& row : ProgramGraphicsTable())
        if (row.kind == GraphicKind::ColorFace) {
            // The swatch keeps the same 8 pixel margin on the far side, so a face is at least 50
            // wide and 35 high; larger ones pass.
            EXPECT_GE(row.width, 8 + 34 + 8) << row.name;
            EXPECT_GE(row.height, 8 + 19 + 8) << row.name;
        }
}

} // namespace
