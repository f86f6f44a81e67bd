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

bool CanShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

void ShowMessageBox(const std::string& title, const std::string& text)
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
    QString body = QString::fromStdString(text);
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), body, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}
