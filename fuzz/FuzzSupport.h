// Shared by the fuzz targets: a property that does not hold aborts with its text, so that
// libFuzzer keeps the input that broke it; and the application object the station's code needs.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                          \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// Each target is a program of its own: libFuzzer calls this once before the first input. It
// makes a core application for the run, with the test seams on (no box ever waits for a click,
// the settings stay in a temporary folder). The application is kept to the end of the process:
// destroyed in an exit handler it would outlive Qt's own static state.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("TARVO_TEST", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

inline bool In(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The input as lines split at line feeds (a CR before one is kept: it is part of the input).
inline QList<QByteArray> InputLines(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
}

// A folder of the run for the files the targets write (memory-backed when TMPDIR says so).
inline QString FuzzFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

inline QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
