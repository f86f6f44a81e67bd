#include "frame/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "frame/modCommon.h"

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

bool& ShownWhereUnseen()
{
    static bool shown = false;
    return shown;
}

// Room a window manager's title bar takes besides the title: its buttons, icon and margins.
constexpr int kTitleBarExtra = 120;

// The width a box needs for the window manager to show its whole title.
int TitleWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtra;
}

// A window manager shortens a title wider than its window: the box is made wide enough for
// its whole title, whatever its text.
void FitTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// A plain-text box, modal for the application, lying above `owner` where the caller names one
// (see LieAboveProgramWindows); the button pressed (a close of the window presses Cancel or No
// where there is one).
int ShowBox(const std::string& title, const std::string& text, QMessageBox::StandardButtons buttons,
            QWidget* owner = nullptr, bool aboveOtherPrograms = false)
{
    QString body = QString::fromStdString(text);
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A window manager shows the title in the window's title bar: a box never goes untitled.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title.empty() ? ProgramTitle() : title), body,
                    buttons, owner);
    box.setTextFormat(Qt::PlainText);
    FitTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    LieAboveProgramWindows(box, aboveOtherPrograms);
    return box.exec();
}

} // namespace

bool CanShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool BoxesShow()
{
    return CanShowWindows() || (ShownWhereUnseen() && qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void ShowBoxesWhereUnseen(bool show)
{
    ShownWhereUnseen() = show;
}

void LieAboveProgramWindows(QWidget& window, bool aboveOtherPrograms)
{
    // A window the program keeps on top (or a splash) lies in a layer of the window manager's
    // above the ordinary windows: a window that must lie above it goes into that layer too,
    // as its transient, which the window manager keeps above it.
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() &&
            (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || w->windowType() == Qt::SplashScreen))
            owner = w;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, aboveOtherPrograms || owner);
    if (!owner && window.parentWidget())
        owner = window.parentWidget()->window();
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner == &window)
        owner = nullptr;
    // The window's own platform window, made now so that it can be told whom it belongs to.
    // Not through winId(): that marks the window native, and a native window with a parent
    // (a box over the picture window) makes every other child of that parent a native window
    // too, whose see-through parts then show black.
    if (!window.windowHandle())
        window.createWinId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (!CanShowWindows())
        return;
    // Once shown: on top of the stack and holding the keyboard, even where no window manager
    // stacks or focuses windows.
    QTimer::singleShot(0, &window, [&window] {
        if (window.isVisible()) {
            window.raise();
            window.activateWindow();
        }
    });
}

void ShowMessageBox(const std::string& title, const std::string& text, QWidget* above)
{
    if (const MessageSink& sink = Sink()) {
        sink(title, text);
        return;
    }
    if (!BoxesShow()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }
    ShowBox(title, text, QMessageBox::Ok, above);
}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

bool AskOkCancel(const std::string& title, const std::string& text, bool aboveOtherPrograms)
{
    if (const QuestionSink& sink = Questions())
        return sink(title, text);
    if (!BoxesShow()) {
        std::fprintf(stderr, "%s: %s [Cancel]\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return false;
    }
    return ShowBox(title, text, QMessageBox::Ok | QMessageBox::Cancel, nullptr, aboveOtherPrograms) == QMessageBox::Ok;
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
    if (!BoxesShow()) {
        std::fprintf(stderr, "%s: %s [No]\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return false;
    }
    return ShowBox(title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
