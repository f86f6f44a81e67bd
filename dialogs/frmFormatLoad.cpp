/*
 * Shows the stored caption formats in a list with a live sample and copies the chosen one onto a
 * caption. DoIt prepares the shared form, runs it modally and reads the selected ID, then loads
 * that style, copies it and unloads the form. While the form is up, each selection move redraws
 * the sample from the stored style, so the caption itself stays untouched until OK.
 */
#include "dialogs/frmFormatLoad.h"

#include <QLabel>

#include "controls/PaintHost.h"
#include "controls/StoredPictures.h"
#include "frame/modCallStack.h"
#include "imaging/modShapes.h"
#include "model/clsCaption.h"
#include "model/clsCaptionStyle.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "platform/Rounding.h"

namespace {
const char kSampleText[] = "Sample Text";
}

frmFormatLoad::frmFormatLoad() : FormatDialog("frmFormatLoad")
{
    Traced("frmFormatLoad.Form_Load", [&] {
        setWindowTitle("Load Saved Format");
        LoadBackground("Dialog300x240.jpg");
        AddLabel("Which format do you want to load?", 62, 19, 226, 18);
        AddList(23, 41);
        sample_ = new PaintHost(&ButtonSurface());
        sample_->setGeometry(23, 136, 255, 62);
        sample_->PaintPicture(StoredPicture("FormatSample"), 0, 0);
        AddOKCancel(204, 58);
    });
}

bool frmFormatLoad::DoIt(clsCaption& caption)
{
    frmFormatLoad& form = FormInstance<frmFormatLoad>::Get();
    form.Prepare();
    const bool accepted = form.ShowModal();
    const int32_t id = form.SelectedID();
    // ID 0 means no format is selected, so OK on an empty list ends like a cancel and leaves the
    // caption as it was.
    if (!accepted || id == 0)
        return false;
    clsCaptionStyle style;
    style.Load(id);
    CopyCaptionFormat(caption, style);
    GetPictureWindow().screenFontRecalcRequest();
    FormInstance<frmFormatLoad>::Unload();
    return true;
}

void frmFormatLoad::showEvent(QShowEvent* event)
{
    FormatDialog::showEvent(event);
    // A selection already made is kept; otherwise the first row is taken so that OK has a format
    // to load.
    if (SelectedRow() < 0 && List()->count() > 0)
        List()->setCurrentRow(0);
    List()->setFocus();
}

// The sample: the stored picture, the format's fill 2 pixels inside the box's top-left
// corner when it is not transparent, and "Sample Text" centred in the format's colour and
// its font as the page canvas shows it. Alignment and margin play no part.
void frmFormatLoad::ShowSampleText()
{
    const int32_t id = SelectedID();
    if (id == 0)
        return;
    Traced("frmFormatLoad.ShowSampleText", [&] {
        clsCaptionStyle style;
        style.Load(id);
        // The stored picture goes down first because it wipes the previous sample.
        sample_->PaintPicture(StoredPicture("FormatSample"), 0, 0);
        gdi::DeviceContext& dc = sample_->Get_hDC();
        const int32_t width = sample_->width(), height = sample_->height();
        if (!style.BgTransparent())
            VLDrawShape(0, dc, 2, 2, width - 3, height - 3,
                        int32_t(gdi::RGB(uint8_t(style.BgRed()), uint8_t(style.BgGreen()), uint8_t(style.BgBlue()))), 1,
                        true);
        const gdi::Font font = style.CreateViewingFont(kSampleText);
        const gdi::Font previous = SelectFont(dc, font, "SelectObject");
        dc.setBkMode(gdi::TRANSPARENT);
        dc.setTextColor(gdi::RGB(uint8_t(style.FgRed()), uint8_t(style.FgGreen()), uint8_t(style.FgBlue())));
        // Measured after the font is selected, or the centring would use another font's size.
        const gdi::Size extent = dc.getTextExtent(kSampleText);
        // Dividing by 2.0 keeps the half for the rounding: a text 100 wide in the 255 box gives
        // 77.5, so it starts at 78.
        DrawTextInRect(kSampleText, dc, int32_t(RoundHalfEven((width - extent.cx) / 2.0)),
                       int32_t(RoundHalfEven((height - extent.cy) / 2.0)), extent.cx, extent.cy);
        dc.selectFont(previous);
        sample_->RefreshMe();
    });
}
