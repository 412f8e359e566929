// The warning beep through the application, counted for the tests.
#include "platform/Beep.h"

#include <QApplication>

namespace {
int s_beeps = 0;
}

void Beep()
{
    ++s_beeps;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

namespace BeepSeam {

int count()
{
    return s_beeps;
}

void reset()
{
    s_beeps = 0;
}

} // namespace BeepSeam
