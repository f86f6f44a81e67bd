#pragma once
// The frame's message boxes: plain text, OK button, modal for the application, titled as
// given (an empty title: the program's title, ProgramTitle), lying above the program's
// windows. Where no one can see a window (no application object, or the offscreen platform)
// the message goes to standard error instead, so an unattended run never waits on a box.

#include <functional>
#include <string>

class QWidget;

// `above`: the window the box belongs to and lies above, where the caller knows it better than
// the window that is active when the box shows (null: chosen as LieAboveProgramWindows says).
void ShowMessageBox(const std::string& title, const std::string& text, QWidget* above = nullptr);

// True where a window can be seen: an application object on a platform other than offscreen.
bool CanShowWindows();

// True where the boxes and questions show: where a window can be seen, or where a test asked
// for them with ShowBoxesWhereUnseen.
bool BoxesShow();
// For tests on the offscreen platform: the boxes and questions show there too, so that a test
// can answer them as a user would.
void ShowBoxesWhereUnseen(bool show);

// Makes a window about to be shown modally (a box, a question, a dialog) lie above the
// program's windows and take the keyboard: it stays above the window the program keeps on
// top while that is shown (the progress window, the splash), else above its parent's window,
// else above the window the user works in, until it is answered. `aboveOtherPrograms`: above
// the windows of other programs too.
void LieAboveProgramWindows(QWidget& window, bool aboveOtherPrograms = false);

// Replaces where messages go; returns the previous sink (empty: the default above).
using MessageSink = std::function<void(const std::string& title, const std::string& text)>;
MessageSink SetMessageSink(MessageSink sink);

// Asks a question with OK and Cancel; true for OK. Cancel, Esc and a close of the window are
// the same answer. Where no one can see a window the question goes to standard error and is
// answered Cancel, which leaves things as they are. `aboveOtherPrograms`: it also stays above
// the windows of other programs (a system-modal box of the old platform).
bool AskOkCancel(const std::string& title, const std::string& text, bool aboveOtherPrograms = false);

// Replaces who answers the questions; returns the previous one (empty: the default above).
using QuestionSink = std::function<bool(const std::string& title, const std::string& text)>;
QuestionSink SetQuestionSink(QuestionSink sink);

// Asks a question with Yes and No; true for Yes; a close of the window is No.
// Application-modal (a system-modal box of the old platform is the same here). It is answered
// by the question sink when one is set, and No where no one can see a window.
bool AskYesNo(const std::string& title, const std::string& text);
