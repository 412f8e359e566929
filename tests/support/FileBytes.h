// Reading and writing a test fixture's file as raw bytes, to check exactly what the station
// wrote (line ends, 8-bit characters) or to hand it a file as another program left it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file, or an empty array when it cannot be read.
inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or replaces the file with bytes; false when it could not be written.
inline bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
