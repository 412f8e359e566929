// Each folder of the station includes only its own folder and the layers beneath it, in the
// README's order: the platform stand-ins, the link, the station's stored settings and shared
// state, the subsystems' windows (a subsystem that builds on another sits above it; folders of one
// rank know nothing of each other) and, at the top, the shell that opens them all.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The folders of src/ from the bottom up: a folder's rank is its line. It may include a folder of
// a lower rank, or itself; the folders of one rank know nothing of each other.
const QList<QStringList> &Ranks()
{
    static const QList<QStringList> ranks = {
        {QStringLiteral("platform")}, {QStringLiteral("link")}, {QStringLiteral("station")},
        {QStringLiteral("measure")},
        {QStringLiteral("waveform"), QStringLiteral("transient"), QStringLiteral("report"), QStringLiteral("calibration")},
        {QStringLiteral("firmware_tests")}, {QStringLiteral("dips")}, {QStringLiteral("tables")},
        {QStringLiteral("shell")},
    };
    return ranks;
}

int RankOf(const QString &folder)
{
    for (int rank = 0; rank < Ranks().size(); ++rank)
        if (Ranks()[rank].contains(folder))
            return rank;
    return -1;
}

// What text includes that its folder may not: "<target>" for each include of a folder of the
// same or a higher rank than folder's, or of a folder the order does not name.
QStringList ForbiddenIncludes(const QString &folder, const QString &text)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^/\"]+)/"),
                                            QRegularExpression::MultilineOption);
    const int rank = RankOf(folder);
    QStringList offences;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString target = m.next().captured(1);
        const int targetRank = RankOf(target);
        if (target != folder && (targetRank < 0 || targetRank >= rank))
            offences << target;
    }
    return offences;
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    // The rule itself, on includes written for it: what a folder may include, and what not.
    void ruleOfTheOrder()
    {
        const struct {
            const char *folder;
            const char *include;
            bool allowed;
        } cases[] = {
            {"measure", "measure/MeterWindow.h", true},            // its own folder
            {"tables", "firmware_tests/EutPanel.h", true},         // a layer beneath
            {"dips", "station/Settings.h", true},                  // the settings, from a window
            {"shell", "platform/MsgBox.h", true},                  // the lowest, from the top
            {"measure", "shell/MainWindow.h", false},              // the shell, from a window
            {"station", "measure/MeasLog.h", false},               // a window, from the settings
            {"link", "measure/HarmonicData.h", false},             // a subsystem, from the link
            {"waveform", "transient/ListRun.h", false},            // a folder of the same rank
            {"firmware_tests", "tables/TableReport.h", false},     // a higher subsystem
            {"link", "widgets/Dial.h", false},                     // a folder the order does not name
        };
        for (const auto &c : cases) {
            const QString text = QStringLiteral("#include <QString>\n\n#include \"%1\"\n").arg(QLatin1String(c.include));
            QVERIFY2(ForbiddenIncludes(QLatin1String(c.folder), text).isEmpty() == c.allowed,
                     qPrintable(QStringLiteral("%1 including %2").arg(QLatin1String(c.folder), QLatin1String(c.include))));
        }
    }

    // Every folder of src/ is in the order, and none includes one it may not.
    void everyFolderIncludesOnlyTheLayersBeneathIt()
    {
        const QDir src(QStringLiteral(TARVO_SOURCE_DIR "/src"));
        QStringList offences;
        int files = 0;
        for (const QString &folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (RankOf(folder) < 0) {
                offences << QStringLiteral("src/%1 is not in the layering order").arg(folder);
                continue;
            }
            QDirIterator it(src.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                ++files;
                for (const QString &target : ForbiddenIncludes(folder, QString::fromUtf8(f.readAll())))
                    offences << src.relativeFilePath(f.fileName()) + QStringLiteral(" includes ") + target;
            }
        }
        QVERIFY2(files > 0, "no sources found");
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
