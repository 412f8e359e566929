// The second yardstick of the start-up benchmark: a bare Qt main window that loads the libraries
// the station loads (one symbol of each is used, so that none is left out at link time) and
// draws a menu bar, a label and a status text, started the way the station starts.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QSerialPort>
#include <QStatusBar>
#include <QTcpSocket>

#include <pugixml.hpp>
#include <qcustomplot.h>
#include <zip.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo bench"));
    // One use of each library the station links beyond Qt's widgets.
    static const void *volatile used[] = {&QTcpSocket::staticMetaObject, &QSerialPort::staticMetaObject,
                                          &QPrintDialog::staticMetaObject, &QCustomPlot::staticMetaObject,
                                          reinterpret_cast<const void *>(&zip_libzip_version)};
    (void)used;
    pugi::xml_document document;

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Bare window with the station's libraries"));
    w.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    w.menuBar()->addMenu(QStringLiteral("&Source"));
    w.menuBar()->addMenu(QStringLiteral("&Help"));
    w.setCentralWidget(new QLabel(QStringLiteral("Simulation mode")));
    w.statusBar()->showMessage(QStringLiteral("Ready..."));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
