#include <QApplication>
#include <QMessageBox>

#include "frame/modCallStack.h"

int main(int argc, char** argv)
{
    ClearCallStack();
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QString(), "VLUtils");
    return 0;
}
