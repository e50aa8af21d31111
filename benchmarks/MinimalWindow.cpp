// The floor of the start-up benchmark: one empty window with Qt's default settings.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 320);
    window.show();
    return application.exec();
}
