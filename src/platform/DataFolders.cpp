// The user's data and reports folders, from the system's standard locations.
#include "platform/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// Folders chosen through DataFoldersSeam::SetLocations. An empty member means nothing was chosen,
// so the test or standard location applies instead.
struct Locations {
    QString data;
    QString reports;
};

// A function-local static built on first call and shared by UserDataFolder, DefaultReportsFolder
// and SetLocations, so a choice made once holds for every later call.
Locations &Chosen()
{
    static Locations chosen;
    return chosen;
}

// Under test, a folder of the process that goes when it ends.
QString TestFolder()
{
    // One temporary folder for the whole process, made on the first call and reused after.
    // QTemporaryDir removes it with its contents when it is destroyed at program exit.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

QString Created(const QString &folder)
{
    // Creates every missing level of the folder. The cleaned path is returned whether or not
    // creation succeeded.
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

} // namespace

QString UserDataFolder(const QString &sub)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Precedence: a chosen folder beats the test folder, which beats the standard location. The
    // standard location is fetched first but kept only when neither of the others applies.
    if (!Chosen().data.isEmpty())
        folder = Chosen().data;
    else if (qEnvironmentVariableIsSet("TARVO_TEST"))
        folder = QDir(TestFolder()).filePath(QStringLiteral("data"));
    // Example: sub "IEC_Test" with no choice and no TARVO_TEST gives the AppData folder joined
    // with "IEC_Test", created with any missing parents.
    return Created(sub.isEmpty() ? folder : QDir(folder).filePath(sub));
}

QString UserDataPath(const QString &relative)
{
    const QString path = QDir(UserDataFolder()).filePath(relative);
    // Creates the folders between the data folder and the file, so "reports/a/b.txt" makes
    // "reports/a". The file itself is not created.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString DefaultReportsFolder()
{
    // Same precedence as UserDataFolder: a chosen folder, then the test folder, then "Tarvo
    // Reports" among the documents.
    if (!Chosen().reports.isEmpty())
        return Created(Chosen().reports);
    if (qEnvironmentVariableIsSet("TARVO_TEST"))
        return Created(QDir(TestFolder()).filePath(QStringLiteral("Tarvo Reports")));
    return Created(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                       .filePath(QStringLiteral("Tarvo Reports")));
}

QString TestProgramFolder(const QString &installed)
{
    if (!qEnvironmentVariableIsSet("TARVO_TEST"))
        return QString();
    // Static, so the folder is created and the templates copied only once per process. Later calls
    // return the same folder even when given a different installed path.
    static QString folder;
    if (folder.isEmpty()) {
        folder = Created(QDir(TestFolder()).filePath(QStringLiteral("program")));
        const QDir templates(QDir(installed).filePath(QStringLiteral("Reports")));
        const QString copies = Created(QDir(folder).filePath(QStringLiteral("Reports")));
        // Only plain files directly in the installed "Reports" folder are copied; subfolders are
        // not. QFile::copy leaves any file already present at the target alone.
        for (const QString &name : templates.entryList(QDir::Files))
            QFile::copy(templates.filePath(name), QDir(copies).filePath(name));
    }
    return folder;
}

namespace DataFoldersSeam {
void SetLocations(const QString &dataFolder, const QString &reportsFolder)
{
    // Empty texts restore the default lookup in UserDataFolder and DefaultReportsFolder.
    Chosen() = {dataFolder, reportsFolder};
}
}
