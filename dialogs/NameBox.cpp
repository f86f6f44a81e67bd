/*
 * Holds a name box to its length limit by undoing a change after it has happened. Each accepted
 * text is remembered, and a text that is too long is replaced by the remembered one, with a beep
 * and a tip.
 */
#include "dialogs/NameBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include "frame/modCallStack.h"

namespace {

DialogBeepSink& BeepSink()
{
    static DialogBeepSink sink;
    return sink;
}

// Counts code points, not QString's 16-bit units: an emoji stored as a surrogate pair has size 2
// but counts as 1 here.
int CharacterCount(const QString& text)
{
    return int(text.toUcs4().size());
}

}  // namespace

DialogBeepSink SetDialogBeepSink(DialogBeepSink sink)
{
    DialogBeepSink previous = std::move(BeepSink());
    BeepSink() = std::move(sink);
    return previous;
}

void DialogBeep()
{
    if (BeepSink())
        BeepSink()();
    else
        QApplication::beep();
}

QString NameBox::LimitText()
{
    return QString("A name has at most %1 characters.").arg(kNameLengthLimit);
}

NameBox::NameBox(QLineEdit* box, std::string traceName)
    : QObject(box), box_(box), traceName_(std::move(traceName)), lastAccepted_(box->text())
{
    connect(box_, &QLineEdit::textChanged, this, &NameBox::Changed);
}

void NameBox::Fill(const QString& text)
{
    settingUp_ = true;
    lastAccepted_ = text;
    box_->setText(text);
    settingUp_ = false;
}

void NameBox::Changed()
{
    if (settingUp_)
        return;
    Traced(traceName_.c_str(), [&] {
        if (CharacterCount(box_->text()) > kNameLengthLimit) {
            // setText emits textChanged at once, which would call Changed again from inside
            // itself; the flag makes that inner call return.
            settingUp_ = true;
            box_->setText(lastAccepted_);
            settingUp_ = false;
            DialogBeep();
            // A beep alone goes unheard on many desktops: the box says why it took nothing.
            QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())), LimitText(), box_);
        } else {
            lastAccepted_ = box_->text();
        }
    });
}
