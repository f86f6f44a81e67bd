#include <QApplication>

#include "frame/EndProgram.h"
#include "frame/ProgramWindow.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"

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
