#include <QApplication>

#include "frame/ProgramWindow.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "mainwindow/EndProgram.h"

int main(int argc, char** argv)
{
    ClearCallStack();
    QApplication app(argc, argv);
    SetProgramNames();
    RegisterEndProgram();

    Traced("modVLUtilities.U_Main", [&] {
        CheckPrevInstance();
        ChangeToProgramFolder();
    });

    RunProgramWindow();
    EndProgram();
}
