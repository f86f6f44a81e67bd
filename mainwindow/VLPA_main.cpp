#include <QApplication>


#include "frame/EndProgram.h"
#include "frame/TerminationSignals.h"
#include "frame/ProgramWindow.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "dialogs/frmFatalErrorMsg.h"
#include "dialogs/frmProgress.h"
#include "imaging/ScreenTwips.h"
#include "mainwindow/modMain.h"
#include "model/ModelServices.h"
#include "model/clsUniqueInfo.h"
#include "model/clsImageSizer.h"
#include "model/clsUnit.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"

int main(int argc, char** argv)
{
    ClearCallStack();
    QApplication app(argc, argv);
    SetProgramNames();
    RegisterEndProgram();
    EndProgramOnTerminationSignals();
    RegisterProgramGraphicLoader();
    RegisterModelFrameServices();
    RegisterFatalErrorDialog();

    Traced("modMain.Main", [&] {
        CheckPrevInstance();
        ChangeToProgramFolder();
        gVersionText = "Free Version 1.0";
        gNoticeText = "Free to use and share. No warranty.";
        SetHelpFile();
        if (ForcedFailureRequested())
            RaiseError(-1, "Forced failure.", "modMain.Main");
        RecordScreenTwipsPerPixel();
        Traced("modMain.Initialize", [&] {
            gFatalErrorActive = false;
            gShuttingDown = false;
            gDatabaseInitialized = false;
            MainOpenDB();
            gUniqueInfo.Load(1);
            gCurrentUnit = std::make_shared<clsUnit>();
            gCurrentUnit->Load(gUniqueInfo.UnitID());
            InitPrinter();
            ReadyAnyPrinter();
            gImageSizer->SetImageDimensions();
        });
        // The dialog windows loaded at start-up: the progress window, hidden.
        RegisterProgressWindow();
    });

    RunProgramWindow();
    EndProgram();
}
