// Entry point of the station.
#include <QApplication>
#include <QStringList>

#include "shell/frmMain.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));
    // The window closes through its own shut-down, which ends the program.
    app.setQuitOnLastWindowClosed(false);

    // The arguments as one text, without the program's own path.
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    frmMain w;
    gMainForm = &w;
    if (!w.Load(commandLine))
        return 0;
    w.show();
    const int rc = app.exec();
    gMainForm = nullptr;
    return rc;
}
