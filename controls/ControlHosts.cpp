#include "controls/ControlHosts.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "controls/ClickHost.h"

ControlHosts& GetControlHosts()
{
    static ControlHosts hosts;
    return hosts;
}

ClickHost& OwnerClickHost()
{
    if (ClickHost* host = GetControlHosts().ownerClickHost)
        return *host;
    // Owned by the application object, so it goes with it.
    static QPointer<ClickHost> programWide;
    if (!programWide)
        programWide = new ClickHost(QCoreApplication::instance());
    return *programWide;
}

QPoint ToolWindowTopLeft()
{
    if (GetControlHosts().toolWindowTopLeft)
        return GetControlHosts().toolWindowTopLeft();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().topLeft();
    return {0, 0};
}
