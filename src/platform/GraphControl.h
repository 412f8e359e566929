// The station's graph control: a QCustomPlot that every graph window (waveform traces, harmonic
// bars, arbitrary waveforms, previews, report pictures) sets up the same way. Series take their
// colours from the 16-colour palette; the x axis can carry text labels at chosen points; each
// y axis is scaled by hand or from its data; a rectangle dragged with the left button zooms in
// and the right button, a double click or the Z key zooms back out; bar series can stand side
// by side in groups; and the graph prints or renders
// itself with a print look (colour or black and white, white background, smaller text), its
// screen look coming back afterwards.
//
// Use: ResetGraph(), then the look, titles, axes and series, hand over the data, Redraw().
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <qcustomplot.h>
#include <span>

class QPrinter;

class GraphControl : public QCustomPlot {
    Q_OBJECT
public:
    enum Axis { LeftAxis, RightAxis };
    // Grid choices as the settings store them.
    enum GridLines { GridBoth = 0, GridHorizontal = 1, GridVertical = 2, GridNone = 3 };
    enum class SeriesKind { Line, Bars };

    // How the graph looks on paper or in a picture.
    struct PrintLook {
        bool colour = true;             // false: black on white, series told apart by line style
        bool whiteBackground = false;   // colour print with the backgrounds white, text black
        double fontFactor = 0.8;        // text size against the screen
        QStringList notes;              // lines printed under the graph (what it shows, when)
    };

    explicit GraphControl(QWidget *parent = nullptr);
    ~GraphControl() override;

    // An empty graph: no series, no titles or axis labels, x axis numbered automatically, both
    // y axes automatic, the right one hidden, grid in both directions, no legend, not zoomed.
    // The screen colours and font family stay.
    void ResetGraph();

    // ---- Look ----
    // Background of the graph and its plotting area, and the colour of text, axes and grid.
    void SetScreenColours(const QColor &background, const QColor &foreground);
    QColor BackgroundColour() const { return mBackground; }
    QColor ForegroundColour() const { return mForeground; }
    void SetFontFamily(const QString &family);
    // Size of every text against its screen size (1 on screen).
    double FontFactor() const { return mFontFactor; }

    // ---- Titles and axes ----
    void SetTitles(const QString &mainTitle, const QString &subTitle);
    QString MainTitle() const;
    QString SubTitle() const;
    void SetXAxisLabel(const QString &label);
    void SetYAxisLabel(Axis axis, const QString &label);
    QString YAxisLabel(Axis axis) const;
    void ShowRightAxis(bool visible);
    bool RightAxisShown() const;
    // Grid lines of a GridLines choice; any other value draws none.
    void SetGrid(int grid);
    int Grid() const { return mGrid; }

    // Text labels on the x axis at the given x positions (point numbers), replacing its numbers.
    void SetXTextLabels(const QVector<double> &positions, const QStringList &labels);
    // The labels set, in position order (empty while the x axis is numbered).
    QList<QPair<double, QString>> XTextLabels() const;
    // Fixed x range; an invalid range (lower >= upper) goes back to the range of the data.
    void SetXRange(double lower, double upper);

    // Fixed y range of an axis, or (fixed false) the range of its series' data at each Redraw.
    void SetYRange(Axis axis, bool fixed, double lower = 0, double upper = 0);
    bool YRangeFixed(Axis axis) const;
    QCPRange YRange(Axis axis) const;

    // ---- Series ----
    // Adds a series drawn in palette colour 0..15 (any other number is taken modulo 16) against
    // the axis; returns its index. Bars are centred on their x values.
    int AddSeries(const QString &name, int paletteColour, Qt::PenStyle style = Qt::SolidLine,
                  Axis axis = LeftAxis, SeriesKind kind = SeriesKind::Line);
    int SeriesCount() const { return int(mSeries.size()); }
    // y values of a series at x = 0, 1, 2, ...
    void SetSeriesData(int series, std::span<const float> y);
    // y values at the given x values (sizes equal).
    void SetSeriesData(int series, const QVector<double> &x, const QVector<double> &y);
    QVector<double> SeriesValues(int series) const;
    QString SeriesName(int series) const;
    // A line series drawn as steps, each value held for the width of its point (a histogram
    // look), or (steps false) as straight lines between the points.
    void SetSeriesSteps(int series, bool steps);
    bool SeriesSteps(int series) const;
    int SeriesPaletteColour(int series) const;
    // The colour the series is drawn in on screen now.
    QColor SeriesColour(int series) const;
    Qt::PenStyle SeriesStyle(int series) const;
    void ShowLegend(bool visible);
    // Bar series drawn side by side at each x value, in the order given (e.g. the odd and the
    // even harmonic of a pair), sharing the width one bar series has alone. Indices that are not
    // bar series are left out. ResetGraph ends the grouping.
    void GroupBars(const QList<int> &series);

