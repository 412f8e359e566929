// The graph control: palette colours, text labels on the x axis, fixed and automatic y ranges,
// grid choices, zooming with the mouse, and printing or rendering in a print look with the
// screen look restored afterwards.
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "platform/ColorPalette.h"
#include "platform/GraphControl.h"
#include "support/PdfText.h"

namespace {

// A sine of n points with amplitude a.
std::vector<float> Sine(int n, float a)
{
    // The vector is sized up front so each index is written once; with n of zero it is empty and
    // the loop does nothing.
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = a * float(std::sin(2 * M_PI * i / n));
    return y;
}

// Fraction of the picture's pixels with a colour (not a grey level).
double ColouredShare(const QImage &picture)
{
    // A pixel counts when any pair of its channels differs by more than 30, so black, white and
    // grey levels are not counted.
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // For example, pure red (255,0,0) differs by 255 and counts, while a grey of
            // (128,128,140) differs by at most 12 and does not.
            if (qAbs(c.red() - c.green()) > 30 || qAbs(c.green() - c.blue()) > 30 || qAbs(c.red() - c.blue()) > 30)
                ++coloured;
        }
    // The share lies between 0 and 1; in a 500 by 300 picture, the 0.001 threshold used below
    // means 150 coloured pixels.
    return double(coloured) / (picture.width() * picture.height());
}

} // namespace

// Each private slot is a test case run by QTest; a slot ending in _data supplies rows to the slot
// of the same name without that suffix.
class TestGraphControl : public QObject {
    Q_OBJECT

