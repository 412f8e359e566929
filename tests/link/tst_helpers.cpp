// Number, text and window helpers: digit masks with a point under any locale, lenient
// conversions, file names of paths, centring, the progress window and the output indicator.
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/ProgressWindow.h"

namespace {

// Finds (or, when the machine has none installed, generates in dir) a decimal-comma locale for
// the C library; returns its name, or an empty name with the reason in why.
QByteArray CommaCLocale(const QTemporaryDir &dir, QString &why)
{
    // Tries installed comma locales first. setlocale returns non-null only when the name loads,
    // and a success leaves LC_NUMERIC switched; initTestCase then resets it to "C".
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            return name;
    // Otherwise localedef builds de_DE in UTF-8 inside the temporary directory, waiting up to 60
    // s. A timeout, a missing program or no output file gives an empty name, with localedef's
    // stderr in why.
    const QString target = dir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), target});
    if (!localedef.waitForFinished(60000) || !QFileInfo::exists(target)) {
        why = QStringLiteral("localedef could not generate de_DE.UTF-8: ")
              + QString::fromLocal8Bit(localedef.readAllStandardError());
        return {};
    }
    // LOCPATH tells the C library to look in dir for the generated locale. It must be set before
    // setlocale, and it stays set for the rest of the process.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        why = QStringLiteral("the generated de_DE.UTF-8 locale did not load");
        return {};
    }
    return "de_DE.UTF-8";
}

} // namespace

// mLocaleDir must live as long as the test object: LOCPATH points at it, and the comma test loads
// the locale from it again for each row.
class TestHelpers : public QObject {
    Q_OBJECT
    QTemporaryDir mLocaleDir;
    // Empty when no comma locale could be found or generated. The comma test then checks under
    // QLocale only.
    QByteArray mCommaCLocale;

private slots:
    // Finds the locale once for all tests, then puts LC_NUMERIC back to "C", since a found locale
    // leaves it switched.
    void initTestCase()
    {
        QString why;
        mCommaCLocale = CommaCLocale(mLocaleDir, why);
        if (mCommaCLocale.isEmpty())
            qWarning("C library comma locale unavailable (%s); the comma-locale cases run under "
                     "QLocale only", qPrintable(why));
        std::setlocale(LC_NUMERIC, "C");
    }

