/*
 * Keeps one pointer per window interface, which registering overwrites and the two lookups read.
 * The windows are not owned or deleted here.
 */
#include "output/WindowServices.h"

#include "platform/VLError.h"

namespace {

template <class Interface>
Interface*& Slot()
{
    // Each interface type gets its own static pointer, null until a window registers.
    static Interface* window = nullptr;
    return window;
}

}  // namespace

template <class Interface>
void RegisterWindow(Interface* window)
{
    Slot<Interface>() = window;
}

template <class Interface>
Interface* RegisteredWindow()
{
    return Slot<Interface>();
}

template <class Interface>
Interface& TheWindow()
{
    if (Interface* window = Slot<Interface>())
        return *window;
    RaiseError(-1, std::string("No window is registered as the ") + Interface::kWindowName + ".", "WindowServices.TheWindow");
}

// The template bodies are visible only in this file, so a new interface needs its own line below
// to link.
#define VL_WINDOW_INTERFACE(Interface)                     \
    template void RegisterWindow<Interface>(Interface*);   \
    template Interface* RegisteredWindow<Interface>();     \
    template Interface& TheWindow<Interface>();

VL_WINDOW_INTERFACE(PictureWindowInterface)
VL_WINDOW_INTERFACE(ToolWindowInterface)
VL_WINDOW_INTERFACE(ToolPanelsInterface)
VL_WINDOW_INTERFACE(PreviewInterface)
VL_WINDOW_INTERFACE(ProgressInterface)
