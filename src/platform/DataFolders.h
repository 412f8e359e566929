// Where the station keeps what it writes. Its program folder holds what was shipped (templates,
// help, libraries) and is read-only for users on an installed system; what the station writes
// goes to the user's data folder (QStandardPaths::AppDataLocation: the automatic transient file,
// test files, the user's own libraries) and, for reports and their measurement files, to a
// folder among the user's documents. Under test (TARVO_TEST set) both start in a temporary
// folder of the process, so no test writes into the user's folders.
#pragma once

#include <QString>

// The user's data folder of the station, or its subfolder sub ("IEC_Test"); created when
// missing.
QString UserDataFolder(const QString &sub = QString());

// A file in the user's data folder ("tarvo.dtl"); the folders above it are created when missing.
QString UserDataPath(const QString &relative);

// The folder of document reports when none is chosen: "Tarvo Reports" among the user's
// documents (created when missing).
QString DefaultReportsFolder();

// The program folder under test (TARVO_TEST set): a folder of the process that holds a copy of
// the report templates of installed (the real program folder), so that tests which put libraries,
// tables or templates there never meet in the folder the build shares. Empty when not under test.
QString TestProgramFolder(const QString &installed);

namespace DataFoldersSeam {
// Keeps the user's data in dataFolder and the default reports in reportsFolder from now on;
// empty texts go back to the user's own folders (or the process's temporary one under test).
void SetLocations(const QString &dataFolder, const QString &reportsFolder);
}
