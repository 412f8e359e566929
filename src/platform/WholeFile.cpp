// Whole-file reading with a size and text check, and replacement of a file in one step.
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ".name.save-" then six letters or digits: hidden, so file dialogs and folder listings never
// offer a half-written file, and never matching the extension filter of a kind of file.
const QString kTemporaryInfix = QStringLiteral(".save-");
constexpr int kRandomLetters = 6;

QString TemporaryPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + kTemporaryInfix;
}

QString RandomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < kRandomLetters; ++i)
        s += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return s;
}

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString MegabytesText(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Removes what interrupted saves of fileName left in folder.
void RemoveLeftOverTemporaries(const QDir &folder, const QString &fileName)
{
    const QStringList names = folder.entryList({TemporaryPrefix(fileName) + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (IsSaveTemporaryOf(fileName, name))
            QFile::remove(folder.filePath(name));
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool IsTextData(const QByteArray &bytes)
{
    return !bytes.contains('\0');
}

bool IsSaveTemporaryOf(const QString &fileName, const QString &temporaryName)
{
    const QString prefix = TemporaryPrefix(fileName);
    if (temporaryName.size() != prefix.size() + kRandomLetters || !temporaryName.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < temporaryName.size(); ++i) {
        const QChar c = temporaryName[i];
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

WholeFileRead ReadWholeFile(const QString &path, qint64 maxBytes, bool text, QByteArray &bytes, QString &error)
{
    bytes.clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        error = QStringLiteral("File not found: ") + path;
        return WholeFileRead::Missing;
    }
    if (info.isDir()) {
        error = QStringLiteral("Cannot open ") + path + QStringLiteral(": it is a folder");
        return WholeFileRead::Refused;
    }
    // The size is asked before anything is read: a huge file costs no time and no memory.
    if (info.size() > maxBytes) {
        error = QStringLiteral("The file %1 is %2 MB, far larger than any file of its kind; it was not read.")
                    .arg(path, MegabytesText(info.size()));
        return WholeFileRead::Refused;
    }
    QFile file(path);
    // Unbuffered: the bytes go straight into the result, without a read buffer of the device.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString();
        return WholeFileRead::Refused;
    }
    // The size the file had, and one byte more to see its end; a device file, or one that grew
    // since, is read on in pieces, never beyond the limit.
    bytes = file.read(std::min(info.size(), maxBytes) + 1);
    while (bytes.size() <= maxBytes && !file.atEnd() && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString();
        bytes.clear();
        return WholeFileRead::Refused;
    }
    if (bytes.size() > maxBytes) {
        error = QStringLiteral("The file %1 is larger than %2 MB, far larger than any file of its kind; it was "
                               "not read.")
                    .arg(path, MegabytesText(maxBytes));
        bytes.clear();
        return WholeFileRead::Refused;
    }
    if (text && !IsTextData(bytes)) {
        error = QStringLiteral("The file %1 holds binary data, not text; it was not read.").arg(path);
        bytes.clear();
        return WholeFileRead::Refused;
    }
    return WholeFileRead::Read;
}

bool ReplaceFile(const QString &path, const QByteArray &bytes, QString &error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    if (path.isEmpty()) {
        error = QStringLiteral("Bad file name or number: no file is named");
        if (systemError)
            *systemError = ENOENT;
        return false;
    }
    // A link is followed, as an editor would: the file it names is replaced, the link stays.
    QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    info = QFileInfo(target);
    const QDir folder = info.absoluteDir();
    const QString fileName = info.fileName();
    auto fail = [&](int code, const QString &reason) {
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason;
        if (systemError)
            *systemError = code;
        return false;
    };
    if (fileName.isEmpty() || info.isDir())
        return fail(EISDIR, QStringLiteral("it is a folder"));
    if (!folder.exists())
        return fail(ENOENT, QStringLiteral("the folder does not exist"));

    RemoveLeftOverTemporaries(folder, fileName);

    // A new file gets the permissions the user's mask allows (as any program's new file); an
    // old one keeps its own.
    struct stat old {};
    const QByteArray targetName = QFile::encodeName(target);
    const bool replacing = ::stat(targetName.constData(), &old) == 0;

    QByteArray temporaryName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryName = QFile::encodeName(folder.filePath(TemporaryPrefix(fileName) + RandomLetters()));
        fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int code = errno;
        return fail(code, SystemErrorText(code));
    }

    bool written = WriteAll(fd, bytes);
    int code = written ? 0 : errno;
    if (written && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
        written = false;
        code = errno;
    }
    // On the disk before the rename, so that even a power cut leaves one whole version.
    if (written && ::fsync(fd) != 0) {
        written = false;
        code = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && std::rename(temporaryName.constData(), targetName.constData()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporaryName.constData());
        return fail(code, SystemErrorText(code));
    }
    return true;
}