    // Runs after every test function. It restores both the Qt default locale and the C library
    // numeric locale, so a German setting cannot leak into the next row.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, "C");
    }

    // ---- digit masks ------------------------------------------------------------------------

    void formatNumber_data()
    {
        // The rows pin the mask rules. '0' forces a digit and '#' allows one. Whole digits beyond
        // the mask are kept, and characters after the digits are copied as they are. Rounding goes
        // half away from zero.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("voltage") << 115.0 << false << "##0.0" << "115.0";
        QTest::newRow("waveform point") << 0.5 << false << "0.0###" << "0.5";
        QTest::newRow("half away from zero") << 109.25 << false << "##0.0" << "109.3";
        QTest::newRow("negative half away") << -109.25 << false << "##0.0" << "-109.3";
        // 2.5 gives 3, where rounding halves to even would give 2.
        QTest::newRow("halves never to even") << 2.5 << false << "0" << "3";
        // With four optional decimals, the fifth digit of -0.12345 is 5, so it rounds away from
        // zero to -0.1235.
        QTest::newRow("four decimals rounded") << -0.12345 << false << "0.0###" << "-0.1235";
        QTest::newRow("at least one decimal") << 1.0 << false << "0.0###" << "1.0";
        // 0.00004 rounds to 0.0000, and the mask's one required decimal leaves "0.0".
        QTest::newRow("tiny becomes zero") << 0.00004 << false << "0.0###" << "0.0";
        // -0.04 rounds to zero, and a zero result is printed with no minus sign.
        QTest::newRow("negative zero has no sign") << -0.04 << false << "0.0" << "0.0";
        QTest::newRow("carry into new digit") << 9.99 << false << "##0.0" << "10.0";
        QTest::newRow("wider than the mask") << 1234.5678 << false << "##0.00" << "1234.57";
        // A mask of only '#' prints nothing for zero, while 0.5 rounds up to 1.
        QTest::newRow("whole mask of zero is empty") << 0.0 << false << "###" << "";
        QTest::newRow("whole mask rounds up") << 0.5 << false << "###" << "1";
        // The carry adds a digit the mask lacks: 99999.5 gives 100000.
        QTest::newRow("whole mask carry") << 99999.5 << false << "###" << "100000";
        QTest::newRow("leading zeros") << 57.0 << false << "000000" << "000057";
        QTest::newRow("two digits") << 3.0 << false << "00" << "03";
        QTest::newRow("optional decimals") << 0.001 << false << "0.###" << "0.001";
        // With no '0' before the point the whole part is empty, so 0.5 gives ".5".
        QTest::newRow("no whole digit placeholder") << 0.5 << false << "#.##" << ".5";
        QTest::newRow("literal after digits") << 12.5 << false << "000:" << "013:";
        QTest::newRow("large value") << 1e20 << false << "0" << "100000000000000000000";
        // Seven required decimals: 10.4e-6 gives 0.0000104.
        QTest::newRow("small period") << 10.4e-6 << false << "0.0000000" << "0.0000104";
        // Single precision rounds from its 7 significant digits: 2.675f is 2.67499995...
        QTest::newRow("single 2.675") << 2.675 << true << "0.00" << "2.68";
        QTest::newRow("double 2.675") << 2.675 << false << "0.00" << "2.68";
        // 1.7 as a float is not exactly 1.7. Rounding from 7 significant digits still gives
        // "1.70".
        QTest::newRow("single firmware") << 1.7 << true << "0.00" << "1.70";
        // The product is computed in float and then widened, so the row checks that float noise
        // does not reach the four optional decimals.
        QTest::newRow("single sum") << double(0.1f * 3) << true << "0.0###" << "0.3";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(bool, single);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        // Both overloads must agree with the point form on every row.
        QCOMPARE(single ? FormatNumber(float(value), mask) : FormatNumber(value, mask), expected);
        QCOMPARE(single ? FormatLocaleNumber(float(value), mask) : FormatLocaleNumber(value, mask),
                 expected);
    }

    // The wire carries a point whatever the user's locale, and whatever the C library's.
    void formatNumberUnderCommaLocale_data() { formatNumber_data(); }
    void formatNumberUnderCommaLocale()
    {
        QFETCH(double, value);
        QFETCH(bool, single);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        // Qt's default becomes German, and the C library's becomes the comma locale when one
        // exists. Each is checked to really use a comma before formatting.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        if (!mCommaCLocale.isEmpty()) {
            QVERIFY(std::setlocale(LC_NUMERIC, mCommaCLocale.constData()));
            QCOMPARE(*std::localeconv()->decimal_point, ',');
        }
        // FormatNumber must still give the point form under both comma locales.
        QCOMPARE(single ? FormatNumber(float(value), mask) : FormatNumber(value, mask), expected);
        // Display keeps the user's decimal character: only the first point becomes a comma.
        QString local = expected;
        // Every expected string has at most one '.', so replacing all points here is the same as
        // replacing the first.
        local.replace(u'.', u',');
        QCOMPARE(single ? FormatLocaleNumber(float(value), mask) : FormatLocaleNumber(value, mask),
                 local);
    }

    // Integer arguments format as numbers: 57 is padded to six digits, and qint64 3 gains the
    // mask's decimal as "3.0".
    void formatNumberIntegralValues()
    {
        QCOMPARE(FormatNumber(57, "000000"), QStringLiteral("000057"));
        QCOMPARE(FormatNumber(qint64(3), "##0.0"), QStringLiteral("3.0"));
    }

    // ---- lenient conversions ----------------------------------------------------------------

    void parse_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        // Every case runs under both "C" and "de_DE". The comma form parses only under German,
        // while the point form parses under both. Grouped, nan, inf and trailing-letter texts fail
        // under both, and a failure gives 0.
        for (const char *loc : {"C", "de_DE"}) {
            const bool comma = QByteArray(loc) == "de_DE";
            auto row = [&](const char *name) {
                // newRow returns a reference. The lambda returns its address so each row line can
                // dereference it and stream its columns; names read like "de_DE comma".
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(loc, name)));
            };
            *row("point") << loc << "115.5" << true << 115.5;
            *row("comma") << loc << "115,5" << comma << (comma ? 115.5 : 0.0);
            *row("blanks") << loc << "  42 " << true << 42.0;
            *row("sign and exponent") << loc << "-1.5e2" << true << -150.0;
            *row("plus") << loc << "+7" << true << 7.0;
            *row("empty") << loc << "" << false << 0.0;
            *row("letters") << loc << "abc" << false << 0.0;
            *row("trailing letters") << loc << "12abc" << false << 0.0;
            *row("grouped") << loc << "1.234,5" << false << 0.0;
            *row("not a number") << loc << "nan" << false << 0.0;
            *row("infinite") << loc << "inf" << false << 0.0;
        }
    }
    void parse()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        QLocale::setDefault(QLocale(locale));
        // The -1 starting value shows that a failed parse overwrites the output with 0, because
        // every failing row expects 0.0.
        float single = -1;
        QCOMPARE(TryParseSingle(text, single), ok);
        QCOMPARE(single, float(expected));
        // ParseSingle and ParseDouble have no success flag: they give the parsed value, or 0 on
        // failure.
        QCOMPARE(ParseSingle(text), float(expected));
        QCOMPARE(ParseDouble(text), expected);
    }

    void parseBeyondSingleRange()
    {
        float v = -1;
        // 1e39 is beyond the largest float, so TryParseSingle fails and writes 0. ParseSingle
        // gives 0 for -1e39 too, but ParseDouble still reads 1e39 because it fits a double.
        QVERIFY(!TryParseSingle(QStringLiteral("1e39"), v));
        QCOMPARE(v, 0.0f);
        QCOMPARE(ParseSingle(QStringLiteral("-1e39")), 0.0f);
        QCOMPARE(ParseDouble(QStringLiteral("1e39")), 1e39);
    }

    // ---- text -------------------------------------------------------------------------------

    // A stored number that stands for none: the spellings of not-a-number and infinity, and a
    // number beyond a double. Numbers, words that only begin alike and plain text are not.
    void nonFiniteNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("none");
        QTest::newRow("nan") << "nan" << true;
        QTest::newRow("NaN with blanks") << "  NaN " << true;
        QTest::newRow("-nan") << "-nan" << true;
        QTest::newRow("nan with payload") << "nan(0x1)" << true;
        QTest::newRow("inf") << "inf" << true;
        QTest::newRow("-inf") << "-inf" << true;
        QTest::newRow("+Infinity") << "+Infinity" << true;
        // Spellings with "1.#" followed by QNAN, IND or INF also count, whatever their sign.
        QTest::newRow("Windows quiet nan") << "1.#QNAN" << true;
        QTest::newRow("Windows indefinite") << "-1.#IND" << true;
        QTest::newRow("Windows infinity") << "1.#INF" << true;
        // "1e999" overflows a double and so counts as no number, as does "-1e999" even with a unit
        // after it.
        QTest::newRow("beyond a double") << "1e999" << true;
        QTest::newRow("below minus a double") << "-1e999 V" << true;
        // 1e308 still fits a double, so it is a number.
        QTest::newRow("largest double order") << "1e308" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("exponent") << "9.7e2" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a word") << "fast" << false;
        QTest::newRow("nano begins alike") << "nano" << false;
        QTest::newRow("info begins alike") << "info" << false;
        // Text that begins with a number is not caught, even when "nan" follows.
        QTest::newRow("number then nan") << "5 nan" << false;
    }
    void nonFiniteNumberText()
    {
        QFETCH(QString, text);
        QFETCH(bool, none);
        QCOMPARE(IsNonFiniteNumberText(text), none);
    }

    void fileNameFromPath_data()
    {
        QTest::addColumn<QString>("path");
        // Both '\\' and '/' separate directories, mixed freely. A path that ends in a separator
        // gives an empty name.
        QTest::addColumn<QString>("expected");
        QTest::newRow("three backslashes") << "C:\\Tests\\Setups\\bench.stp" << "bench.stp";
        QTest::newRow("bare name") << "bench.stp" << "bench.stp";
        QTest::newRow("ends with backslash") << "C:\\Tests\\" << "";
        QTest::newRow("slashes") << "/home/eng/traces/run 1.txt" << "run 1.txt";
        QTest::newRow("mixed") << "C:\\a/b\\c.wfd" << "c.wfd";
        QTest::newRow("empty") << "" << "";
    }
    void fileNameFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(FileNameFromPath(path), expected);
    }

    void textIsNeverDoubleByte() { QVERIFY(!IsDoubleByteCodePage()); }

    // ---- windows ----------------------------------------------------------------------------

    void centredPosition_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        // A 1920 x 1080 screen and a 400 x 300 window; centre without a bar is (760, 390).
        QTest::newRow("no bar") << QRect(0, 0, 1920, 1080) << QPoint(760, 390);
        QTest::newRow("40 px bar at the bottom") << QRect(0, 0, 1920, 1040) << QPoint(760, 370);
        QTest::newRow("40 px bar at the top") << QRect(0, 40, 1920, 1040) << QPoint(760, 410);
        QTest::newRow("60 px bar on the left") << QRect(60, 0, 1860, 1080) << QPoint(790, 390);
        QTest::newRow("60 px bar on the right") << QRect(0, 0, 1860, 1080) << QPoint(730, 390);
        // A window larger than the area sits at the area's top-left, (0, 40), rather than at a
        // negative offset.
        QTest::newRow("window larger than the area") << QRect(0, 40, 300, 200) << QPoint(0, 40);
    }
    void centredPosition()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredPosition(available, QSize(400, 300)), expected);
    }

    void centreFormUsesTheAvailableArea()
    {
        QWidget w;
        w.resize(320, 200);
        // Works on the real screen of the widget. A 1 px tolerance allows for the odd halves lost
        // in integer division.
        CentreForm(&w);
        const QRect avail = w.screen()->availableGeometry();
        QVERIFY(qAbs(w.frameGeometry().center().x() - avail.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - avail.center().y()) <= 1);
    }

    void progressWindow()
    {
        // ProgressForm returns the same form on every call, as the last check confirms. It starts
        // at 0 with its title set.
        ProgressWindow *form = ProgressForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Progress Monitor"));
        QCOMPARE(form->lblPercent->text(), QStringLiteral("0"));
        QVERIFY(form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")));

        // ShowProgress sets both the bar and the label without showing the form.
        ShowProgress(42);
        QVERIFY(!form->isVisible()); // showing is the caller's
        QCOMPARE(form->ProgressBar1->value(), 42);
        QCOMPARE(form->lblPercent->text(), QStringLiteral("42"));
        // Values above 100 clamp to 100.
        ShowProgress(150);
        QCOMPARE(form->ProgressBar1->value(), 100);
        QCOMPARE(form->lblPercent->text(), QStringLiteral("100"));

        form->show();
        QVERIFY(form->isVisible());
        ShowProgress(96);
        // HideProgress hides the form and resets both the bar and the label to 0.
        HideProgress();
        QVERIFY(!form->isVisible());
        QCOMPARE(form->ProgressBar1->value(), 0);
        QCOMPARE(form->lblPercent->text(), QStringLiteral("0"));
        QCOMPARE(ProgressForm(), form);
    }

    void showOutputState_data()
    {
        QTest::addColumn<int>("outputOn");
        QTest::addColumn<bool>("imageShown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // OutputOn 1 shows imgOutput and writes "Output ON" in red. OutputOn 0 hides the image and
        // writes "Output OFF" in black.
        QTest::newRow("open") << 0 << false << "Output OFF" << QColor(Qt::black);
        QTest::newRow("closed") << 1 << true << "Output ON" << QColor(Qt::red);
    }
    void showOutputState()
    {
        QFETCH(int, outputOn);
        QFETCH(bool, imageShown);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QWidget window;
        auto *img = new QLabel(&window);
        img->setObjectName(QStringLiteral("imgOutput"));
        // The image starts in the opposite state, so only the call under test can give the
        // expected visibility.
        img->setVisible(!imageShown);
        auto *lbl = new QLabel(&window);
        lbl->setObjectName(QStringLiteral("lblOutput"));
        // gSteadyState is global, so each row sets it just before the call.
        gSteadyState.OutputOn = outputOn;
        ShowOutputState(&window);
        // isVisibleTo is used because the window itself is never shown, so isVisible would be
        // false for every child.
        QCOMPARE(img->isVisibleTo(&window), imageShown);
        QCOMPARE(lbl->text(), text);
        QCOMPARE(lbl->palette().color(QPalette::WindowText), colour);
    }
};

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
