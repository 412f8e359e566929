// Reading and writing the zip packages that .docx documents are made of (libzip). Entries are
// kept whole in memory and in their order; a package is read once and written once.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct ZipEntry {
    QString name;       // path inside the package, "/"-separated
    QByteArray data;
};

// Every entry of the zip file at path. Throws ReportError: 53 when the file does not exist, 70
// when it may not be read, 5792 when it is not a readable zip package.
QList<ZipEntry> ReadZipPackage(const QString &path);

// The bytes of a zip package holding entries in their order, stamped with modified; pictures
// and other already-compressed entries are stored, the rest deflated.
QByteArray WriteZipPackage(const QList<ZipEntry> &entries, const QDateTime &modified);
