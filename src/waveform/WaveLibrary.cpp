// The disk waveform library's listing, pages and names.
#include "waveform/WaveLibrary.h"

#include <QDir>
#include <QFileInfo>

#include "waveform/WaveFile.h"

namespace {
// Transfer names are cut to this many characters.
constexpr int kTransferNameLength = 12;
}

// error is set only when it is not null; an empty or filtered-out folder also gives an empty list
// without an error.
QStringList LibraryWaveFiles(const QString &folder, int lastFile, QString *error)
{
    QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable()) {
        if (error)
            *error = QStringLiteral("Path not found: ") + QDir::toNativeSeparators(folder);
        return {};
    }
    // Name filters match without regard to case unless told otherwise.
    const QStringList names = dir.entryList({QStringLiteral("*.abw")}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString &name : names) {
        // At most lastFile + 1 paths are kept: with lastFile 99, the 101st name stops the loop.
        if (paths.size() > lastFile)
            break;
        paths << dir.filePath(name);
    }
    return paths;
}

QStringList LibraryPage(const QStringList &files, int page)
{
    // Page p holds files p*kLibrarySlots onward; the last page may be short, and a page past the
    // end is empty.
    return files.mid(qsizetype(kLibrarySlots) * page, kLibrarySlots);
}

QString LibraryWaveName(const QString &path)
{
    // An empty slot's path gives an empty name.
    if (path.isEmpty())
        return {};
    QString name;
    QString error;
    if (!WaveNameFromPath(path, name, error))
        return QFileInfo(path).fileName().toUpper();
    return name;
}

QString LibraryTransferName(const QString &path)
{
    // A name of 15 characters keeps its first 12.
    return LibraryWaveName(path).left(kTransferNameLength);
}
