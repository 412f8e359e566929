// Each layer of the station includes only the layers beneath it: the platform stand-ins know
// nothing of the link, and the link nothing of the shell above it.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void lowerLayersIncludeNoHigherOne_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("forbidden");
        QTest::newRow("platform") << "platform" << QStringList{"link", "shell", "measure"};
        QTest::newRow("link") << "link" << QStringList{"shell"};
    }
    void lowerLayersIncludeNoHigherOne()
    {
        QFETCH(QString, layer);
        QFETCH(QStringList, forbidden);
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^/\"]+)/"),
                                         QRegularExpression::MultilineOption);
        QStringList offences;
        int files = 0;
        QDirIterator it(QStringLiteral(TARVO_SOURCE_DIR "/src/") + layer,
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (forbidden.contains(target))
                    offences << f.fileName() + QStringLiteral(" includes ") + target;
            }
        }
        QVERIFY2(files > 0, "no sources found");
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
