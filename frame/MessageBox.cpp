#include "frame/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}

QuestionSink& Questions()
{
    static QuestionSink sink;
    return sink;
}

// A plain-text box, modal for the application; the button pressed.
int ShowBox(const std::string& title, const std::string& text, QMessageBox::StandardButtons buttons,
            QWidget* owner = nullptr)
{
    QString body = QString::fromStdString(text);
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), body, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

} // namespace

bool CanShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

void ShowMessageBox(const std::string& title, const std::string& text)
{
    ShowMessageBoxAbove(nullptr, title, text);
}

void ShowMessageBoxAbove(QWidget* owner, const std::string& title, const std::string& text)
{
    if (const MessageSink& sink = Sink()) {
        sink(title, text);
        return;
    }
    if (!CanShowWindows()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }
    ShowBox(title, text, QMessageBox::Ok, owner);
}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

bool AskOkCancel(const std::string& title, const std::string& text)
{
    if (const QuestionSink& sink = Questions())
        return sink(title, text);
    if (!CanShowWindows()) {
        std::fprintf(stderr, "%s: %s [Cancel]\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return false;
    }
    return ShowBox(title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QuestionSink SetQuestionSink(QuestionSink sink)
{
    QuestionSink previous = std::move(Questions());
    Questions() = std::move(sink);
    return previous;
}

bool AskYesNo(const std::string& title, const std::string& text)
{
    if (const QuestionSink& sink = Questions())
        return sink(title, text);
    if (!CanShowWindows()) {
        std::fprintf(stderr, "%s: %s [No]\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return false;
    }
    return ShowBox(title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
