#pragma once
// The windowless skinned buttons of the panels and dialogs. Each paints its faces on its
// paint host and catches the mouse with a transparent label of the host laid over the
// face; its label's events go through a click host, whose tick calls the button back, and
// only then does the button repaint and raise Click.
//
//   clsPushButton            every click raises Click
//   clsPushButtonText        the same with a text label over the face
//   clsPushButtonTextModal   a text button of a skinned dialog, which is its paint and click host
//   clsPushButtonRadio       pressed by a click (Click only then); the owner releases the others
//   clsPushButtonBiState     every click toggles Pressed, then raises Click
//
// Calling order: SetControls, ButtonSetup (top before left), then the properties.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>

#include "controls/ClickHost.h"
#include "controls/FaceBytes.h"

class ClickCatcher;
class PaintHost;
class QLabel;

// What every windowless button shares: faces, saved background, place, the enabled flag,
// the guards and pending flags of the hand-off to the click host.
class ClassButton : public QObject, public ClickTarget {
    Q_OBJECT
public:
    ~ClassButton() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    int32_t Width() const { return faces_.Width(); }
    int32_t Height() const { return faces_.Height(); }

    bool MouseDownPending() const { return mouseDownPending_; }
    bool MouseUpPending() const { return mouseUpPending_; }
    bool ClickPending() const { return clickPending_; }

Q_SIGNALS:
    void Click();

protected:
    // handlesMouseUp: whether the label's MouseUp is handed on (radio and two-state buttons
    // do not hand it on).
    ClassButton(bool handlesMouseUp, QObject* parent);

    void BindControls(ClickCatcher* catcher, PaintHost* host, ClickHost* clickHost);
    // Faces, background, click catcher geometry (untraced: each ButtonSetup traces itself);
    // the caller then sets Enabled (and Visible).
    void SetUpFaces(int32_t top, int32_t left, const std::string& baseName,
                    const std::string& extension);
    void PaintFace(FaceState state);
    void PaintBackground();
    // The face that Enabled True paints.
    virtual FaceState EnabledFace() const { return FaceState::Ready; }

    // Runs the click-pending bracket around the owner's handler.
    void RaiseClick();

    ClickCatcher* catcher_ = nullptr;
    PaintHost* host_ = nullptr;
    QPointer<ClickHost> clickHost_;
    FaceBytes faces_;
    PictureBytes background_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    bool enabled_ = false;
    bool mouseDownPending_ = false;
    bool mouseUpPending_ = false;
    bool clickPending_ = false;

private:
    void OnMouseDown();
    void OnMouseUp();
    void OnClick();
    void HandOff(int32_t action);
    bool handlesMouseUp_;
};

class clsPushButton : public ClassButton {
public:
    explicit clsPushButton(QObject* parent = nullptr) : ClassButton(true, parent) {}

    // The click host is the hidden owner window's.
    void SetControls(ClickCatcher* catcher, PaintHost* host);
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);

    void DoMouseDown() override;
    void DoMouseUp() override;
    void DoClick() override;

protected:
    bool visible_ = false;
};

class clsPushButtonText : public clsPushButton {
public:
    explicit clsPushButtonText(QObject* parent = nullptr) : clsPushButton(parent) {}

    void SetControls(ClickCatcher* catcher, QLabel* textLabel, PaintHost* host);
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension,
                     const std::string& text, int32_t textTopOffset);

    std::string TextContent() const;
    void SetTextContent(const std::string& text);
    // 0 left, 1 right, 2 centre.
    int32_t Alignment() const;
    void SetAlignment(int32_t value);
    // Offset of the text label from the button's left; the label keeps the face width.
    int32_t TextLeft() const { return textLeft_; }
    void SetTextLeft(int32_t value);
    // Moving hides the button at the old place and shows it at the new one.
    int32_t Top() const { return top_; }
    void SetTop(int32_t value);
    int32_t Left() const { return left_; }
    void SetLeft(int32_t value);

    void SetVisible(bool value) override;

protected:
    void BindText(QLabel* textLabel);
    void SetUpText(const char* traceName, int32_t top, int32_t left, const std::string& baseName,
                   const std::string& extension, const std::string& text, int32_t textTopOffset);
    void MoveTo(int32_t top, int32_t left);

    QLabel* text_ = nullptr;
    int32_t textLeft_ = 0;
    int32_t textTopOffset_ = 0;
};

// A skinned dialog: its surface paints the buttons and its click host dispatches them.
class DialogButtonHost {
public:
    virtual ~DialogButtonHost() = default;
    virtual PaintHost& ButtonSurface() = 0;
    virtual ClickHost& ButtonClickHost() = 0;
};

class clsPushButtonTextModal : public clsPushButtonText {
public:
    explicit clsPushButtonTextModal(QObject* parent = nullptr) : clsPushButtonText(parent) {}

    void SetControls(ClickCatcher* catcher, QLabel* textLabel, DialogButtonHost& dialog);
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension,
                     const std::string& text, int32_t textTopOffset);
};

// Radio and two-state buttons: a pressed state, no Visible, no mouse-up hand-off.
class PressableButton : public ClassButton {
public:
    void SetControls(ClickCatcher* catcher, PaintHost* host);
    void ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension);

    bool Pressed() const { return pressed_; }
    // Paints depressed or ready; raises nothing and does not look at Enabled.
    void SetPressed(bool value);

    void DoMouseDown() override;

protected:
    explicit PressableButton(QObject* parent) : ClassButton(false, parent) {}
    FaceState EnabledFace() const override { return pressed_ ? FaceState::Depressed : FaceState::Ready; }
    virtual const char* SetupTraceName() const = 0;
    bool pressed_ = false;
};

class clsPushButtonRadio : public PressableButton {
public:
    explicit clsPushButtonRadio(QObject* parent = nullptr) : PressableButton(parent) {}
    // Grey when disabled, else depressed when pressed, else ready.
    void Refresh();
    void DoClick() override;

protected:
    const char* SetupTraceName() const override { return "clsPushButtonRadio.ButtonSetup"; }
};

class clsPushButtonBiState : public PressableButton {
public:
    explicit clsPushButtonBiState(QObject* parent = nullptr) : PressableButton(parent) {}
    void DoClick() override;

protected:
    const char* SetupTraceName() const override { return "clsPushButtonBiState.ButtonSetup"; }
};
