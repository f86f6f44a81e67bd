#include "frame/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/modCommon.h"

namespace {

// The help window: Back, Forward, Contents and Close over a text browser. It follows the
// links between the pages itself and hands other addresses (web pages) to the desktop.
class HelpForm : public QWidget {
public:
    HelpForm()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Velmora Help"));
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(true);
        browser_->setOpenExternalLinks(true);
        auto* back = new QPushButton(QStringLiteral("Back"), this);
        auto* forward = new QPushButton(QStringLiteral("Forward"), this);
        auto* contents = new QPushButton(QStringLiteral("Contents"), this);
        auto* close = new QPushButton(QStringLiteral("Close"), this);
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        connect(contents, &QPushButton::clicked, this, [this] { Show(HelpFile()); });
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            const QString name = QStringLiteral("Velmora Help");
            const QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() || title == name ? name : title + QStringLiteral(" - ") + name);
        });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);

        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {back, forward, contents})
            buttons->addWidget(b);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
        resize(640, 560);
    }

    QTextBrowser* Browser() const { return browser_; }

    void Show(const std::string& path)
    {
        const QFileInfo page(QString::fromStdString(path));
        browser_->setSearchPaths({page.absolutePath()});
        browser_->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    }

    // While a modal window is up, a window outside it takes no input: the help window then
    // becomes a window of that one, and a window of its own again when that one hides.
    void FollowModalWindow()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == this || modal == parentWidget())
            return;
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        const QRect place = geometry();
        const bool placed = isVisible();
        setParent(modal, Qt::Window);
        if (placed)
            setGeometry(place);
        if (modal)
            modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            watched->removeEventFilter(this);
            const QRect place = geometry();
            const bool shown = isVisible();
            setParent(nullptr, Qt::Window);
            if (shown) {
                setGeometry(place);
                show();
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QTextBrowser* browser_ = nullptr;
};

QPointer<HelpForm>& Form()
{
    static QPointer<HelpForm> form;
    return form;
}

}  // namespace

void ShowInHelpWindow(const std::string& path)
{
    if (!Form()) {
        Form() = new HelpForm;
        // A new window stands in the middle of the screen, whole.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            Form()->move(screen->availableGeometry().center() - Form()->rect().center());
    }
    HelpForm* form = Form();
    form->FollowModalWindow();
    form->Show(path);
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

void OpenHelpPageFile(const std::string& path)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        ShowInHelpWindow(path);
        return;
    }
    // The launcher may wait for the browser it starts: it is not ended with this program (the
    // process object is let go only when it finishes), and only its failure is looked at.
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({QUrl::fromLocalFile(QString::fromStdString(path)).toString()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, path](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            ShowInHelpWindow(path);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        ShowInHelpWindow(path);
        process->deleteLater();
    });
    process->start();
}

QWidget* HelpWindow()
{
    return Form();
}

QTextBrowser* HelpBrowser()
{
    return Form() ? Form()->Browser() : nullptr;
}
