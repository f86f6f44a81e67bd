#include <QApplication>
#include <QLabel>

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

    QLabel placeholder(QString::fromStdString(gThisProgramName));
    placeholder.setTextFormat(Qt::PlainText);
    placeholder.setAlignment(Qt::AlignCenter);
    placeholder.resize(400, 200);
    placeholder.show();
    app.exec();
    EndProgram();
}
