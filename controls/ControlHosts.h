#pragma once
// What the controls need of windows above them, registered by those windows when they
// load. Until a window registers, the least sound behaviour named with each member holds.

#include <QPoint>
#include <functional>

class ClickHost;

struct ControlHosts {
    // The hidden owner window's click host, which serves every windowless button painted
    // on a panel. Unset: one program-wide host.
    ClickHost* ownerClickHost = nullptr;
    // The picture window's selection of the page on the canvas. Unset: nothing happens.
    std::function<void()> pageSelectAll;
    std::function<void()> pageUnSelectAll;
    std::function<void()> pageSelectPictures;
    std::function<void()> pageSelectCaptions;
};

ControlHosts& GetControlHosts();

// The registered owner window's click host, or the program-wide one.
ClickHost& OwnerClickHost();

// The tool window's top-left corner on the screen in pixels (the registered tool window's
// frame, output/WindowServices.h), or the work area's while no tool window is loaded.
QPoint ToolWindowTopLeft();
