// Zip packages over libzip: read from a file, written into memory so the caller decides where
// and how the bytes land on disk.
#include "report/ZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <zip.h>

#include "report/ReportError.h"

namespace {

bool IsCompressedAlready(const QString &name)
{
    // Matched on the lower-cased name, so "media/image1.PNG" counts; these formats gain little
    // from deflate and are stored as they are.
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"))
           || lower.endsWith(QLatin1String(".jpeg")) || lower.endsWith(QLatin1String(".gif"));
}

} // namespace

QList<ZipEntry> ReadZipPackage(const QString &path)
{
    // The checks run in order so each failure gets its own error: no such path gives
    // errFileNotFound, a folder or other non-file gives errDamagedFile, and an unreadable file
    // gives errPermissionDenied.
    const QFileInfo info(path);
    if (!info.exists())
        throw MakeReportError(errFileNotFound);
    if (!info.isFile())
        throw MakeReportError(errDamagedFile);
    if (!info.isReadable())
        throw MakeReportError(errPermissionDenied);

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // zip_open's failure code chooses the error: trouble opening or reading the file counts as
    // permission denied, and anything else counts as a damaged package.
    if (!za)
        throw MakeReportError(err == ZIP_ER_OPEN || err == ZIP_ER_READ ? errPermissionDenied
                                                                       : errDamagedFile);
    // Discarded rather than closed on every exit, since the package is open read-only and nothing
    // is to be written back.
    std::unique_ptr<zip_t, void (*)(zip_t *)> guard(za, [](zip_t *z) { zip_discard(z); });

    QList<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Entries come back in the archive's index order, without folder entries.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose name or size libzip cannot give makes the whole package count as damaged,
        // not just that entry.
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0
            || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw MakeReportError(errDamagedFile);
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        if (entry.name.endsWith(u'/'))
            continue;   // folder entries carry nothing
        // A size read from a damaged directory must not make us allocate without bound.
        if (st.size > static_cast<zip_uint64_t>(256) * 1024 * 1024)
            throw MakeReportError(errDamagedFile);
        // Sized up front so zip_fread fills it in one call; an empty entry reads nothing and keeps
        // an empty array.
        entry.data.resize(static_cast<qsizetype>(st.size));
        zip_file_t *f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!f)
            throw MakeReportError(errDamagedFile);
        const zip_int64_t got = st.size ? zip_fread(f, entry.data.data(), st.size) : 0;
        const bool closedOk = zip_fclose(f) == 0;   // also where a checksum mismatch shows
        // A short read and a failed close both reject the whole package.
        if (got != static_cast<zip_int64_t>(st.size) || !closedOk)
            throw MakeReportError(errDamagedFile);
        entries.append(std::move(entry));
    }
    return entries;
}

QByteArray WriteZipPackage(const QList<ZipEntry> &entries, const QDateTime &modified)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory source that the archive is written into.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw MakeReportError(errPathFileAccess);
    // zip_source_keep adds a reference so the buffer outlives zip_close, which releases the source
    // the archive was opened on; bufferGuard drops that last reference on every exit.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> bufferGuard(
        buffer, [](zip_source_t *s) { zip_source_free(s); });

    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!za)
        throw MakeReportError(errPathFileAccess);
    const time_t mtime = static_cast<time_t>(modified.toSecsSinceEpoch());
    for (const ZipEntry &e : entries) {
        // With freep 0, libzip neither copies nor frees e.data, so entries must stay alive until
        // zip_close, where the data is actually read.
        zip_source_t *s = zip_source_buffer(za, e.data.constData(),
                                            static_cast<zip_uint64_t>(e.data.size()), 0);
        const zip_int64_t index =
            s ? zip_file_add(za, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        // A source that zip_file_add refused still belongs to the caller and is freed here, and
        // the unfinished archive is discarded.
        if (index < 0) {
            if (s)
                zip_source_free(s);
            zip_discard(za);
            throw MakeReportError(errPathFileAccess);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(za, i, IsCompressedAlready(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0);
        // Every entry gets the same time stamp: modified, in seconds since the epoch.
        zip_file_set_mtime(za, i, mtime, 0);
    }
    // zip_close writes the whole archive into buffer; only after it succeeds are the bytes
    // complete.
    if (zip_close(za) != 0) {
        zip_discard(za);
        throw MakeReportError(errPathFileAccess);
    }

    QByteArray bytes;
    if (zip_source_open(buffer) != 0)
        throw MakeReportError(errPathFileAccess);
    // Seeks to the end to learn the size, then back to the start to read everything in one call; a
    // short read fails the write.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    bytes.resize(static_cast<qsizetype>(qMax<zip_int64_t>(size, 0)));
    const zip_int64_t got = size > 0 ? zip_source_read(buffer, bytes.data(),
                                                       static_cast<zip_uint64_t>(size))
                                     : 0;
    zip_source_close(buffer);
    if (got != size)
        throw MakeReportError(errPathFileAccess);
    return bytes;
}
