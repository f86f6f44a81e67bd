#include <QApplication>

#include "dialogs/frmFatalErrorMsg.h"
#include "frame/EndProgram.h"
#include "frame/TerminationSignals.h"
#include "mainwindow/modMain.h"
#include "model/ModelServices.h"
#include "output/modUtilities.h"
#include "platform/NumberText.h"
#include "tools/frmTools.h"

int main(int argc, char** argv)
{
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
