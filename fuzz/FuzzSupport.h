// Shared by the fuzz targets: a property that does not hold aborts with its text, so that
// libFuzzer keeps the input that broke it; and the application object the station's code needs.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// A core application for the run, with the test seams on (no box ever waits for a click, the
// settings stay in a temporary folder).
inline void StartFuzzApplication(int *argc, char ***argv)
{
    qputenv("TARVO_TEST", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroyed in an exit handler it would outlive Qt's own
    // static state.
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
}

// The input as lines split at line feeds (a CR before one is kept: it is part of the input).
inline QList<QByteArray> InputLines(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
}
