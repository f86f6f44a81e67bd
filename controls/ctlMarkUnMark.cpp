/*
 * Builds a column of buttons from a table that pairs each face name with the ControlHosts member
 * its click runs. The constructor makes only the catchers; PseudoFormLoad makes the buttons, so
 * SetEnabled and PushButton must come after it.
 */
#include "controls/ctlMarkUnMark.h"

#include "controls/ClickCatcher.h"
#include "controls/ControlHosts.h"
#include "controls/clsPushButton.h"
#include "frame/modCallStack.h"

namespace {

// The table's order must match the Button enum, which indexes the same arrays.
struct MarkButton {
    const char* face;
    std::function<void()> ControlHosts::*command;
};

// In the order the buttons stand, top to bottom.
const MarkButton kMarkButtons[] = {
    {"MarkEverything", &ControlHosts::pageSelectAll},
    {"MarkNothing", &ControlHosts::pageUnSelectAll},
    {"MarkPictures", &ControlHosts::pageSelectPictures},
    {"MarkCaptions", &ControlHosts::pageSelectCaptions},
};

} // namespace

ctlMarkUnMark::ctlMarkUnMark(QWidget* parent) : PaintHost(parent)
{
    for (ClickCatcher*& c : catchers_)
        c = new ClickCatcher(this);
}

ctlMarkUnMark::~ctlMarkUnMark() = default;

void ctlMarkUnMark::PseudoFormLoad()
{
    Traced("ctlMarkUnMark.PseudoFormLoad", [&] {
        int top = 0;
        for (size_t i = 0; i < buttons_.size(); ++i) {
            buttons_[i] = std::make_unique<clsPushButton>();
            catchers_[i]->setObjectName(kMarkButtons[i].face);
            buttons_[i]->SetControls(catchers_[i], this);
            buttons_[i]->ButtonSetup(top, 0, kMarkButtons[i].face, "png");
            const auto command = kMarkButtons[i].command;
            QObject::connect(buttons_[i].get(), &ClassButton::Click, this, [command] {
                // The command is looked up at each click, so one assigned after loading still
                // runs, and an empty one does nothing.
                if (const auto& call = GetControlHosts().*command)
                    call();
            });
            // Read after ButtonSetup, which sets the catcher's geometry.
            top += catchers_[i]->height();
        }
        resize(catchers_[0]->width(), top);
    });
}

void ctlMarkUnMark::SetEnabled(bool value)
{
    enabled_ = value;
    for (auto& b : buttons_)
        b->SetEnabled(value);
}
