#pragma once
// The dialogs the tool panels ask, each behind one replaceable member: by default the
// program's own dialog; tests answer in its place. Every member answers as the dialog's
// asking method and getter together: a value for OK, none for Cancel.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class clsCaption;

// The whole-number questions of the panels (frmSmallNumIn).
enum class PageQuestion : int32_t { GoToPage, MoveToPage, FromPage, ToPage };
// The effects panel's whole-number questions (frmSmallNumIn).
enum class EffectQuestion : int32_t { Brightness, Contrast, Blur, Sharpen };

struct NewAlbumAnswer {
    std::string name;
    int32_t pages = 1;  // 1 to 128
};

struct ToolDialogs {
    // frmSmallNumIn.EnterGoToPage / EnterMoveToPage (box empty) / EnterFromPage /
    // EnterToPage (current number), then LongEntered.
    std::function<std::optional<int32_t>(PageQuestion, int32_t current)> pageNumber;
    // frmSmallNumIn.EnterPixIncrement(current crop step), then LongEntered.
    std::function<std::optional<int32_t>(int32_t current)> pixIncrement;
    // The system beep (a refused command).
    std::function<void()> beep;
    // frmBigNumIn.EnterNudge(current, minimum, maximum), then DoubleEntered; in the unit.
    std::function<std::optional<double>(double current, double minimum, double maximum)> nudge;
    // frmBigNumIn.EnterMargin(current, maximum), then DoubleEntered; in the unit.
    std::function<std::optional<double>(double current, double maximum)> margin;
    // frmFormatLoad.DoIt: a saved format copied onto the caption; true when one was loaded.
    std::function<bool(clsCaption&)> formatLoad;
    // frmFormatSave.DoIt: the caption's format stored under a name the user gives.
    std::function<void(const clsCaption&)> formatSave;
    // frmAddAlbum.EnterInfo, GetName, GetNumPages.
    std::function<std::optional<NewAlbumAnswer>()> addAlbum;
    // frmAlbumName.EnterInfo(old name), GetName (a name in use is refused by the dialog).
    std::function<std::optional<std::string>(const std::string& oldName)> albumName;
    // frmConfirm.ConfirmDeleteAlbum(name): true when the user confirmed.
    std::function<bool(const std::string& name)> confirmDeleteAlbum;
    // frmRecap.DoRecap on the current album, shown modally, unloaded.
    std::function<void()> recap;
    // frmJpeg.DoIt(remembered quality, -1: not yet), GetQuality (1 to 100).
    std::function<std::optional<int32_t>(int32_t remembered)> jpegQuality;
    // frmResolution.DoIt(remembered width, -1: not yet, printable width and height in inches),
    // GetWidth (at least 32 pixels).
    std::function<std::optional<int32_t>(int32_t remembered, double widthInches, double heightInches)> outputWidth;
    // frmAbout and frmLicence, modal.
    std::function<void()> about;
    std::function<void()> licence;
    // frmBigNumIn.EnterWidth / EnterHeight(current, in the unit), then DoubleEntered: the
    // picture panel's typed width and height.
    std::function<std::optional<double>(double current)> pictureWidth;
    std::function<std::optional<double>(double current)> pictureHeight;
    // A question with Yes and No (true for Yes), titled as given.
    std::function<bool(const std::string& title, const std::string& text)> yesNo;
    // frmSmallNumIn.EnterBrightness / EnterContrast / EnterBlur / EnterSharpen (current
    // value), then LongEntered.
    std::function<std::optional<int32_t>(EffectQuestion, int32_t current)> effectNumber;
    // frmBigNumIn.EnterMatting(current, largest), then DoubleEntered; in the unit.
    std::function<std::optional<double>(double current, double largest)> matting;
};

ToolDialogs& GetToolDialogs();
// Every member back to the program's dialogs.
void ResetToolDialogs();