    // ---- Zoom ----
    // A rectangle dragged with the left button zooms in; the right button, a double click or the
    // Z key (the graph takes the focus when clicked) zooms back out. The tool tip says which is
    // possible.
    void EnableZoom(bool on);
    // Keeps the right button for the window's own use (drawing on the graph): it then neither
    // zooms out nor drags a zoom rectangle; a double click and Z still zoom out.
    void SetRightButtonFree(bool free);
    bool IsZoomed() const { return mZoomed; }
    void Unzoom();
    QString ZoomHint() const;

    // Sets automatic axes to their data (unless zoomed) and repaints.
    void Redraw();

    // The graph coordinates (x, y of the axis) of a point of the widget, e.g. a mouse position.
    QPointF GraphPosition(const QPoint &pixel, Axis axis = LeftAxis) const;

    // ---- Printing and pictures ----
    // Prints the graph on one page of printer (which must not be printing yet) in the print
    // look, then restores the screen look and repaints. False, with the reason in error, when
    // the printer cannot be opened.
    bool PrintGraph(QPrinter &printer, const PrintLook &look, QString *error = nullptr);
    // The graph drawn in the print look on a picture of that size in pixels; the screen look
    // comes back afterwards.
    QImage RenderPicture(const QSize &size, const PrintLook &look);

Q_SIGNALS:
    void zoomed();      // the user zoomed in (the graph has already been repainted)
    void unzoomed();    // the user zoomed back out

protected:
    void processRectZoom(QRect rect, QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Series {
        QCPAbstractPlottable *plottable = nullptr;
        int paletteColour = 0;
        Qt::PenStyle style = Qt::SolidLine;
        SeriesKind kind = SeriesKind::Line;
    };
    struct Look {
        QColor background;
        QColor foreground;
        bool monochrome = false;
        double fontFactor = 1.0;
    };

    QCPAxis *ValueAxis(Axis axis) const { return axis == RightAxis ? yAxis2 : yAxis; }
    void ApplyLook(const Look &look);
    Look PrintLookOf(const PrintLook &look) const;
    void ApplyFonts(double factor);
    void ApplyRanges();
    void UpdateZoomHint();

    QCPTextElement *mTitle = nullptr;
    QCPTextElement *mSubTitle = nullptr;
    QList<Series> mSeries;
    QCPBarsGroup *mBarsGroup = nullptr;
    QColor mBackground = Qt::black;
    QColor mForeground = Qt::white;
    QString mFontFamily;
    double mFontFactor = 1.0;
    int mGrid = GridBoth;
    bool mYFixed[2] = {false, false};
    QCPRange mXFixed;          // valid (lower < upper) when the x range is fixed
    bool mZoomEnabled = false;
    bool mRightButtonFree = false;
    bool mZoomed = false;
    QCPRange mHome[3];         // x, left y, right y before the first zoom
    QList<QPair<double, QString>> mXTextLabels;
    QCPLayoutGrid *mLegendRow = nullptr;   // the legend, centred in a row of its own
    int mXLabelStep = 0;            // every how many text labels the axis shows
    // The widest text label and the room between two, as last measured, of these labels in this
    // font.
    QList<QPair<double, QString>> mXLabelsMeasured;
    QFont mXLabelFont;
    int mXLabelWidest = 0;
    int mXLabelGap = 0;
    // Shows every so many text labels of the x axis that they stand apart, on the screen or,
    // with graphWidth, on a picture or page of that width.
    void FitXTextLabels(int graphWidth = 0);
};
