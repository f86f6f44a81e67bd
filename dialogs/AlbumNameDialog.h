#pragma once
// What the two album-name dialogs share: the name box (at most 128 characters while it is
// typed) in its frame, the prompt above it, OK and Cancel, and the asking loop that refuses
// a name the album table already holds (a deleted album's too) and asks again. Both start
// centred on the screen; callers read the getters after a True answer and then unload the
// dialog, on True and False alike.

#include <QString>
#include <string>

#include "dialogs/SkinnedDialog.h"

class NameBox;

class AlbumNameDialog : public SkinnedDialog {
    Q_OBJECT
public:
    // The accepted name.
    const std::string& GetName() const { return acceptedName_; }
    NameBox& Name() const { return *name_; }

protected:
    // formName: the form's name in trace names; the name box's frame stands at left 12 and
    // frameTop, the prompt at left 53 and promptTop, the buttons at buttonsTop.
    AlbumNameDialog(const char* formName, int32_t frameTop, int32_t promptTop, const char* prompt,
                    int32_t buttonsTop);
    // Shows the dialog with the proposed name until a name no album has is accepted (True),
    // or the user cancels or accepts an empty name (False).
    bool AskForName(const std::string& proposed);

private:
    std::string formName_;
    NameBox* name_;
    std::string acceptedName_;
};
