// The reference of startup_bench: a ten-line Qt Widgets program that maps one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Trivial");
    window.resize(640, 480);
    window.show();
    return app.exec();
}
