#pragma once
// A static program picture in a window of its own that reports clicks and mouse presses:
// the panels' title bars (pressing one drags the tool window) and the tool window's tabs.

#include <QWidget>
#include <cstdint>
#include <string>

#include "controls/FaceBytes.h"

class ClickCatcher;

class ctlVLImage : public QWidget {
    Q_OBJECT
public:
    explicit ctlVLImage(QWidget* parent = nullptr);

    // Top before left; fileName with its extension ("AlbumTitlebar.png").
    void CtlSetup(int32_t top, int32_t left, const std::string& fileName);
    // Disabled, the picture stays and the control raises nothing.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    ClickCatcher* Catcher() const { return catcher_; }

Q_SIGNALS:
    void Click();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClickCatcher* catcher_;
    PictureBytes picture_;
    bool setUp_ = false;
    bool enabled_ = false;
};
