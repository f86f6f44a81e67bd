#pragma once
// A tool window that records every call the picture window and the start-up make of it,
// in order, as text ("toTab Picture show", "pageSetPage", "pictureExternalSetWidth 1440"),
// and answers CurrentTab with the last tab switched to. Install() fills the registry's
// toolWindow members; ResetWindowServices() puts the least ones back.

#include <sstream>
#include <string>
#include <vector>

#include "output/WindowServices.h"

class RecordingToolWindow {
public:
    std::vector<std::string> calls;
    std::string tab;
    bool visible = false;
    bool enabled = true;

    static const char* TabName(ToolTab t)
    {
        static const char* const names[] = {"Album", "Page", "Picture", "Caption", "Align", "FX", "Printing"};
        return names[static_cast<int>(t)];
    }

    void Install()
    {
        ToolWindowServices& tw = GetWindowServices().toolWindow;
        auto record = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        tw.load = record("load");
        tw.unload = record("unload");
        tw.show = [this] { visible = true; calls.emplace_back("show"); };
        tw.hide = [this] { visible = false; calls.emplace_back("hide"); };
        tw.setEnabled = [this](bool on) { enabled = on; calls.emplace_back(on ? "enable" : "disable"); };
        tw.isVisible = [this] { return visible; };
        tw.toTab = [this](ToolTab t, bool show) {
            tab = TabName(t);
            calls.push_back("toTab " + tab + (show ? " show" : ""));
        };
        tw.currentTab = [this] { return tab; };
        tw.albumFocusToList = record("albumFocusToList");
        tw.albumNotifyChange = record("albumNotifyChange");
        tw.pageSetPage = record("pageSetPage");
        tw.pageShowLockUnlock = record("pageShowLockUnlock");
        tw.pictureExternalSetWidth = [this](double twips) {
            std::ostringstream text;
            text << "pictureExternalSetWidth " << twips;
            calls.push_back(text.str());
        };
        tw.pictureCropToPrintable = record("pictureCropToPrintable");
        tw.pictureShapePickComplete = record("pictureShapePickComplete");
        tw.captionToTop = record("captionToTop");
        tw.printingCurrentPageOnly = record("printingCurrentPageOnly");
        tw.printingResetWindowPositions = record("printingResetWindowPositions");
    }

    // The calls named `name` (or beginning with it) so far.
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }
};
