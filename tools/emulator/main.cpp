// Instrument emulator: plays the AC source (and the bus's oscilloscope and multimeter) for the
// station's tests and for bench work without hardware.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
