// Each folder of the station includes only its own folder and the layers beneath it, in the
// README's order: the platform stand-ins, the link, the station's stored settings and shared
// state, the subsystems' windows (a subsystem that builds on another sits above it; folders of one
// rank know nothing of each other) and, at the top, the shell that opens them all.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The folders of src/ and their rank: a folder may include a folder of lower rank, or itself.
const QList<QPair<QString, int>> &Layers()
{
    static const QList<QPair<QString, int>> layers = {
        {QStringLiteral("platform"), 0},
        {QStringLiteral("link"), 1},
        {QStringLiteral("station"), 2},
        {QStringLiteral("measure"), 3},
        {QStringLiteral("waveform"), 4},
        {QStringLiteral("transient"), 4},
        {QStringLiteral("report"), 4},
        {QStringLiteral("calibration"), 4},
        {QStringLiteral("firmware_tests"), 5},
        {QStringLiteral("dips"), 6},
        {QStringLiteral("tables"), 7},
        {QStringLiteral("shell"), 8},
    };
    return layers;
}

int RankOf(const QString &folder)
{
    for (const auto &[name, rank] : Layers())
        if (name == folder)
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
    // The rule itself, on includes written for it.
    void ruleOfTheOrder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own folder") << "measure" << "measure/MeterWindow.h" << true;
        QTest::newRow("a layer beneath") << "tables" << "firmware_tests/EutPanel.h" << true;
        QTest::newRow("the lowest from the top") << "shell" << "platform/MsgBox.h" << true;
        QTest::newRow("settings from a window") << "dips" << "station/Settings.h" << true;
        QTest::newRow("the shell from a window") << "measure" << "shell/MainWindow.h" << false;
        QTest::newRow("a window from the settings") << "station" << "measure/MeasLog.h" << false;
        QTest::newRow("a subsystem from the link") << "link" << "measure/HarmonicData.h" << false;
        QTest::newRow("a peer of the same rank") << "waveform" << "transient/ListRun.h" << false;
        QTest::newRow("a higher subsystem") << "firmware_tests" << "tables/TableReport.h" << false;
        QTest::newRow("a folder the order does not name") << "link" << "widgets/Dial.h" << false;
    }
    void ruleOfTheOrder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        const QString text = QStringLiteral("#include <QString>\n\n#include \"%1\"\n").arg(include);
        QCOMPARE(ForbiddenIncludes(folder, text).isEmpty(), allowed);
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
