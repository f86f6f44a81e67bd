#include <QApplication>

#include "dialogs/frmFatalErrorMsg.h"
#include "frame/EndProgram.h"
#include "frame/TerminationSignals.h"
#include "frame/modCommonDB.h"
#include "mainwindow/modMain.h"
#include "model/ModelServices.h"
#include "output/modUtilities.h"
#include "platform/NumberText.h"
#include "platform/SystemInfo.h"
#include "platform/gdi/FontConfiguration.h"
#include "platform/print/VLPrint.h"
#include "tools/frmTools.h"

int main(int argc, char** argv)
{
    SetHeapThresholds();
    // What the start-up waits for is begun on workers while the application is made: the
    // album database's probe and the font configuration (the splash's first line).
    BeginProbingAlbumDatabase();
    BeginReadingFontConfiguration();
    QApplication app(argc, argv);
    // The print system's queues are first needed for the printer list, once the splash is up.
    // Asked only now: loading the print system's library (some thirty shared libraries) beside
    // the making of the application slowed both.
    vlprint::BeginAskingPrintSystem();
    UseOneNumberFormat();
    app.setQuitOnLastWindowClosed(false);
    RegisterEndProgram();
    RegisterShutdownSteps();
    EndProgramOnTerminationSignals();
    RegisterProgramGraphicLoader();
    RegisterModelFrameServices();
    // The printer choice at start-up reads and stores the printer the user chose, and the
    // printer drops its saved settings file when they are not to be remembered.
    RegisterModelPrinterSettings();
    RegisterFatalErrorDialog();
    RegisterToolWindow();
    Main();
    QApplication::exec();
    EndProgram();
}
