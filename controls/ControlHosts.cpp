/*
 * Gives controls one shared record of registered hosts, with fallbacks for a click host and a
 * screen position when nothing is registered.
 */
#include "controls/ControlHosts.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "controls/ClickHost.h"
#include "output/WindowServices.h"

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
    // The pointer turns null when the application object deletes the host, so a later call makes a
    // new one.
    if (!programWide)
        programWide = new ClickHost(QCoreApplication::instance());
    return *programWide;
}

QPoint ToolWindowTopLeft()
{
    const QRect frame = GetToolWindow().frameGeometry();
    if (!frame.isNull())
        return frame.topLeft();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().topLeft();
    return {0, 0};
}
