#pragma once
// What a test reads of an X server's windows as a person sees them: whether a window manager
// runs, and how the top-level windows stack. For the test programs that link Xlib (the screen
// test and the day); include it after Qt's headers, since Xlib's macros (None, Status, Bool)
// would otherwise rename words of theirs.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xstacking {

// True when a window manager has announced itself on the root window.
inline bool WindowManagerRuns(Display* display)
{
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}

// The place in the stacking order (0 at the bottom) of the top-level window that holds `w`
// (under a window manager, its frame); -1 when it is not on the screen.
inline int StackPlace(Display* display, Window w)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!w || !XQueryTree(display, w, &root, &parent, &children, &count))
            return -1;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        w = parent;
    }
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return -1;
    int place = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == w)
            place = int(i);
    if (children)
        XFree(children);
    return place;
}

}  // namespace xstacking
