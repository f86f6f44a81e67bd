/*
 * Stores a caption's format under a name the user types or picks. DoIt empties the name box, runs
 * the form modally and takes the name from the input box, then finds or creates the record of that
 * name and copies the format into it. A list pick only fills the input box, so both ways of naming
 * end in the same lookup.
 */
#include "dialogs/frmFormatSave.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/StoredPictures.h"
#include "database/tblCaptionStyle.h"
#include "dialogs/NameBox.h"
#include "controls/PaintHost.h"
#include "frame/modCallStack.h"
#include "model/clsCaption.h"
#include "model/clsCaptionStyle.h"
#include "output/modUtilities.h"

frmFormatSave::frmFormatSave() : FormatDialog("frmFormatSave")
{
    Traced("frmFormatSave.Form_Load", [&] {
        setWindowTitle("Save Current Format");
        LoadBackground("Dialog300x240.jpg");
        AddLabel("What do you want to call\r\nthis Caption Format?", 85, 23, 200, 34);
        QLineEdit* box = AddInputBox(StoredPicture("InputBox276x23"), 12, 61);
        name_ = new NameBox(box, "frmFormatSave.TxtFormatName_Change");
        AddList(23, 131);
        AddOKCancel(96, 58);
    });
}

bool frmFormatSave::DoIt(const clsCaption& caption)
{
    frmFormatSave& form = FormInstance<frmFormatSave>::Get();
    form.Prepare();
    form.name_->Fill(QString());
    const bool accepted = form.ShowModal();
    const std::string name = form.InputBox()->text().toStdString();
    // OK with an empty name stores nothing and leaves the form loaded, as a cancel does.
    if (!accepted || name.empty())
        return false;
    // An existing format of that name is overwritten; its ID and name stay.
    int32_t id = 0;
    if (tblCaptionStyleFindByName(name)) {
        bool isNull = false;
        id = tblCaptionStyleGetID(isNull);
    } else {
        id = tblCaptionStyleCreate(name);
    }
    clsCaptionStyle style;
    style.Load(id);
    // The target comes first: here the style receives the caption's format, the reverse of the
    // load dialog.
    CopyCaptionFormat(style, caption);
    FormInstance<frmFormatSave>::Unload();
    return true;
}

void frmFormatSave::SelectionMoved()
{
    name_->Box()->setText(List()->item(SelectedRow())->text());
}
