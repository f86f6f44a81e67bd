#include <QApplication>

#include "dialogs/frmFatalErrorMsg.h"
#include "frame/EndProgram.h"
#include "frame/TerminationSignals.h"
#include "frame/modCommonDB.h"
#include "mainwindow/modMain.h"
#include "model/ModelServices.h"
#include "output/modUtilities.h"
#include "platform/NumberText.h"
#include "platform/gdi/FontConfiguration.h"
#include "platform/print/VLPrint.h"
#include "tools/frmTools.h"

int main(int argc, char** argv)
{
    // What the start-up waits for is begun on workers while the application is made: the
    // print system's queues (the first start-up check), the album database's probe and the
    // font configuration (the splash's first line).
    vlprint::BeginAskingPrintSystem();
    BeginProbingAlbumDatabase();
    BeginReadingFontConfiguration();
    QApplication app(argc, argv);
    UseOneNumberFormat();
    app.setQuitOnLastWindowClosed(false);
    RegisterEndProgram();
    RegisterShutdownSteps();
    EndProgramOnTerminationSignals();
    RegisterProgramGraphicLoader();
    RegisterModelFrameServices();
    RegisterFatalErrorDialog();
    RegisterToolWindow();
    Main();
    QApplication::exec();
    EndProgram();
}
