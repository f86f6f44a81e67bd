/*
 * Shows the message, count and Cancel button of a long operation, and adapts the window to the
 * interface that other code calls. StartOperation resets what the last operation left and blocks
 * the tool and picture windows; EndOperation reverses that. ProgressWindowCalls builds the form
 * when a call needs it and keeps an early message until then. Cancel only raises gCancelRequested,
 * which the running work has to check for itself.
 */
#include "dialogs/frmProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "controls/ClickCatcher.h"
#include "controls/StoredPictures.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"
#include "platform/Rounding.h"

namespace {

void EnableWindows(bool enabled)
{
    // The progress window also works at start-up, before the others are loaded.
    if (ToolWindowInterface* tools = RegisteredWindow<ToolWindowInterface>())
        tools->setEnabled(enabled);
    if (PictureWindowInterface* picture = RegisteredWindow<PictureWindowInterface>())
        picture->setEnabled(enabled);
}

} // namespace

frmProgress::frmProgress() : SkinnedDialog(Sense::NoKeys)
{
    Traced("frmProgress.Form_Load", [&] {
        setModal(false);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        // The window goes when its operation ends, not before.
        IgnoreCloseRequests();
        setWindowTitle("Operation in Progress");
        SetBackground(StoredPicture("Progress"));
        CenterOnScreen();
        label_ = AddLabel("", 13, 36, 270, 196);
        QFont font("Arial");
        font.setPointSizeF(14.25);
        label_->setFont(font);
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The count and its bar lie in the lower part of the window, under the message's lines.
        count_ = AddLabel("", 13, 170, 270, 22);
        count_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QFont countFont("Arial");
        countFont.setPointSizeF(11);
        count_->setFont(countFont);
        count_->hide();
        bar_ = new QProgressBar(this);
        bar_->setGeometry(33, 196, 230, 16);
        bar_->setTextVisible(false);
        bar_->hide();
        const auto left = static_cast<int32_t>(RoundHalfEven((width() - 88) / 2.0));
        connect(&AddButton(250, left, "Cancel"), &ClassButton::Click, this, &frmProgress::pbutCancel_Click);
        // Hidden until AllowCancel, as not every operation can be stopped.
        Button(0).SetVisible(false);
    });
}

// Call AllowCancel and SetCount after this, since it hides the button, the count and the bar. The
// cancel flag is cleared after the delay, so a request left from earlier does not stop the new
// operation.
void frmProgress::StartOperation()
{
    EnableWindows(false);
    Delay(20);
    gCancelRequested = false;
    SetMessage("");
    count_->hide();
    bar_->hide();
    Button(0).SetVisible(false);
    MakeTopmost(this);
    show();
}

void frmProgress::EndOperation()
{
    Delay(20);
    hide();
    EnableWindows(true);
}

void frmProgress::SetMessage(const std::string& text)
{
    // The text is kept as given, apart from the label's converted form, so GetMessage returns
    // exactly what a nested routine must put back.
    message_ = text;
    label_->setText(PlainLabelText(text));
    // Paints at once, because update would wait for an event loop the working code may not reach
    // for a long time.
    repaint();
}

void frmProgress::SetCount(int32_t done, int32_t total)
{
    count_->setText(QString::number(done) + QLatin1String(" of ") + QString::number(total));
    // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 counts as 1
    // here. With 12 of 10 the label shows the numbers as given while the bar stops at 10.
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(std::clamp(done, 0, std::max(total, 1)));
    count_->show();
    bar_->show();
    repaint();
}

void frmProgress::AllowCancel()
{
    Button(0).SetVisible(true);
}

bool frmProgress::CancelShown() const
{
    return Button(0).Visible();
}

void frmProgress::pbutCancel_Click()
{
    gCancelRequested = true;
}

namespace {

// The window as the page output and the commands see it; it is built when an operation first
// shows it. Until then the message the work sets is kept here (a page shown at start-up saves
// and puts back the message of an operation that never showed).
class ProgressWindowCalls final : public ProgressInterface {
public:
    void startOperation() override { Window().StartOperation(); }
    void setMessage(const std::string& text) override
    {
        if (ProgressForm::Loaded())
            ProgressForm::Get().SetMessage(text);
        else
            unbuiltMessage_ = text;
    }
    std::string getMessage() override
    {
        return ProgressForm::Loaded() ? ProgressForm::Get().GetMessage() : unbuiltMessage_;
    }
    void allowCancel() override { Window().AllowCancel(); }
    void setCount(int32_t done, int32_t total) override { Window().SetCount(done, total); }
    void endOperation() override { Window().EndOperation(); }
    // Does not go through Window, as building the form just to hide it would be pointless.
    void hide() override
    {
        if (ProgressForm::Loaded())
            ProgressForm::Get().hide();
    }
    bool visible() override { return ProgressForm::Loaded() && ProgressForm::Get().isVisible(); }

private:
    frmProgress& Window()
    {
        // Must be read before Get, which builds the form if there is none.
        const bool built = ProgressForm::Loaded();
        frmProgress& window = ProgressForm::Get();
        // Hands the early message to the new form and empties the store, so it is shown once.
        if (!built && !unbuiltMessage_.empty())
            window.SetMessage(std::exchange(unbuiltMessage_, std::string()));
        return window;
    }

    std::string unbuiltMessage_;
};

}  // namespace

// Only registers the calls; the form itself is built when first needed.
void RegisterProgressWindow()
{
    // Static because the registry is given its address and uses it after this function returns.
    static ProgressWindowCalls calls;
    RegisterWindow<ProgressInterface>(&calls);
    FrameServices& frame = GetFrameServices();
    // Loaded is tested first so that asking about visibility never builds the window.
    frame.progressVisible = [] { return ProgressForm::Loaded() && ProgressForm::Get().isVisible(); };
    frame.hideProgress = [] {
        if (ProgressForm::Loaded())
            ProgressForm::Get().hide();
    };
}
