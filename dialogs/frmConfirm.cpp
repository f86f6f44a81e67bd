/*
 * Puts one question to the user and reduces the outcome to yes or no. Each question is described
 * in a Question record and goes to Confirm, which tries the question sink first, answers no if
 * boxes cannot show, and only then builds a window. Ask fits that window to the record before
 * showing it. The buttons are found by position, the confirming one first, so the constructor must
 * add them in that order.
 */
#include "dialogs/frmConfirm.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>

#include "controls/ClickCatcher.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"

namespace {

// The question sink set for the frame's questions, if any.
QuestionSink CurrentQuestionSink()
{
    // Reads the sink by swapping in an empty one; without the second call the next question would
    // find no sink.
    QuestionSink sink = SetQuestionSink({});
    SetQuestionSink(sink);
    return sink;
}

// Left 6 and width 208 centre the prompts in a window 220 pixels wide.
constexpr int32_t kPromptLeft = 6;
constexpr int32_t kPromptWidth = 208;
// The name is measured alone against the prompt's width less the room its quotes need.
constexpr int32_t kNameWidth = kPromptWidth - 6;

QLabel* PromptLabel(QLabel* label)
{
    // Dark text, like the other dialogs' prompts: the dialog backgrounds are light.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Stays hidden until Ask has given the label its text and place.
    label->hide();
    return label;
}

} // namespace

frmConfirm::frmConfirm() : SkinnedDialog(Sense::Cancelled)
{
    Traced("frmConfirm.Form_Load", [&] {
        LoadBackground("Dialog220x160.jpg");
        prompt1_ = PromptLabel(AddLabel("", kPromptLeft, 0, kPromptWidth, 1));
        AddOKCancel(61, 17);
        prompt2_ = PromptLabel(AddLabel("", kPromptLeft, 0, kPromptWidth, 1));
        setFont(prompt1_->font());
        setWindowTitle("Velmora");
        CenterOnScreen();
    });
}

std::string frmConfirm::FittedAlbumName(const std::string& name, const QFont& font)
{
    const QFontMetrics metrics(font);
    QString fitted = QString::fromStdString(name);
    // Each pass cuts, then adds three dots. "Our Summer Holiday" becomes "Our Summer...", then
    // "Our...", the old dots going with the last word. Without a space the four characters cut are
    // the three dots and one letter, so "Our..." becomes "Ou...".
    while (metrics.horizontalAdvance(fitted) > kNameWidth) {
        const qsizetype space = fitted.lastIndexOf(' ');
        if (space >= 0)
            fitted.truncate(space);
        else
            fitted.chop(std::min<qsizetype>(4, fitted.size()));
        fitted += "...";
    }
    return fitted.toStdString();
}

bool frmConfirm::Ask(const Question& q)
{
    prompt1_->setGeometry(kPromptLeft, q.prompt1Top, kPromptWidth, q.prompt1Height);
    prompt1_->setText(PlainLabelText(q.prompt1));
    prompt1_->show();
    // Replaces the constructor's top of 61, because the prompts above the buttons differ in
    // height.
    for (clsPushButtonTextModal* button : {&pbutOK(), &pbutCancel()})
        button->SetTop(q.buttonsTop);
    pbutOK().SetTextContent(q.okCaption);
    pbutCancel().SetTextContent(q.cancelCaption);
    if (q.prompt2.empty()) {
        prompt2_->hide();
    } else {
        prompt2_->setGeometry(kPromptLeft, q.prompt2Top, kPromptWidth, q.prompt2Height);
        prompt2_->setText(PlainLabelText(q.prompt2));
        prompt2_->show();
    }
    // Cleared before showing, so the first activation moves the pointer and later ones leave it
    // alone.
    pointerPlaced_ = false;
    return ShowModal();
}

bool frmConfirm::Confirm(const Question& question)
{
    return Traced(question.method, [&] {
        // The sink comes before BoxesShow, so it also answers where no window can appear. It gets
        // both prompts as one text with a blank line between them.
        if (const QuestionSink sink = CurrentQuestionSink())
            return sink("Velmora", question.prompt2.empty() ? question.prompt1
                                                            : question.prompt1 + "\r\n\r\n" + question.prompt2);
        if (!BoxesShow())
            return false;
        // A local window: leaving the function destroys it, so nothing carries over to the next
        // question.
        frmConfirm form;
        return form.Ask(question);
    });
}

// When the window comes up active, the pointer rests on the middle of the confirming button,
// so a click without moving the mouse confirms.
bool frmConfirm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !pointerPlaced_) {
        pointerPlaced_ = true;
        const clsPushButtonTextModal& ok = pbutOK();
        QCursor::setPos(mapToGlobal(QPoint(ok.Left() + ok.Width() / 2, ok.Top() + ok.Height() / 2)));
    }
    return SkinnedDialog::event(e);
}

bool frmConfirm::ConfirmDeleteAlbum(const std::string& albumName)
{
    // The name is fitted in the prompt's font, which the window takes at its load.
    const QFont promptFont("Arial", 9);
    // Prompt 1 spans 17 to 63, the buttons start at 68 and the note at 98.
    return Confirm({"frmConfirm.ConfirmDeleteAlbum", 17, 46,
                    "Are you sure you want to\r\ndelete the entire album called:\r\n'" +
                        FittedAlbumName(albumName, promptFont) + "'?",
                    68, "Delete It!", "Cancel", 98, 46,
                    "Note: you can use the\r\nVelmora Utilities program\r\nto rescue a deleted album."});
}

bool frmConfirm::ConfirmDeletePage()
{
    // The prompt ends at 43 + 48 = 91, above the buttons at 98. The zeros have no effect, since an
    // empty second text keeps prompt 2 hidden.
    return Confirm({"frmConfirm.ConfirmDeletePage", 43, 48,
                    "There's no way to recover a\r\ndeleted page. Make sure you\r\nreally want to delete this one.", 98,
                    "Delete It!", "Cancel", 0, 0, ""});
}

bool frmConfirm::ConfirmDeleteFormat()
{
    return Confirm({"frmConfirm.ConfirmDeleteFormat", 43, 48,
                    "There's no way to recover a\r\ndeleted Caption Format. Make sure\r\nyou really want to delete this one.",
                    98, "Delete It!", "Cancel", 0, 0, ""});
}

bool frmConfirm::ConfirmMultiDelete()
{
    return Confirm({"frmConfirm.ConfirmMultiDelete", 43, 48,
                    "There's no way to recover a group\r\nof deleted items. Be sure you\r\nreally want to delete all of these.",
                    98, "Delete 'em!", "Cancel", 0, 0, ""});
}

bool frmConfirm::ConfirmMoveItems(int32_t pageNumber)
{
    return Confirm({"frmConfirm.ConfirmMoveItems", 46, 32,
                    "Move selected objects\r\nto page " + std::to_string(pageNumber) + "?", 87, "Move 'em!", "Cancel",
                    0, 0, ""});
}

bool frmConfirm::ConfirmShowTutorial()
{
    // Prompt 1 ends at 60, above the buttons at 68, and the note runs from 98 to 146.
    return Confirm({"frmConfirm.ConfirmShowTutorial", 12, 48,
                    "Would you like to see a tutorial\r\nwhich will show you how to make\r\nyour first album page, step by step?",
                    68, "Yes, please!", "No, thanks", 98, 48,
                    "You can always see it later by\r\npressing the <F1> key, then reading\r\nthe Introduction in the Help file."});
}
