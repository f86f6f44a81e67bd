/*
 * A label on the stack serves as the whole window, so it lives until the event loop returns.
 */
#include "frame/ProgramWindow.h"

#include <QApplication>
#include <QLabel>

#include "frame/modCommon.h"

void RunProgramWindow()
{
    QLabel window(QString::fromStdString(gThisProgramName));
    window.setTextFormat(Qt::PlainText);
    window.setAlignment(Qt::AlignCenter);
    window.resize(400, 200);
    window.show();
    QApplication::exec();
}
