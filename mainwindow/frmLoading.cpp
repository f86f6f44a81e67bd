#include "mainwindow/frmLoading.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <memory>

#include "controls/StoredPictures.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "output/modUtilities.h"

namespace {

constexpr qint64 kFrameMilliseconds = 16;

std::unique_ptr<frmLoading>& Instance()
{
    static std::unique_ptr<frmLoading> splash;
    return splash;
}

QLabel* MakeLabel(QWidget* parent, double points)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

frmLoading::frmLoading() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    picture_ = StoredPicture("Splash");
    // The window takes the size of its picture.
    setFixedSize(picture_.isNull() ? QSize(400, 374) : picture_.size());
    setWindowTitle(QStringLiteral("Velmora"));
    lblLoading = MakeLabel(this, 14.25);
    lblLoading->setText(QStringLiteral("Now Loading..."));
    lblLoading->setGeometry(24, 19, 136, 22);
    lblProgress = MakeLabel(this, 14.25);
    lblProgress->setGeometry(lblLoading->x() + lblLoading->width(), lblLoading->y(),
                             width() - (lblLoading->x() + lblLoading->width()) - 22, lblLoading->height());
    lblVersion = MakeLabel(this, 9.75);
    lblVersion->setGeometry(62, 305, 64, 16);
    lblVersion->setText(QString::fromStdString(gVersionText));
    lblVersion->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmLoading::SetProgressMsg(const std::string& message)
{
    DebugLog(message);
    lblProgress->setText(QString::fromStdString(message));
    // Start-up runs no window events between its steps, so the line is drawn at once; but not
    // within a frame of the last drawing: no screen could show a line replaced that soon, and
    // drawing it would wait for the display server to finish the last drawing (a new window's
    // first costs the server several milliseconds). The latest line is drawn by the next
    // message that is, or by the next window events.
    if (!drawn_.isValid() || drawn_.elapsed() >= kFrameMilliseconds)
        lblProgress->repaint();
}

void frmLoading::paintEvent(QPaintEvent*)
{
    drawn_.start();
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, picture_);
}

void SplashMessage(const std::string& message)
{
    if (!Instance())
        Instance() = std::make_unique<frmLoading>();
    Instance()->SetProgressMsg(message);
}

frmLoading* Splash()
{
    return Instance().get();
}

void ShowSplash()
{
    if (!Instance())
        Instance() = std::make_unique<frmLoading>();
    Instance()->show();
    Instance()->raise();
}

void UnloadSplash()
{
    Instance().reset();
}
