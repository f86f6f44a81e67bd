/*
 * Sets up Qt, number format, names, services and signal handling, lets U_Main start the utilities,
 * then runs the event loop.
 */
#include <QApplication>

#include "frame/modCallStack.h"
#include "frame/TerminationSignals.h"
#include "frame/modCommon.h"
#include "platform/NumberText.h"
#include "utilities/modVLUtilities.h"

int main(int argc, char** argv)
{
    ClearCallStack();
    QApplication app(argc, argv);
    UseOneNumberFormat();
    SetProgramNames();
    // The bar hides while tools are open, so closing a window must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterUtilitiesServices();
    EndProgramOnTerminationSignals();
    U_Main();
    // The button bar's unload ends the program through EndProgram.
    return QApplication::exec();
}
