// Starts the station against a source on the LAN (the emulator, started by ./scripts/screenshots),
// opens every window of the program at its default size, one after the other, and saves a
// picture of each (and of each page of its tab strips) into a folder. Beside the pictures it
// lists the message boxes each window raised and the texts that do not fit their controls, as
// a first guide to what to look at. Not part of the tests: the pictures are for a person.
//   tarvo-screenshots --out <folder> --port <LAN port of the source>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <vector>

#include "link/InterfaceConfigurationDialog.h"
#include "link/ModelConfigurationDialog.h"
#include "link/BusMonitorWindow.h"
#include "measure/WaveformGraphSettingsDialog.h"
#include "measure/HarmonicDisplaySetupDialog.h"
#include "measure/WaveformTraceSetupDialog.h"
#include "platform/AppSettings.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "platform/ProgressWindow.h"
#include "shell/MenuWindows.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "waveform/WaveformEditorDialog.h"
#include "waveform/StandardWaveformLibraryDialog.h"

namespace {

// Lets the window system and the window's own start (its source queries) run for a while.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

// The width of the widest line of text, without access-key marks.
int Widest(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line.trimmed()));
    return widest;
}

// The texts of w's controls that the control does not show whole.
QStringList ClippedTexts(QWidget *top)
{
    QStringList found;
    auto note = [&found](QWidget *w, const QString &what, const QString &text) {
        found << QStringLiteral("  %1 %2: \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                      w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName(),
                                                      what + Plain(text));
    };
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(top) || w->width() <= 0)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()
                && !label->text().contains(QLatin1Char('<'))
                && Widest(fm, label->text()) > label->contentsRect().width() + 1)
                note(w, QString(), label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Tool buttons show their pictures; their texts are tool tips.
            const int room = button->width() - (qobject_cast<QPushButton *>(w) ? 8 : 20);
            if (!qobject_cast<QToolButton *>(w) && !button->text().isEmpty() && Widest(fm, button->text()) > room)
                note(w, QString(), button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (!box->title().isEmpty() && fm.horizontalAdvance(Plain(box->title())) + 16 > box->width())
                note(w, QStringLiteral("title "), box->title());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->text().isEmpty() && qobject_cast<QComboBox *>(edit->parentWidget()) == nullptr
                && fm.horizontalAdvance(edit->text()) + 6 > edit->width())
                note(w, QString(), edit->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (!combo->currentText().isEmpty() && fm.horizontalAdvance(combo->currentText()) + 30 > combo->width())
                note(w, QString(), combo->currentText());
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            QHeaderView *header = table->horizontalHeader();
            const QFontMetrics hfm = header->fontMetrics();
            for (int c = 0; c < table->columnCount(); ++c) {
                if (table->isColumnHidden(c))
                    continue;
                const int width = table->columnWidth(c);
                QTableWidgetItem *head = table->horizontalHeaderItem(c);
                const QString headText = head ? head->text() : QString();
                if (!headText.isEmpty() && hfm.horizontalAdvance(headText) + 8 > width)
                    note(w, QStringLiteral("heading "), headText);
                int shown = 0;
                for (int r = 0; r < table->rowCount() && shown < 3; ++r) {
                    QTableWidgetItem *cell = table->item(r, c);
                    if (cell && !cell->text().isEmpty() && fm.horizontalAdvance(cell->text()) + 8 > width) {
                        note(w, QStringLiteral("cell r%1c%2 ").arg(r + 1).arg(c + 1), cell->text());
                        ++shown;
                    }
                }
            }
        }
    }
    return found;
}

class Shooter {
public:
    Shooter(const QString &folder) : mFolder(folder)
    {
        QDir().mkpath(folder);
        mNotes.setFileName(QDir(folder).filePath(QStringLiteral("notes.txt")));
        mNotes.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }

