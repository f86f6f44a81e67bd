#include "mainwindow/frmImage.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>

#include "controls/ControlHosts.h"
#include "controls/clsPopupMenu.h"
#include "frame/modCallStack.h"
#include "output/WindowServices.h"

namespace {

std::unique_ptr<frmImage>& Instance()
{
    static std::unique_ptr<frmImage> window;
    return window;
}

} // namespace

frmImage::frmImage()
{
    TimerPbu().setTimerType(Qt::PreciseTimer);
    TimerPbu().setInterval(10);
    TimerPbu().setSingleShot(false);
    TimerPbu().stop();
    GetControlHosts().ownerClickHost = &host_;
}

frmImage::~frmImage()
{
    if (GetControlHosts().ownerClickHost == &host_)
        GetControlHosts().ownerClickHost = nullptr;
}

void frmImage::Form_Resize(bool minimized)
{
    Traced("frmImage.Form_Resize", [&] {
        if (minimized) {
            Minimized = true;
            GetToolWindow().hide();
            GetPictureWindow().hide();
        } else if (Minimized) {
            Minimized = false;
            GetToolWindow().show();
            GetPictureWindow().show();
        }
    });
}

void frmImage::Form_Activate()
{
    // A modal box or dialog keeps the front while it is up.
    if (InStartUp || QApplication::activeModalWidget())
        return;
    try {
        if (!Minimized) {
            GetToolWindow().show();
            GetPictureWindow().show();
            // A menu being shown may be what made the program active: it stays in front of
            // the windows brought forward.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && qobject_cast<frmPopupMenu*>(window))
                    window->raise();
        }
    } catch (...) {
        // An activation that fails changes nothing worth a report.
    }
}

void frmImage::Minimize()
{
    Form_Resize(true);
}

frmImage* OwnerWindow()
{
    return Instance().get();
}

void LoadOwnerWindow()
{
    if (!Instance()) {
        Instance() = std::make_unique<frmImage>();
        // The program becoming active is the owner window's activation; the connection ends
        // with the window.
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &Instance()->Host(),
                         [](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive && OwnerWindow())
                                 OwnerWindow()->Form_Activate();
                         });
    }
}

void UnloadOwnerWindow()
{
    Instance().reset();
}
