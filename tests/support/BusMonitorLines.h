// The lines of the bus monitor's list, as the engineer reads them.
#pragma once

#include <QListWidget>
#include <QStringList>

#include "link/BusMonitorWindow.h"

// Every line of the bus monitor's list in order; empty while the monitor is not loaded.
inline QStringList MonitorLines()
{
    QStringList lines;
    if (gViewerForm)
        for (int i = 0; i < gViewerForm->lstCommands->count(); ++i)
            lines << gViewerForm->lstCommands->item(i)->text();
    return lines;
}
