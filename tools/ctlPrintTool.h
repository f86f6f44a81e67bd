#pragma once
// The printing panel: the printer and its settings, the print range and Print; the user's
// options, the selection colour, the unit, the picture window's size and the window places,
// help, the hot-key list, about and terms.

#include <QRect>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/ToolPanel.h"

class QCheckBox;
class QComboBox;
class clsPushButton;
class clsPushButtonRadio;
class clsPushButtonText;
class ctlPushButton;
class ctlPushButtonColor;

// What the panel asks of the printer objects; tests replace the ones a test printer cannot
// answer. Every member back to the program's with ResetPrinterActions.
struct PrinterActions {
    // clsVLPrinter.ShowPrinterDialog: 2 when nothing changed.
    std::function<int32_t()> showPrinterDialog;
    // clsVLPrinter.DefaultSettings.
    std::function<void()> defaultSettings;
    // modPrinting.ReadyAnyPrinter.
    std::function<void()> readyAnyPrinter;
    // modPrinting.DoPrint(first, last, copies).
    std::function<void(int32_t first, int32_t last, int32_t copies)> doPrint;
};
PrinterActions& GetPrinterActions();
void ResetPrinterActions();

class ctlPrintTool : public ToolPanel {
    Q_OBJECT
public:
    explicit ctlPrintTool(QWidget* parent = nullptr);
    ~ctlPrintTool() override;

    void PseudoFormLoad() override;
    // The print range becomes the page on the canvas.
    void CurrentPageOnly();
    // PlaceToolAndPictureWindows for the panel's tool window.
    void ResetWindowPositions();

    // The desktop work area in pixels; tests give their own.
    using WorkAreaReader = std::function<QRect()>;
    static WorkAreaReader SetWorkAreaReader(WorkAreaReader reader);

    void ddnPrinters_Click();
    void cpbuPrinterSettings_Click();
    void cpbuRestoreSettings_Click();
    void pbutFromPage_Click();
    void pbutToPage_Click();
    void pbuFromPageUp_Click();
    void pbuFromPageDown_Click();
    void pbuToPageUp_Click();
    void pbuToPageDown_Click();
    void pbuDoIt_Click();
    void cpbucSelectColor_Click();
    void pburInches_Click();
    void pburCm_Click();
    void pburBig_Click();
    void pburSmall_Click();
    void pbuResetWinPos_Click();
    void pbuHelp_Click();
    void pbuHotKeys_Click();
    void pbuLicence_Click();
    void pbutAbout_Click();

    int32_t FromPage() const;
    int32_t ToPage() const;
    QComboBox* PrinterList() const { return ddnPrinters_; }
    QCheckBox* OptionBox(const std::string& name) const { return checks_.at(name); }
    clsPushButtonRadio& Radio(const std::string& face) const;
    clsPushButton& Button(const std::string& face) const;
    ctlPushButtonColor* SelectColourButton() const { return cpbucSelectColor_; }

private:
    void FillPrinterList();
    void SetFromPage(int32_t n);
    void SetToPage(int32_t n);
    void ShowPrinterInfo();
    void PrinterChanged();
    void OptionClick(const std::string& name);
    void SwitchUnits(int32_t unitID);
    void SwitchWindowSize(bool big);

    struct Buttons;
    std::unique_ptr<Buttons> b_;
    QComboBox* ddnPrinters_;
    ctlPushButton* cpbuPrinterSettings_;
    ctlPushButton* cpbuRestoreSettings_;
    ctlPushButtonColor* cpbucSelectColor_;
    std::map<std::string, QCheckBox*> checks_;
    bool filling_ = false;
    int32_t currentPrinterIndex_ = 0;
};

// The tool window at the work area's top-left; the picture window at its top right, touching
// the tool window where that leaves a gap, else over it.
void PlaceToolAndPictureWindows(QWidget& toolWindow);
