// Per-user program settings over QSettings, one group a section, every value a text.
#include "platform/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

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

// The value of a key as a text, as the store holds it.
QString TextOf(const QVariant &v)
{
    // A hand-edited value with commas in it comes back from the INI store as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

// How long a save waits for another process's save of the same file to end before it leaves the
// tidying to the next one.
constexpr int kLockWaitMs = 500;

// A file of the store's own temporaries: QSettings writes the store to a file named after it,
// a point and six letters or digits ("Tarvo.ini.AbCdEf"), and renames that over it.
bool IsStoreTemporary(const QString &storeName, const QString &name)
{
    constexpr int kRandomLetters = 6;
    if (name.size() != storeName.size() + 1 + kRandomLetters || !name.startsWith(storeName + QLatin1Char('.')))
        return false;
    for (qsizetype i = storeName.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// Removes what saves of the store that were interrupted (a crash, a kill) left beside it: their
// temporaries, and the lock file of a process that is gone, which the lock taken here clears.
// The temporaries are removed under that lock, which every save of the store holds while it
// writes, so a save that another process is making keeps its own.
void RemoveInterruptedSaves(const QString &fileName)
{
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return;   // another save is under way; the next save tidies
    const QFileInfo info(fileName);
    const QDir folder = info.absoluteDir();
    const QString storeName = info.fileName();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (IsStoreTemporary(storeName, name))
            QFile::remove(folder.filePath(name));
}

QString DamageText(const QString &fileName)
{
    return QStringLiteral("The settings file %1 is damaged: the lines that cannot be read are "
                          "left out and dropped when the settings are saved.")
        .arg(fileName);
}

// The settings kept in memory instead of the file store (AppSettingsSeam::UseMemoryStore), by
// section and key: a lookup builds no key path.
struct MemoryStore {
    bool active = false;
    QMap<QString, QMap<QString, QString>> sections;
    QString damage;
};

MemoryStore &Memory()
{
    static MemoryStore memory;
    return memory;
}

} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    if (Memory().active) {
        const auto found = Memory().sections.constFind(section);
        return found == Memory().sections.cend() ? defaultValue : found->value(key, defaultValue);
    }
    const QVariant v = Store()->value(KeyPath(section, key));
    if (!v.isValid())
        return defaultValue;
    return TextOf(v);
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    if (Memory().active) {
        // A value stored already is left alone: a copy of the store handed out
        // (MemoryStoreValues) then stays shared instead of being copied whole.
        const auto &sections = std::as_const(Memory().sections);
        const auto found = sections.constFind(section);
        if (found != sections.cend()) {
            const auto old = found->constFind(key);
            if (old != found->cend() && *old == value)
                return;
        }
        Memory().sections[section].insert(key, value);
        return;
    }
    Store()->setValue(KeyPath(section, key), value);
}

bool SyncSettings(QString *errorText)
{
    if (Memory().active)
        return true;
    QSettings &s = *Store();
    s.sync();
    RemoveInterruptedSaves(s.fileName());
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
    if (Memory().active)
        return Memory().damage;
    QSettings &s = *Store();
    s.allKeys();   // the store reads its file when first asked for a value
    return s.status() == QSettings::FormatError ? DamageText(s.fileName()) : QString();
}

namespace AppSettingsSeam {

void SetLocation(const QString &folder)
{
    Memory() = MemoryStore{};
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
    if (Memory().active) {
        Memory().sections.clear();
        return;
    }
    Store()->clear();
    Store()->sync();
}

void UseMemoryStore(const QString &path)
{
    MemoryStore memory;
    {
        const QSettings file(path, QSettings::IniFormat);
        for (const QString &name : file.allKeys()) {
            const qsizetype slash = name.indexOf(QLatin1Char('/'));
            memory.sections[slash < 0 ? QString() : name.left(slash)].insert(name.mid(slash + 1),
                                                                               TextOf(file.value(name)));
        }
        if (file.status() == QSettings::FormatError)
            memory.damage = DamageText(path);
    }
    memory.active = true;
    Memory() = std::move(memory);
}

QMap<QString, QMap<QString, QString>> MemoryStoreValues()
{
    return Memory().sections;
}

} // namespace AppSettingsSeam