    // A graph as the trace window sets it up: white on black, two series on two axes.
    void Fill(GraphControl &g)
    {
        // Resetting first makes the helper give the same state whether or not the graph was filled
        // before.
        g.ResetGraph();
        g.SetScreenColours(Qt::black, Qt::white);
        g.SetTitles(QStringLiteral("Voltage for Phase A @ 60.00 Hz"), QStringLiteral("Vmax = 10.00 V"));
        // Colours 10 and 12 are palette indexes; later checks compare against PaletteColor(10) and
        // PaletteColor(12) to show that the print look was undone.
        g.AddSeries(QStringLiteral("Voltage"), 10, Qt::SolidLine, GraphControl::LeftAxis);
        g.AddSeries(QStringLiteral("Current"), 12, Qt::DashLine, GraphControl::RightAxis);
        g.ShowRightAxis(true);
        // Amplitudes 10 and 2 give the automatic ranges of about ±10 on the left axis and ±2 on
        // the right that fixedAndAutomaticRanges checks; 200 points give x from 0 to 199.
        const std::vector<float> v = Sine(200, 10), i = Sine(200, 2);
        g.SetSeriesData(0, v);
        g.SetSeriesData(1, i);
        g.Redraw();
    }

private slots:
    void seriesTakePaletteColours_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("expected");
        // The rows cover both ends of the 16-colour palette and two indexes past it, which wrap
        // modulo 16: 16 becomes 0 and 17 becomes 1.
        QTest::newRow("0 black") << 0 << 0;
        QTest::newRow("12 light red") << 12 << 12;
        QTest::newRow("15 white") << 15 << 15;
        QTest::newRow("16 wraps to black") << 16 << 0;
        QTest::newRow("17 wraps to blue") << 17 << 1;
    }
    void seriesTakePaletteColours()
    {
        QFETCH(int, colour);
        QFETCH(int, expected);
        GraphControl g;
        // A line series and a bar series get the same index, to show both kinds take their colour
        // the same way.
        const int line = g.AddSeries(QStringLiteral("s"), colour);
        const int bars = g.AddSeries(QStringLiteral("b"), colour, Qt::SolidLine, GraphControl::LeftAxis,
                                     GraphControl::SeriesKind::Bars);
        // The stored index is the wrapped one, not the value passed in.
        QCOMPARE(g.SeriesPaletteColour(line), expected);
        QCOMPARE(g.SeriesColour(line), PaletteColor(expected));
        QCOMPARE(g.SeriesColour(bars), PaletteColor(expected));
    }

    void resetEmptiesTheGraph()
    {
        GraphControl g;
        Fill(g);
        // Labels, grid and legend are each changed from their defaults before the reset, so each
        // check after it proves the reset restored that setting.
        g.SetXTextLabels({0, 10}, {QStringLiteral("a"), QStringLiteral("b")});
        g.SetGrid(GraphControl::GridNone);
        g.ShowLegend(true);
        g.ResetGraph();
        QCOMPARE(g.SeriesCount(), 0);
        QVERIFY(g.MainTitle().isEmpty());
        QVERIFY(g.SubTitle().isEmpty());
        QVERIFY(g.XTextLabels().isEmpty());
        QVERIFY(!g.RightAxisShown());
        // The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(g.Grid(), int(GraphControl::GridBoth));
        QVERIFY(!g.legend->visible());
        // The screen colours stay.
        QCOMPARE(g.BackgroundColour(), QColor(Qt::black));
    }

    void textLabelsOnTheXAxis()
    {
        GraphControl g;
        Fill(g);
        // The positions are given out of order; XTextLabels returns them sorted by position, so 0
        // comes first and 100 last.
        g.SetXTextLabels({100, 0, 50}, {QStringLiteral("2.0 ms"), QStringLiteral("0.0 ms"), QStringLiteral("1.0 ms")});
        const QList<QPair<double, QString>> labels = g.XTextLabels();
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[0], qMakePair(0.0, QStringLiteral("0.0 ms")));
        QCOMPARE(labels[2], qMakePair(100.0, QStringLiteral("2.0 ms")));
        // The axis shows exactly these texts at these points.
        auto ticker = g.xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().value(50), QStringLiteral("1.0 ms"));
    }

    // A label every 10 points of 1000 on a graph 600 pixels wide would run together: the axis
    // shows as many as stand apart, evenly, and more when the graph is wider; the list of
    // labels stays whole.
    void textLabelsStandApart()
    {
        GraphControl g;
        Fill(g);
        QVector<double> positions;
        QStringList texts;
        // This makes 100 labels at 0, 10, …, 990, each reading its position minus 20, so the first
        // reads "-20" and the last "970".
        for (int p = 0; p < 1000; p += 10) {
            positions << p;
            texts << QString::number(p - 20);
        }
        g.SetXTextLabels(positions, texts);
        // The range 0 to 999 puts all 100 positions on the axis.
        g.SetXRange(0, 999);
        g.resize(600, 300);
        g.show();
        // The window must be exposed so the axis rect has its real width before the labels are
        // thinned.
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.Redraw();
        auto shownTicks = [&g] { return g.xAxis->ticker().dynamicCast<QCPAxisTickerText>()->ticks(); };
        const QMap<double, QString> narrow = shownTicks();
        const QFontMetrics metrics(g.xAxis->tickLabelFont());
        QVERIFY(narrow.size() > 2);
        // The width of "-20 " with its trailing space, times the number of shown labels, must fit
        // in the axis rect, so shown labels cannot overlap; on failure the message gives the
        // count.
        QVERIFY2(narrow.size() * metrics.horizontalAdvance(QStringLiteral("-20 ")) < g.axisRect()->width(),
                 qPrintable(QString::number(narrow.size())));
        // The first label survives the thinning, so the shown set starts at position 0.
        QCOMPARE(narrow.first(), QStringLiteral("-20"));
        g.resize(1400, 300);
        // processEvents lets the resize reach the layout before the redraw works out again which
        // labels fit.
        QCoreApplication::processEvents();
        g.Redraw();
        QVERIFY(shownTicks().size() > narrow.size());
        // Only the shown ticks are thinned; the stored list keeps all 100 entries.
        QCOMPARE(g.XTextLabels().size(), 100);
    }

    // The legend stands under the data, never over it; hidden, it takes no room.
    void legendStandsUnderTheData()
    {
        GraphControl g;
        Fill(g);
        g.resize(500, 250);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.Redraw();
        // The height without a legend, measured after a redraw on the exposed window so the layout
        // is real.
        const int plainHeight = g.axisRect()->rect().height();
        g.ShowLegend(true);
        g.Redraw();
        QVERIFY(g.legend->visible());
        // Widget y grows downwards, so a legend whose top is at or below the axis rect's bottom
        // lies underneath the data.
        QVERIFY(g.legend->outerRect().top() >= g.axisRect()->outerRect().bottom());
        QVERIFY(g.legend->outerRect().bottom() <= g.height());
        QVERIFY(g.axisRect()->rect().height() < plainHeight);
        g.ShowLegend(false);
        g.Redraw();
        // Hiding the legend must give back its room exactly, to the pixel.
        QCOMPARE(g.axisRect()->rect().height(), plainHeight);
    }

    // Each axis is scaled by hand or from its own series only.
    void fixedAndAutomaticRanges()
    {
        GraphControl g;
        Fill(g);
        QVERIFY(!g.YRangeFixed(GraphControl::LeftAxis));
        // Sine(200, 10) reaches exactly 10 at point 50, so the automatic upper bound is within 0.1
        // of 10; the right axis follows its own series, which peaks at 2.
        QVERIFY(qAbs(g.YRange(GraphControl::LeftAxis).upper - 10) < 0.1);
        QVERIFY(qAbs(g.YRange(GraphControl::RightAxis).upper - 2) < 0.1);
        QCOMPARE(g.xAxis->range().lower, 0.0);
        // The 200 points sit at x = 0 to 199, so the x range ends at 199.
        QCOMPARE(g.xAxis->range().upper, 199.0);

        // Only the right axis is fixed; the left axis must stay automatic and still follow its 10
        // V series.
        g.SetYRange(GraphControl::RightAxis, true, -34, 34);
        g.Redraw();
        QCOMPARE(g.YRange(GraphControl::RightAxis), QCPRange(-34, 34));
        QVERIFY(qAbs(g.YRange(GraphControl::LeftAxis).upper - 10) < 0.1);

        // A flat trace still gets a range around it.
        const std::vector<float> zeros(64, 0.0f);
        // 64 zeros span no height; the checks ask for a lower bound below 0 and an upper bound
        // above 0 rather than a range collapsed to 0..0.
        g.SetSeriesData(0, zeros);
        g.Redraw();
        QVERIFY(g.YRange(GraphControl::LeftAxis).lower < 0);
        QVERIFY(g.YRange(GraphControl::LeftAxis).upper > 0);
    }

    void gridChoices_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        // Grid codes 0 to 3 are passed as ints; horizontal lines belong to the y axis grid and
        // vertical lines to the x axis grid.
        QTest::newRow("both") << 0 << true << true;
        QTest::newRow("horizontal") << 1 << true << false;
        QTest::newRow("vertical") << 2 << false << true;
        QTest::newRow("none") << 3 << false << false;
    }
    void gridChoices()
    {
        QFETCH(int, grid);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        GraphControl g;
        // The graph is neither filled nor shown here, so visibility must change at once, with no
        // redraw.
        g.SetGrid(grid);
        QCOMPARE(g.yAxis->grid()->visible(), horizontal);
        QCOMPARE(g.xAxis->grid()->visible(), vertical);
    }

    // A rectangle dragged with the left button zooms in; the right button goes back to the
    // whole trace. The hint follows.
    void zoomWithTheMouse()
    {
        GraphControl g;
        // Resizing before Fill gives the first layout its final size.
        g.resize(600, 400);
        Fill(g);
        g.EnableZoom(true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.replot();
        // Unzoomed, the tooltip must equal ZoomHint and offer to zoom in.
        QCOMPARE(g.toolTip(), g.ZoomHint());
        QVERIFY(g.toolTip().contains(QStringLiteral("zoom in")));
        // The whole-trace range, kept to compare against after zooming out.
        const QCPRange home = g.xAxis->range();
        QSignalSpy zoomed(&g, &GraphControl::zoomed);
        QSignalSpy unzoomed(&g, &GraphControl::unzoomed);

        const QRect area = g.axisRect()->rect();
        // The drag spans a quarter of the plot width around the centre; with width 400 it runs
        // from centre-50 to centre+50, so the new x range is about a quarter of home, which passes
        // the less-than-half check.
        const QPoint from = area.center() - QPoint(area.width() / 8, area.height() / 8);
        const QPoint to = area.center() + QPoint(area.width() / 8, area.height() / 8);
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, from);
        // The move between press and release draws the rectangle; positions are widget
        // coordinates, the same ones axisRect()->rect() uses.
        QTest::mouseMove(&g, to);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(zoomed.count(), 1);
        QVERIFY(g.IsZoomed());
        QVERIFY(g.xAxis->range().size() < home.size() / 2);
        QVERIFY(g.toolTip().contains(QStringLiteral("undo the zoom")));

        // A redraw keeps the zoom.
        g.Redraw();
        // Redraw must not reset the zoomed range to the full data.
        QVERIFY(g.IsZoomed());
        QVERIFY(g.xAxis->range().size() < home.size() / 2);

        // One right click undoes the whole zoom, so the range returns exactly to home.
        QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, area.center());
        QCOMPARE(unzoomed.count(), 1);
        QVERIFY(!g.IsZoomed());
        QCOMPARE(g.xAxis->range(), home);
    }

    void picturesInEachPrintLook_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("white");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("coloured");
        // In colour mode, the white flag decides between the screen's black background and white;
        // in black and white the background is white either way and no pixel is coloured.
        QTest::newRow("colour as on screen") << true << false << QColor(Qt::black) << true;
        QTest::newRow("colour on white") << true << true << QColor(Qt::white) << true;
        QTest::newRow("black and white") << false << false << QColor(Qt::white) << false;
        QTest::newRow("black and white, white bit") << false << true << QColor(Qt::white) << false;
    }
    void picturesInEachPrintLook()
    {
        QFETCH(bool, colour);
        QFETCH(bool, white);
        QFETCH(QColor, background);
        QFETCH(bool, coloured);
        GraphControl g;
        g.resize(500, 300);
        Fill(g);
        // The options are colour, white, a font factor of 0.8 and an empty last field; afterwards
        // FontFactor must be back to 1.0.
        const QImage picture = g.RenderPicture(QSize(500, 300), {colour, white, 0.8, {}});
        QCOMPARE(picture.size(), QSize(500, 300));
        // Pixel (2,2) is in the corner, clear of the traces, so it shows the background.
        QCOMPARE(picture.pixelColor(2, 2), background);
        // A coloured share above 0.1 per cent means the series kept their palette colours.
        QCOMPARE(ColouredShare(picture) > 0.001, coloured);
        // The screen look is back.
        QCOMPARE(g.BackgroundColour(), QColor(Qt::black));
        QCOMPARE(g.axisRect()->backgroundBrush().color(), QColor(Qt::black));
        QCOMPARE(g.xAxis->tickLabelColor(), QColor(Qt::white));
        QCOMPARE(g.SeriesColour(0), PaletteColor(10));
        QCOMPARE(g.FontFactor(), 1.0);
    }

    void printsToAPage()
    {
        // QTemporaryDir removes the folder and the PDF when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("graph.pdf"));
        GraphControl g;
        g.resize(500, 300);
        Fill(g);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QString error;
        // Black and white on white at font factor 0.8; on failure, the error text becomes the
        // message.
        QVERIFY2(g.PrintGraph(printer, {false, true, 0.8, {}}, &error), qPrintable(error));
        // PdfPageTexts gives one string per page, so the size check proves the graph fits on one
        // page.
        const QStringList pages = PdfPageTexts(path);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QStringLiteral("Voltage for Phase A @ 60.00 Hz")), qPrintable(pages[0]));
        // After printing, the screen font factor and series colour 12 are back.
        QCOMPARE(g.FontFactor(), 1.0);
        QCOMPARE(g.SeriesColour(1), PaletteColor(12));

        // A printer that cannot be opened fails with a reason and leaves the screen look.
        QPrinter nowhere;
        nowhere.setOutputFormat(QPrinter::PdfFormat);
        // The sub-folders are never created, so the file cannot be opened.
        nowhere.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/x.pdf")));
        // With default options, the call must return false and fill in the error.
        QVERIFY(!g.PrintGraph(nowhere, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(g.BackgroundColour(), QColor(Qt::black));
    }
};

QTEST_MAIN(TestGraphControl)
#include "tst_graphcontrol.moc"
