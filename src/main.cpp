// Entry point of the station.
#include <QApplication>

#include "shell/frmMain.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));

    frmMain w;
    gMainForm = &w;
    w.show();
    const int rc = app.exec();
    gMainForm = nullptr;
    return rc;
}
