#pragma once
// The frame every skinned modal dialog stands on: a borderless window the size of its
// background picture, dialog text buttons painted on that picture, its own click host
// with its 10 ms timer, Esc and Enter taken before the focused control, and one asking
// method that shows it modally and tells whether the user accepted.
//
// A dialog loads in this order: LoadBackground, its own controls (AddInputBox), its
// buttons (AddButton, AddOKCancel). Hiding ends the modal show; deleting the dialog unloads
// it, so the next use loads afresh. Between uses a hidden dialog keeps its buttons, faces
// and texts.

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ClickHost.h"
#include "controls/clsPushButton.h"

class PaintHost;
class QLineEdit;
class QLabel;

class SkinnedDialog : public QDialog, public DialogButtonHost {
    Q_OBJECT
public:
    // What the result flag says: Cancelled (set by Cancel and Esc; the question is answered
    // when it is clear) or Accepted (set by OK and Enter). NoKeys: a window without the flag
    // whose Esc and Enter do nothing (the fatal-error dialog, the album summary).
    enum class Sense { Cancelled, Accepted, NoKeys };

    explicit SkinnedDialog(Sense sense, QWidget* parent = nullptr);
    ~SkinnedDialog() override;

    // The program graphic that is the dialog's surface; the window takes its size.
    void LoadBackground(const std::string& fileName);
    // A picture stored with the window (the about box).
    void SetBackground(const QImage& picture);

    // A dialog text button with the face "FXSetMattingWidth", its caption 5 pixels below
    // its top. The button lives as long as the dialog.
    clsPushButtonTextModal& AddButton(int32_t top, int32_t left, const std::string& caption);
    // "OK" at left and "Cancel" 97 pixels to its right, wired to Accept and Refuse.
    void AddOKCancel(int32_t top, int32_t left);
    // A text box laid 3 pixels inside a frame picture painted at left, top; it takes the
    // focus when the dialog shows, its text selected.
    QLineEdit* AddInputBox(const QImage& frame, int32_t left, int32_t top);
    // A plain-text label on the surface in Arial 9 pt (CR LF breaks a line) at left, top;
    // width and height 0: the size its text needs, else that size with words wrapped.
    QLabel* AddLabel(const std::string& text, int32_t left, int32_t top, int32_t width = 0, int32_t height = 0);

    // Placement: dx, dy pixels right of and below the tool window's top-left corner.
    void PlaceByToolWindow(int32_t dx, int32_t dy);
    void CenterOnScreen();

    // Shows the dialog modally; returns when it is hidden. Cancelled sense: True when the
    // flag is clear; Accepted sense: the flag; NoKeys: True.
    bool ShowModal();

    // OK and Enter: the flag takes the accepting value and the dialog hides. Every showing
    // starts with the refusing value, so whatever else hides the dialog gives the quiet answer:
    // Cancel, Esc, a close request from the window manager (the title bar's close, Alt+F4, a
    // logout), reject(), done() and a hide from outside.
    void Accept();
    void Refuse();
    bool ResultFlag() const { return resultFlag_; }

    // QDialog's own endings, as the frame means them: accept() is the OK; reject() and done()
    // with any code are the quiet answer.
    void accept() override { Accept(); }
    void reject() override { Refuse(); }
    void done(int code) override;

    PaintHost& ButtonSurface() override { return *surface_; }
    ClickHost& ButtonClickHost() override { return clickHost_; }
    size_t ButtonCount() const { return buttons_.size(); }
    clsPushButtonTextModal& Button(size_t index) const { return *buttons_.at(index).button; }
    ClickCatcher* ButtonCatcher(size_t index) const { return buttons_.at(index).catcher; }
    QLabel* ButtonText(size_t index) const { return buttons_.at(index).text; }
    QLineEdit* InputBox() const { return input_; }

protected:
    // For a window that only its own button or its owner ends: close requests do nothing.
    void IgnoreCloseRequests() { closeIgnored_ = true; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct DialogButton {
        ClickCatcher* catcher;
        QLabel* text;
        std::unique_ptr<clsPushButtonTextModal> button;
    };
    // The refusing value of the flag: what a dialog answers until its OK is chosen.
    bool QuietFlag() const { return sense_ == Sense::Cancelled; }

    Sense sense_;
    bool resultFlag_;
    bool closeIgnored_ = false;
    PaintHost* surface_;
    ClickHost clickHost_;
    std::vector<DialogButton> buttons_;
    QLineEdit* input_ = nullptr;
};
