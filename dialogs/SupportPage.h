#pragma once
// The support web page that the fatal-error dialog and the about box link to, and the link
// label both show. The address is a setting of the build (VL_SUPPORT_PAGE); opening it is
// handed to the desktop's browser and its outcome is not checked.

#include <QLabel>
#include <functional>
#include <string>

class QUrl;

std::string SupportPageAddress();

// Opens the support page in the user's browser (through the opener, when one is set).
void OpenSupportPage();

// Replaces what opens the page (tests count the openings); returns the previous opener
// (empty: the desktop's default handler).
using SupportPageOpener = std::function<void(const QUrl&)>;
SupportPageOpener SetSupportPageOpener(SupportPageOpener opener);

// A one-line link: plain text in the link colour RGB(128, 128, 255), Arial 9.75 pt bold
// underlined, a pointing hand over it; a click (press and release inside) raises Clicked.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

Q_SIGNALS:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
