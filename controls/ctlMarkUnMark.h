#pragma once
// The mark strip: four picture buttons in one column that select everything, nothing,
// only the pictures or only the captions of the page on the canvas. It is the paint host
// of its buttons; their click host is the owner window's.

#include <array>
#include <memory>

#include "controls/PaintHost.h"

class ClickCatcher;
class clsPushButton;

class ctlMarkUnMark : public PaintHost {
public:
    explicit ctlMarkUnMark(QWidget* parent = nullptr);
    ~ctlMarkUnMark() override;

    // Once, while the hosting panel loads: the buttons stacked from the top without gaps,
    // the control sized to them.
    void PseudoFormLoad();
    // Sets all four buttons, even to the value they have.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    enum Button { All, None, Pictures, Captions };
    clsPushButton& PushButton(Button b) const { return *buttons_[size_t(b)]; }
    ClickCatcher* Catcher(Button b) const { return catchers_[size_t(b)]; }

private:
    std::array<ClickCatcher*, 4> catchers_{};
    std::array<std::unique_ptr<clsPushButton>, 4> buttons_;
    bool enabled_ = false;
};
