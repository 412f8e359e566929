// Per-user program settings over QSettings, one group a section, every value a text.
#include "platform/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<QSettings> UserStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tarvo"), QStringLiteral("Tarvo"));
}

std::unique_ptr<QSettings> &Store()
{
    // The test folder is declared first so that it outlives the store that writes into it.
    static std::unique_ptr<QTemporaryDir> testFolder;
    static std::unique_ptr<QSettings> store;
    if (!store) {
        if (qEnvironmentVariableIsSet("TARVO_TEST")) {
            if (!testFolder)
                testFolder = std::make_unique<QTemporaryDir>();
            store = std::make_unique<QSettings>(testFolder->filePath(QStringLiteral("Tarvo.ini")),
                                                QSettings::IniFormat);
        } else {
            store = UserStore();
        }
    }
    return store;
}

QString KeyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant v = Store()->value(KeyPath(section, key));
    if (!v.isValid())
        return defaultValue;
    // A hand-edited value with commas in it comes back from the INI store as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    Store()->setValue(KeyPath(section, key), value);
}

bool SyncSettings(QString *errorText)
{
    QSettings &s = *Store();
    s.sync();
    bool written = s.status() == QSettings::NoError;
    if (s.status() == QSettings::FormatError) {
        // The status keeps the first error, so the damage found on reading hides how the write
        // went: the write went through when the file now reads back without damage.
        QSettings check(s.fileName(), s.format());
        check.allKeys();
        written = QFileInfo::exists(s.fileName()) && check.status() == QSettings::NoError;
    }
    if (!written && errorText)
        *errorText = QStringLiteral("The settings file %1 could not be written.").arg(s.fileName());
    return written;
}

QString SettingsDamageText()
{
    QSettings &s = *Store();
    s.allKeys();   // the store reads its file when first asked for a value
    if (s.status() != QSettings::FormatError)
        return QString();
    return QStringLiteral("The settings file %1 is damaged: the lines that cannot be read are "
                          "left out and dropped when the settings are saved.")
        .arg(s.fileName());
}

namespace AppSettingsSeam {

void SetLocation(const QString &folder)
{
    auto &store = Store();
    store->sync();
    if (folder.isEmpty()) {
        store = UserStore();
        return;
    }
    QDir().mkpath(folder);
    store = std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("Tarvo.ini")),
                                        QSettings::IniFormat);
}

QString FileName()
{
    return Store()->fileName();
}

void Clear()
{
    Store()->clear();
    Store()->sync();
}

} // namespace AppSettingsSeam
