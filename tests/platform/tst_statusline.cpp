// The status line of a form window: one label across the status bar. A text of one line after
// another is only painted, but a text that needs more lines (a line break, rich text) must make
// the bar taller and a later one-line text must make it short again, also for a text set while
// the window was hidden.
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

#include "platform/FormWindow.h"

class TestStatusLine : public QObject {
    Q_OBJECT

private slots:
    void tallTextsGetTheirLines_data()
    {
        QTest::addColumn<QString>("tall");
        QTest::addColumn<int>("lines");
        QTest::newRow("line feed") << "ERROR: The source is not answering.\nCheck its link." << 2;
        QTest::newRow("carriage return and line feed") << "Step 3 failed.\r\nNo reading.\r\nRun ended." << 3;
        QTest::newRow("rich text") << "<b>Stopped</b><br>by the user" << 2;
    }
    void tallTextsGetTheirLines()
    {
        QFETCH(QString, tall);
        QFETCH(int, lines);
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.resize(500, 300);
        QLabel *line = AddStatusLine(&window, QStringLiteral("Ready..."));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int spacing = line->fontMetrics().lineSpacing();
        const int shortHeight = line->height();
        QVERIFY(shortHeight >= spacing);
        QVERIFY(shortHeight < 2 * spacing);

        // One-line texts, short and long: the label keeps the bar's width and one line's height.
        const int width = line->width();
        for (const QString &text : {QStringLiteral("Extracting Phase A Harmonic number 7..."), QStringLiteral("x").repeated(400),
                                    QStringLiteral("Done")}) {
            ShowStatusNow(line, text);
            QCoreApplication::processEvents();
            QCOMPARE(line->width(), width);
            QCOMPARE(line->height(), shortHeight);
        }

        ShowStatusNow(line, tall);
        QTRY_VERIFY_WITH_TIMEOUT(line->height() >= lines * spacing, 5000);
        QCOMPARE(line->width(), width);

        ShowStatusNow(line, QStringLiteral("Ready..."));
        QTRY_COMPARE_WITH_TIMEOUT(line->height(), shortHeight, 5000);

        // Set while hidden: shown tall at once when the window comes back.
        window.hide();
        line->setText(tall);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(line->height() >= lines * spacing, 5000);
    }
};

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
