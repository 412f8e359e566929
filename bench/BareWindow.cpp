// The yardstick of the start-up benchmark: a bare Qt main window, started the way the station
// starts (application object, names, one main window shown, the event loop).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo bench"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Bare window"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
