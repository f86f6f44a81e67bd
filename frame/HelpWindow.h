#pragma once
// The help pages on screen. The desktop's launcher ("xdg-open" on the PATH) opens a page in
// the user's browser where one works; where there is none, or it reports that it failed, the
// program's own help window shows the page: a text browser over the same folder of pages,
// whose links and pictures work as in a browser. Either way the user sees the page.

#include <string>

class QTextBrowser;
class QWidget;

// Shows the help page of that path (an existing file). Returns at once: a launcher that
// fails later hands the page to the help window then.
void OpenHelpPageFile(const std::string& path);

// Shows the page in the program's own help window, made on first use and brought forward.
void ShowInHelpWindow(const std::string& path);

// The help window and its text browser once made; null before (and after it was closed).
QWidget* HelpWindow();
QTextBrowser* HelpBrowser();
