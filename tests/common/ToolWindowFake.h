#pragma once
// A tool window that records every call the picture window and the start-up make of it,
// in order, as text ("toTab Picture show", "pageSetPage", "pictureExternalSetWidth 1440"),
// and answers CurrentTab with the last tab switched to. Install() registers it until it goes.

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "output/WindowServices.h"

class RecordingToolWindow : public ToolWindowInterface {
public:
    std::vector<std::string> calls;
    std::string tab;
    bool visible = false;
    bool enabled = true;
    QRect frame;  // empty: the window is not loaded
    // What a test adds to the record of a crop (what the picture panel holds then).
    std::function<std::string()> cropNote;

    static const char* TabName(ToolTab t)
    {
        static const char* const names[] = {"Album", "Page", "Picture", "Caption", "Align", "FX", "Printing"};
        return names[static_cast<int>(t)];
    }

    void Install() { registration_.emplace(this); }

    void load(SplashReport) override { calls.emplace_back("load"); }
    void unload() override { calls.emplace_back("unload"); }
    void show() override
    {
        visible = true;
        calls.emplace_back("show");
    }
    void hide() override
    {
        visible = false;
        calls.emplace_back("hide");
    }
    void setEnabled(bool on) override
    {
        enabled = on;
        calls.emplace_back(on ? "enable" : "disable");
    }
    bool isVisible() override { return visible; }
    QRect frameGeometry() override { return frame; }
    void move(int32_t left, int32_t top) override { frame.moveTo(left, top); }
    void toTab(ToolTab t, bool show) override
    {
        tab = TabName(t);
        calls.push_back("toTab " + tab + (show ? " show" : ""));
    }
    std::string currentTab() override { return tab; }
    void albumFocusToList() override { calls.emplace_back("albumFocusToList"); }
    void albumNotifyChange() override { calls.emplace_back("albumNotifyChange"); }
    void pageSetPage() override { calls.emplace_back("pageSetPage"); }
    void pageShowLockUnlock() override { calls.emplace_back("pageShowLockUnlock"); }
    void pictureExternalSetWidth(double twips) override
    {
        std::ostringstream text;
        text << "pictureExternalSetWidth " << twips;
        calls.push_back(text.str());
    }
    void pictureCropToPrintable() override
    {
        calls.push_back(cropNote ? "pictureCropToPrintable " + cropNote() : "pictureCropToPrintable");
    }
    void pictureShapePickComplete() override { calls.emplace_back("pictureShapePickComplete"); }
    void captionToTop() override { calls.emplace_back("captionToTop"); }
    void printingCurrentPageOnly() override { calls.emplace_back("printingCurrentPageOnly"); }
    void printingResetWindowPositions() override { calls.emplace_back("printingResetWindowPositions"); }

    // The calls named `name` (or beginning with it) so far.
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    std::optional<WindowRegistration<ToolWindowInterface>> registration_;
};
