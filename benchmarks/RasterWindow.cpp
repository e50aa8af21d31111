// The floor of the start-up benchmark: what any raster Qt Widgets window with the program's title and
// one line of text costs, painted without the OpenGL stack like the program's window.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvane PLC Utility"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Scanning..."), &window));
    window.resize(640, 320);
    window.show();
    return application.exec();
}
