#pragma once
// The frame's message boxes: plain text, OK button, modal for the application. Where no
// one can see a window (no application object, or the offscreen platform) the message goes
// to standard error instead, so an unattended run never waits on a box.

#include <functional>
#include <string>

class QWidget;

void ShowMessageBox(const std::string& title, const std::string& text);
// The same box, owned by the window, so that it lies above it (null: no owner).
void ShowMessageBoxAbove(QWidget* owner, const std::string& title, const std::string& text);

// True where a window can be seen: an application object on a platform other than offscreen.
bool CanShowWindows();

// Replaces where messages go; returns the previous sink (empty: the default above).
using MessageSink = std::function<void(const std::string& title, const std::string& text)>;
MessageSink SetMessageSink(MessageSink sink);

// Asks a question with OK and Cancel; true for OK. Where no one can see a window the question
// goes to standard error and is answered Cancel, which leaves things as they are.
bool AskOkCancel(const std::string& title, const std::string& text);

// Replaces who answers the questions; returns the previous one (empty: the default above).
using QuestionSink = std::function<bool(const std::string& title, const std::string& text)>;
QuestionSink SetQuestionSink(QuestionSink sink);

// Asks a question with Yes and No; true for Yes. Application-modal (a system-modal box of
// the old platform is the same here). It is answered by the question sink when one is set,
// and No where no one can see a window.
bool AskYesNo(const std::string& title, const std::string& text);
