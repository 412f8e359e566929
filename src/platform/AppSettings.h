// The program's per-user settings: named sections of text values kept between runs (organisation
// and application "Tarvo"). Every value is a text, as the station has always stored them; the
// callers convert. Tests keep their settings in a folder of their own (AppSettingsSeam).
#pragma once

#include <QMap>
#include <QString>

// The stored text of key in section, or defaultValue when the key is missing.
QString GetSetting(const QString &section, const QString &key,
                   const QString &defaultValue = QString());

// Stores value as the text of key in section.
void SaveSetting(const QString &section, const QString &key, const QString &value);

// Writes pending values to the store; false (with the reason in errorText) when the store could
// not be written. A store found damaged when it was read is rewritten whole, without the lines
// it could not read: that is no failure of the write. What earlier saves that were interrupted
// left beside the store (its temporaries, a dead process's lock file) is removed.
bool SyncSettings(QString *errorText = nullptr);

// The store has lines it cannot read (checked once its values have been read): a text naming
// the file, else an empty text.
QString SettingsDamageText();

namespace AppSettingsSeam {
// Keeps the settings in the file "Tarvo.ini" of folder from now on; an empty folder returns to
// the user's own store. Under test (TARVO_TEST set) the store starts in a temporary folder of
// the process, so no test ever reads or changes the user's settings.
void SetLocation(const QString &folder);
// The file that holds the settings now.
QString FileName();
// Removes every stored section and key of the present store.
void Clear();
// Keeps the settings in memory from now on, starting from what the INI file at path holds (read
// as the store reads its file; a damaged file is said by SettingsDamageText as usual): nothing is
// written to a file until SetLocation. For the settings fuzz target, whose inputs would each cost
// two writes of a file otherwise.
void UseMemoryStore(const QString &path);
// The memory store: the texts of the keys by section and key.
QMap<QString, QMap<QString, QString>> MemoryStoreValues();
}