    // Pictures w as it stands, and each page of its tab strips (and of the strips on those
    // pages).
    void Shoot(QWidget *w, const QString &name)
    {
        ++mCount;
        const QString base = QStringLiteral("%1-%2").arg(mCount, 2, 10, QLatin1Char('0')).arg(name);
        Save(w, base);
        QSet<QObject *> visited;
        ShootTabs(w, base, visited, 0);
        Note(QStringLiteral("%1 (%2 x %3)").arg(base).arg(w->width()).arg(w->height()));
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            Note(QStringLiteral("  message: ") + QString(box.prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
        MsgBoxSeam::reset();
    }

    void Note(const QString &line)
    {
        QTextStream(&mNotes) << line << '\n';
        mNotes.flush();
    }

private:
    // Each page of every tab strip now shown on w that was not pictured yet; the strips that a
    // page brings into view are pictured with it.
    void ShootTabs(QWidget *w, const QString &base, QSet<QObject *> &visited, int depth)
    {
        if (depth > 2)
            return;
        int strip = 0;
        for (QTabBar *bar : w->findChildren<QTabBar *>()) {
            if (!bar->isVisibleTo(w) || visited.contains(bar))
                continue;
            visited.insert(bar);
            ++strip;
            auto *tabs = qobject_cast<QTabWidget *>(bar->parentWidget());
            const int was = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                if (i == was || !bar->isTabEnabled(i))
                    continue;
                if (tabs)
                    tabs->setCurrentIndex(i);
                else
                    bar->setCurrentIndex(i);
                Settle(400);
                const QString page = QStringLiteral("%1-tabs%2.%3-%4").arg(base).arg(depth).arg(strip).arg(i);
                Save(w, page);
                ShootTabs(w, page, visited, depth + 1);
            }
            if (tabs)
                tabs->setCurrentIndex(was);
            else
                bar->setCurrentIndex(was);
            Settle(200);
        }
    }

    void Save(QWidget *w, const QString &base)
    {
        w->grab().save(QDir(mFolder).filePath(base + QStringLiteral(".png")));
        const QStringList clipped = ClippedTexts(w);
        if (!clipped.isEmpty())
            Note(base + QStringLiteral(": texts not shown whole\n") + clipped.join(QLatin1Char('\n')));
    }

    QString mFolder;
    QFile mNotes;
    int mCount = 0;
};

// The test libraries of the tests' fixtures, copied into the user's data folder, so that the
// test-table windows show step grids with data.
QStringList InstallFixtureLibraries()
{
    QStringList names;
    const QDir fixtures(QStringLiteral(TARVO_SOURCE_DIR "/tests/tables/fixtures"));
    for (const QString &library : fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir from(fixtures.filePath(library));
        const QDir to(UserDataFolder(library));
        for (const QString &file : from.entryList(QDir::Files))
            QFile::copy(from.filePath(file), to.filePath(file));
        names << library;
    }
    return names;
}

// A test-table window on a fixture library with one of its test files open.
void OpenFixtureSequence(QWidget *w, const QStringList &libraries)
{
    auto *list = w->findChild<QComboBox *>(QStringLiteral("cmbAirFrame"));
    auto *open = w->findChild<QAction *>(QStringLiteral("mnuFOpen"));
    if (!list || !open)
        return;
    for (const QString &library : libraries) {
        const int index = list->findText(library);
        if (index < 0)
            continue;
        list->setCurrentIndex(index);
        Settle(500);
        const QStringList files = QDir(UserDataFolder(library)).entryList({QStringLiteral("SEQ_*.ini")});
        if (!files.isEmpty()) {
            FileDialogSeam::answers().enqueue(QDir(UserDataFolder(library)).filePath(files.first()));
            open->trigger();
            Settle(500);
        }
        return;
    }
}

// Shows w as a window of its own at its default size, lets it start, pictures it and closes it.
void ShowAndShoot(Shooter &shooter, QWidget *w, const QString &name,
                  const std::function<void(QWidget *)> &prepare = {})
{
    QPointer<QWidget> window(w);
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    Settle(1500);
    if (window && prepare)
        prepare(window);
    if (!window)
        return;
    shooter.Shoot(window, name);
    window->close();
    Settle(300);
    // Some windows go when they close; the others go now.
    if (window)
        delete window.data();
    Settle(100);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("folder")},
                       {QStringLiteral("port"), QStringLiteral("LAN port of the source."), QStringLiteral("port")}});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("out")) || !parser.isSet(QStringLiteral("port"))) {
        QTextStream(stderr) << "usage: tarvo-screenshots --out <folder> --port <LAN port>\n";
        return 2;
    }

    // Settings and folders of its own, never the user's: the LAN link to the source.
    QTemporaryDir settings;
    DataFoldersSeam::SetLocations(settings.filePath(QStringLiteral("data")), settings.filePath(QStringLiteral("reports")));
    const QStringList libraries = InstallFixtureLibraries();
    AppSettingsSeam::SetLocation(settings.path());
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("3"));
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("IPAdress"), QStringLiteral("127.0.0.1"));
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("SocketPort"), parser.value(QStringLiteral("port")));
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("LANrecDelay"), QStringLiteral("20"));
    SyncSettings();
    // No box or file dialog waits for a person; what the boxes said is listed in the notes.
    MsgBoxSeam::setActive(true);
    FileDialogSeam::setActive(true);

    Shooter shooter(parser.value(QStringLiteral("out")));
    MainWindow main;
    gMainForm = &main;
    if (!main.Load(QString()))
        return 1;
    main.show();
    Settle(2000);
    shooter.Shoot(&main, QStringLiteral("frmMain"));

    // The windows of the menus and toolbar, as their entries show them.
    const char *const forms[] = {
        "frmMeas", "frmHMeas", "frmTMeas", "frmLimitEdit", "frmLogger", "frmDSOmdl", "frmIEC_Report_setup",
        "frmRTCA", "frmMil704", "frmMS704", "frmIEC411Test", "frmABD0100Dips", "frmOczqs", "frmMcZqs",
        "frmRZqs", "frmCalCheck", "frmTrnstList", "frmTrans", "frmInit", "frmConfig", "frmSelfTest",
        "frmDisplayLCD", "frmGuiSettings", "frmAbout", "frmMacro", "frmModulation", "frmArb", "frmHarmgen",
        "frmWaveLibrary", "frmSequencer", "frmABD010018Tables", "frmDO160Tables", "frmB787_Tables",
        "frmABD_A350Tables", "frmAMD24_Tables"};
    for (const char *form : forms) {
        const MenuWindowFactory create = RealMenuWindowFactory(QString::fromLatin1(form));
        if (!create) {
            shooter.Note(QStringLiteral("%1: no window").arg(QString::fromLatin1(form)));
            continue;
        }
        QWidget *w = create(&main);
        w->setObjectName(QString::fromLatin1(form));
        std::function<void(QWidget *)> prepare = [&libraries](QWidget *window) {
            OpenFixtureSequence(window, libraries);
        };
        if (QLatin1String(form) == QLatin1String("frmHMeas") || QLatin1String(form) == QLatin1String("frmMeas"))
            prepare = [](QWidget *window) {
                if (auto *measure = window->findChild<QPushButton *>(QStringLiteral("cmdMeas")))
                    measure->click();
                Settle(1500);
            };
        ShowAndShoot(shooter, w, QString::fromLatin1(form), prepare);
    }

    // The dialogs and windows that other windows open.
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> others = {
        {"frmInter", [&] { return new InterfaceConfigurationDialog(&main); }},
        {"frmModels", [&] { return new ModelConfigurationDialog(&main); }},
        {"frmViewer", [&] { return new BusMonitorWindow(&main); }},
        {"frmMeasGraphSetup", [&] { return new WaveformGraphSettingsDialog(&main); }},
        {"frmMSGraphSetup", [&] { return new frmMSGraphSetup(&main); }},
        {"frmSetup", [&] { return new HarmonicDisplaySetupDialog(&main); }},
        {"frmWaveStp", [&] { return new WaveformTraceSetupDialog(&main); }},
        {"frmEdit", [&] { return new WaveformEditorDialog(&main); }},
        {"frmLibrary", [&] { return new StandardWaveformLibraryDialog(&main); }},
        {"frmProgress", [&] { return new ProgressWindow(&main); }},
        {"frmSplash", [&] { return new SplashWindow(nullptr); }},
    };
    for (const auto &[name, create] : others)
        ShowAndShoot(shooter, create(), QString::fromLatin1(name));

    gMainForm = nullptr;
    return 0;
}
