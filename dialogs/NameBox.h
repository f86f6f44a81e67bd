#pragma once
// The name boxes of the dialogs that ask for a name (album names, caption-format names):
// a name has at most 128 characters. Typing or pasting past that puts back the text the box
// last held within the limit, with a beep and a tip under the box that says the limit.
// Changes the dialog makes itself while it fills the box (Fill) are not checked.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLineEdit;

inline constexpr int kNameLengthLimit = 128;

class NameBox : public QObject {
public:
    // traceName: the traced change handler ("frmAlbumName.TxtAlbumName_Change").
    NameBox(QLineEdit* box, std::string traceName);

    // Writes the text into the box unchecked; it becomes the last accepted text.
    void Fill(const QString& text);
    const QString& LastAccepted() const { return lastAccepted_; }
    // The tip shown when a change is refused.
    static QString LimitText();
    QLineEdit* Box() const { return box_; }

private:
    void Changed();
    QLineEdit* box_;
    std::string traceName_;
    QString lastAccepted_;
    bool settingUp_ = false;
};

// The beep of a refused character; tests replace it. Returns the previous sink (empty: the
// system's beep).
using DialogBeepSink = std::function<void()>;
DialogBeepSink SetDialogBeepSink(DialogBeepSink sink);
void DialogBeep();
