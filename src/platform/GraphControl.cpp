// The station's graph control over QCustomPlot: look, titles, axes, series, zoom, printing.
#include "platform/GraphControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QtMath>
#include <algorithm>

#include "platform/ColorPalette.h"

namespace {

// Text sizes on screen, in points.
constexpr double kTitlePoints = 10;
constexpr double kSubTitlePoints = 9;
constexpr double kLabelPoints = 9;
constexpr double kTickPoints = 8;
constexpr double kLegendPoints = 8;

// The fraction of one x unit a lone bar series fills; GroupBars shares it among the grouped
// series, so two grouped series get 0.3 each and together still fill 0.6.
constexpr double kBarWidth = 0.6;   // of the distance between two points

// The graph's tool tip, chosen by ZoomHint: the first before any zoom, the second once zoomed, and
// the third once zoomed when SetRightButtonFree has kept the right button for the window.
const char *const kHintZoom = "Drag a rectangle with the left button to zoom in";
const char *const kHintUnzoom = "Click the right button, double-click or press Z to undo the zoom";
const char *const kHintUnzoomNoRight = "Double-click or press Z to undo the zoom";

// Fill patterns that tell bar series apart in black and white.
constexpr Qt::BrushStyle kMonochromeBars[] = {Qt::SolidPattern, Qt::Dense5Pattern, Qt::BDiagPattern,
                                              Qt::Dense3Pattern, Qt::CrossPattern};

// The font comes in by value, so each call sizes its own copy and the base font passed in is left
// as it was.
QFont Sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and reset
// ---------------------------------------------------------------------------------------------

GraphControl::GraphControl(QWidget *parent) : QCustomPlot(parent)
{
    // The family starts as the widget's own and is kept by every ApplyFonts until SetFontFamily
    // replaces it.
    mFontFamily = font().family();
    // Two rows go in above the axis rectangle: the title takes row 0, the subtitle row 1, and the
    // axis rectangle moves down to row 2.
    plotLayout()->insertRow(0);
    plotLayout()->insertRow(0);
    mTitle = new QCPTextElement(this, QString());
    mSubTitle = new QCPTextElement(this, QString());
    plotLayout()->addElement(0, 0, mTitle);
    plotLayout()->addElement(1, 0, mSubTitle);
    // The rectangle zoom rescales the x axis and both value axes together, so a series on the
    // right axis zooms with the rest.
    axisRect()->setRangeZoomAxes({xAxis}, {yAxis, yAxis2});
    // The legend stands under the graph, centred, its entries side by side, never over the
    // data; its row is in the graph's layout only while it shows.
    axisRect()->insetLayout()->take(legend);
    // Entries fill a row four wide before wrapping, so six series stand as a row of four over a
    // row of two.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(4);
    legend->setVisible(false);
    // Two empty cells with stretch 1 flank the legend's nearly zero stretch, so the legend keeps
    // its own width and sits centred.
    mLegendRow = new QCPLayoutGrid;
    mLegendRow->addElement(0, 0, new QCPLayoutElement(this));
    mLegendRow->addElement(0, 1, legend);
    mLegendRow->addElement(0, 2, new QCPLayoutElement(this));
    mLegendRow->setColumnStretchFactors({1, 0.001, 1});
    mLegendRow->setMargins(QMargins(0, 2, 0, 3));   // the legend's frame stays inside the graph
    // Text labels of the x axis are thinned to what the axis has room for at each replot.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { FitXTextLabels(); });
    // The row is not yet in the layout here, so the ShowLegend(false) inside ResetGraph has
    // nothing to take out.
    ResetGraph();
}

GraphControl::~GraphControl()
{
    // Out of the graph's layout, the legend's row would not be deleted with it; the graph uses
    // its legend until the end of its own destruction.
    if (!mLegendRow->layout())
        plotLayout()->addElement(plotLayout()->rowCount(), 0, mLegendRow);
}

// clearPlottables removes the plottables mSeries points to, so the list is emptied at once; the
// look is applied only after, so it styles the axes and titles and no series.
void GraphControl::ResetGraph()
{
    clearPlottables();
    clearItems();
    mSeries.clear();
    delete mBarsGroup;
    mBarsGroup = nullptr;
    mTitle->setText(QString());
    mSubTitle->setText(QString());
    xAxis->setLabel(QString());
    yAxis->setLabel(QString());
    yAxis2->setLabel(QString());
    // A plain numbering ticker replaces any text ticker that SetXTextLabels put on the x axis.
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    mXTextLabels.clear();
    // Step 0 is never the result of FitXTextLabels, so the next labels set always build a new
    // ticker.
    mXLabelStep = 0;
    // An empty range (lower not below upper) means the x range follows the data at the next
    // Redraw.
    mXFixed = QCPRange(0, 0);
    mYFixed[0] = mYFixed[1] = false;
    xAxis->setRange(0, 1);
    yAxis->setRange(0, 1);
    yAxis2->setRange(0, 1);
    yAxis2->setVisible(false);
    xAxis2->setVisible(false);
    ShowLegend(false);
    mZoomed = false;
    SetGrid(GridBoth);
    // The font factor in use is kept: only colours, pens and fonts are reapplied, in the screen
    // look.
    ApplyLook({mBackground, mForeground, false, mFontFactor});
    UpdateZoomHint();
}

// ---------------------------------------------------------------------------------------------
// Look
// ---------------------------------------------------------------------------------------------

void GraphControl::SetScreenColours(const QColor &background, const QColor &foreground)
{
    mBackground = background;
    mForeground = foreground;
    // Every series is restyled too, since its pen and brush come from the look.
    ApplyLook({mBackground, mForeground, false, mFontFactor});
}

void GraphControl::SetFontFamily(const QString &family)
{
    mFontFamily = family;
    ApplyFonts(mFontFactor);
}

void GraphControl::ApplyLook(const Look &look)
{
    setBackground(QBrush(look.background));
    axisRect()->setBackground(QBrush(look.background));
    const QPen pen(look.foreground);
    // A pen of width 0 is cosmetic in Qt: the dotted grid stays one device pixel wide at any
    // scale.
    QPen gridPen(look.foreground, 0, Qt::DotLine);
    for (QCPAxis *axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        axis->setBasePen(pen);
        axis->setTickPen(pen);
        axis->setSubTickPen(pen);
        axis->setTickLabelColor(look.foreground);
        axis->setLabelColor(look.foreground);
        axis->grid()->setPen(gridPen);
        // The zero line gets the grid's pen, so the line at value 0 looks like any other grid
        // line.
        axis->grid()->setZeroLinePen(gridPen);
    }
    mTitle->setTextColor(look.foreground);
    mSubTitle->setTextColor(look.foreground);
    legend->setBrush(QBrush(look.background));
    legend->setTextColor(look.foreground);
    legend->setBorderPen(pen);
    for (int i = 0; i < mSeries.size(); ++i) {
        const Series &s = mSeries[i];
        // In black and white every series is black; lines are then told apart by their pen style,
        // bars by a fill pattern.
        const QColor colour = look.monochrome ? QColor(Qt::black) : PaletteColor(s.paletteColour);
        if (s.kind == SeriesKind::Bars) {
            // The pattern goes by the series' index among all series, line series included,
            // cycling over five: index 5 comes back to the solid fill.
            const Qt::BrushStyle fill = look.monochrome ? kMonochromeBars[i % std::size(kMonochromeBars)]
                                                        : Qt::SolidPattern;
            s.plottable->setPen(QPen(colour));
            s.plottable->setBrush(QBrush(colour, fill));
        } else {
            s.plottable->setPen(QPen(colour, 0, s.style));
        }
    }
    ApplyFonts(look.fontFactor);
}

void GraphControl::ApplyFonts(double factor)
{
    // The factor is stored so that a later SetFontFamily reapplies the same sizes; with 0.8 the
    // title comes out at 8 pt and the tick labels at 6.4 pt.
    mFontFactor = factor;
    QFont base = font();
    base.setFamily(mFontFamily);
    mTitle->setFont(Sized(base, kTitlePoints * factor, true));
    mSubTitle->setFont(Sized(base, kSubTitlePoints * factor));
    for (QCPAxis *axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        axis->setLabelFont(Sized(base, kLabelPoints * factor));
        axis->setTickLabelFont(Sized(base, kTickPoints * factor));
    }
    legend->setFont(Sized(base, kLegendPoints * factor));
}

// ---------------------------------------------------------------------------------------------
// Titles and axes
// ---------------------------------------------------------------------------------------------

void GraphControl::SetTitles(const QString &mainTitle, const QString &subTitle)
{
    mTitle->setText(mainTitle);
    mSubTitle->setText(subTitle);
}

QString GraphControl::MainTitle() const
{
    return mTitle->text();
}

QString GraphControl::SubTitle() const
{
    return mSubTitle->text();
}

void GraphControl::SetXAxisLabel(const QString &label)
{
    xAxis->setLabel(label);
}

void GraphControl::SetYAxisLabel(Axis axis, const QString &label)
{
    ValueAxis(axis)->setLabel(label);
}

QString GraphControl::YAxisLabel(Axis axis) const
{
    return ValueAxis(axis)->label();
}

void GraphControl::ShowRightAxis(bool visible)
{
    yAxis2->setVisible(visible);
}

bool GraphControl::RightAxisShown() const
{
    return yAxis2->visible();
}

void GraphControl::SetGrid(int grid)
{
    mGrid = grid;
    // Any value outside the four choices leaves both flags false, so no grid lines are drawn.
    const bool horizontal = grid == GridBoth || grid == GridHorizontal;
    const bool vertical = grid == GridBoth || grid == GridVertical;
    // Horizontal lines belong to the y axis' grid and vertical ones to the x axis' grid; the right
    // axis' grid stays hidden so two sets of horizontal lines never mix.
    yAxis->grid()->setVisible(horizontal);
    xAxis->grid()->setVisible(vertical);
    yAxis2->grid()->setVisible(false);
}

void GraphControl::SetXTextLabels(const QVector<double> &positions, const QStringList &labels)
{
    mXTextLabels.clear();
    // Positions and labels are paired up to the shorter of the two lists; the rest is dropped.
    for (int i = 0; i < positions.size() && i < labels.size(); ++i)
        mXTextLabels.append({positions[i], labels[i]});
    // Sorted by position so that taking every step-th label runs from left to right.
    std::sort(mXTextLabels.begin(), mXTextLabels.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Resetting the step forces FitXTextLabels to build a ticker for the new labels.
    mXLabelStep = 0;
    FitXTextLabels();
}

void GraphControl::FitXTextLabels(int graphWidth)
{
    if (mXTextLabels.isEmpty())
        return;
    // Labels as far apart as the widest needs: every step-th of those in the shown range. The
    // labels are measured again only when they or their font change: every replot asks.
    const QFont font = xAxis->tickLabelFont();
    if (mXLabelsMeasured != mXTextLabels || font != mXLabelFont) {
        const QFontMetrics metrics(font);
        mXLabelWidest = 0;
        for (const auto &label : mXTextLabels)
            mXLabelWidest = qMax(mXLabelWidest, metrics.horizontalAdvance(label.second));
        // The room kept between two labels is the width of two spaces in the tick font.
        mXLabelGap = metrics.horizontalAdvance(QStringLiteral("  "));
        mXLabelsMeasured = mXTextLabels;
        mXLabelFont = font;
    }
    // Only the labels inside the current x range count, so zooming in lets more of them show.
    int shown = 0;
    for (const auto &label : mXTextLabels)
        shown += xAxis->range().contains(label.first) ? 1 : 0;
    // The axis has about the graph's width less the room of the value axes' labels (the axis
    // rectangle itself is laid out only after this runs).
    const int room = (graphWidth > 0 ? graphWidth : width()) * 4 / 5;
    int step = 1;
    // With 40 labels shown, widest 50 and gap 8 (58 each) in 640 pixels: step 1 needs 2320, 2
    // needs 1160, 3 needs 754, 4 needs 580, so every fourth label shows; a zero room keeps every
    // label.
    while (room > 0 && shown / step > 1 && (shown / step) * (mXLabelWidest + mXLabelGap) > room)
        ++step;
    // An unchanged step keeps the ticker, so replots that change nothing do not rebuild it.
    if (step == mXLabelStep)
        return;
    mXLabelStep = step;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    ticker->setSubTickCount(0);
    // Ticks are taken from the whole list (index 0, step, 2·step, …), not only from the labels in
    // range, so they stay put while the graph is panned or zoomed.
    for (int i = 0; i < mXTextLabels.size(); i += step)
        ticker->addTick(mXTextLabels[i].first, mXTextLabels[i].second);
    xAxis->setTicker(ticker);
}

QList<QPair<double, QString>> GraphControl::XTextLabels() const
{
    return mXTextLabels;
}

void GraphControl::SetXRange(double lower, double upper)
{
    // Only stored: the range reaches the axis at the next ApplyRanges, through Redraw.
    mXFixed = QCPRange(lower, upper);
}

void GraphControl::SetYRange(Axis axis, bool fixed, double lower, double upper)
{
    mYFixed[axis] = fixed;
    // A fixed range goes on the axis at once; going back to automatic changes nothing until the
    // next Redraw.
    if (fixed)
        ValueAxis(axis)->setRange(lower, upper);
}

bool GraphControl::YRangeFixed(Axis axis) const
{
    return mYFixed[axis];
}

QCPRange GraphControl::YRange(Axis axis) const
{
    return ValueAxis(axis)->range();
}

// ---------------------------------------------------------------------------------------------
// Series
// ---------------------------------------------------------------------------------------------

int GraphControl::AddSeries(const QString &name, int paletteColour, Qt::PenStyle style, Axis axis,
                            SeriesKind kind)
{
    Series s;
    // Taken modulo the palette size and made non-negative: with 16 colours, 17 gives 1 and -1
    // gives 15.
    s.paletteColour = ((paletteColour % kPaletteSize) + kPaletteSize) % kPaletteSize;
    s.style = style;
    s.kind = kind;
    if (kind == SeriesKind::Bars) {
        auto *bars = new QCPBars(xAxis, ValueAxis(axis));
        bars->setWidth(kBarWidth);
        s.plottable = bars;
    } else {
        s.plottable = addGraph(xAxis, ValueAxis(axis));
    }
    s.plottable->setName(name);
    mSeries.append(s);
    // Restyling all series gives the new one its palette colour and pen style in the screen look.
    ApplyLook({mBackground, mForeground, false, mFontFactor});
    // The index is the series' position; single series are never removed, so it stays valid until
    // ResetGraph.
    return int(mSeries.size()) - 1;
}

void GraphControl::SetSeriesData(int series, std::span<const float> y)
{
    // Point i is placed at x = i; an empty span leaves the series without data.
    QVector<double> keys(qsizetype(y.size()));
    QVector<double> values(qsizetype(y.size()));
    for (size_t i = 0; i < y.size(); ++i) {
        keys[qsizetype(i)] = double(i);
        values[qsizetype(i)] = y[i];
    }
    SetSeriesData(series, keys, values);
}

void GraphControl::SetSeriesData(int series, const QVector<double> &x, const QVector<double> &y)
{
    // An index that is not a series is ignored.
    if (series < 0 || series >= mSeries.size())
        return;
    QCPAbstractPlottable *p = mSeries[series].plottable;
    if (auto *graph = qobject_cast<QCPGraph *>(p))
        graph->setData(x, y);
    else if (auto *bars = qobject_cast<QCPBars *>(p))
        bars->setData(x, y);
}

QVector<double> GraphControl::SeriesValues(int series) const
{
    QVector<double> values;
    if (series < 0 || series >= mSeries.size())
        return values;
    QCPAbstractPlottable *p = mSeries[series].plottable;
    if (auto *graph = qobject_cast<QCPGraph *>(p)) {
        // Values come in the order of the plottable's data, that is by key, without their x
        // values.
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            values.append(it->value);
    } else if (auto *bars = qobject_cast<QCPBars *>(p)) {
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            values.append(it->value);
    }
    return values;
}

QString GraphControl::SeriesName(int series) const
{
    return series >= 0 && series < mSeries.size() ? mSeries[series].plottable->name() : QString();
}

int GraphControl::SeriesPaletteColour(int series) const
{
    return series >= 0 && series < mSeries.size() ? mSeries[series].paletteColour : -1;
}

QColor GraphControl::SeriesColour(int series) const
{
    // Read from the pen, so it is the colour of the last look applied; between prints that is the
    // screen look.
    return series >= 0 && series < mSeries.size() ? mSeries[series].plottable->pen().color() : QColor();
}

void GraphControl::SetSeriesSteps(int series, bool steps)
{
    if (series < 0 || series >= mSeries.size())
        return;
    // Only line series take a line style; a bar series is left as it is.
    if (auto *graph = qobject_cast<QCPGraph *>(mSeries[series].plottable))
        graph->setLineStyle(steps ? QCPGraph::lsStepCenter : QCPGraph::lsLine);
}

bool GraphControl::SeriesSteps(int series) const
{
    if (series < 0 || series >= mSeries.size())
        return false;
    auto *graph = qobject_cast<QCPGraph *>(mSeries[series].plottable);
    return graph && graph->lineStyle() == QCPGraph::lsStepCenter;
}

Qt::PenStyle GraphControl::SeriesStyle(int series) const
{
    return series >= 0 && series < mSeries.size() ? mSeries[series].style : Qt::NoPen;
}

void GraphControl::ShowLegend(bool visible)
{
    legend->setVisible(visible);
    // The legend's row is in the graph's layout only while the legend shows; this tells which way
    // to move it.
    const bool placed = mLegendRow->layout() == plotLayout();
    if (visible && !placed) {
        const int row = plotLayout()->rowCount();
        plotLayout()->addElement(row, 0, mLegendRow);
        // A near-zero stretch gives the row only the height the legend needs and leaves the rest
        // to the axis rectangle.
        plotLayout()->setRowStretchFactor(row, 0.001);
    } else if (!visible && placed) {
        // take leaves the row to this object, and simplify drops the emptied row so the axis
        // rectangle gets the height back.
        plotLayout()->take(mLegendRow);
        plotLayout()->simplify();
    }
}

void GraphControl::GroupBars(const QList<int> &series)
{
    QList<QCPBars *> bars;
    for (int i : series)
        if (i >= 0 && i < mSeries.size())
            if (auto *b = qobject_cast<QCPBars *>(mSeries[i].plottable))
                bars << b;
    if (bars.isEmpty())
        return;
    // The group is made once and refilled at each call; its spacing is one pixel between
    // neighbouring bars.
    if (!mBarsGroup) {
        mBarsGroup = new QCPBarsGroup(this);
        mBarsGroup->setSpacingType(QCPBarsGroup::stAbsolute);
        mBarsGroup->setSpacing(1);
    }
    mBarsGroup->clear();
    for (QCPBars *b : bars) {
        // The lone width is shared: three series get 0.2 each.
        b->setWidth(kBarWidth / bars.size());
        mBarsGroup->append(b);
    }
}

// ---------------------------------------------------------------------------------------------
// Ranges, zoom and redraw
// ---------------------------------------------------------------------------------------------

void GraphControl::ApplyRanges()
{
    bool found = false;
    QCPRange keys;
    for (const Series &s : mSeries) {
        bool ok = false;
        const QCPRange r = s.plottable->getKeyRange(ok);
        if (!ok)
            continue;
        QCPRange widened = r;
        // Bars are half a unit wider than their keys so the outer bars fit: keys 0 to 9 give -0.5
        // to 9.5.
        if (s.kind == SeriesKind::Bars)
            widened = QCPRange(r.lower - 0.5, r.upper + 0.5);
        keys = found ? QCPRange(std::min(keys.lower, widened.lower), std::max(keys.upper, widened.upper))
                     : widened;
        found = true;
    }
    // A fixed x range wins over the data; without one, a single key such as 3 still gets the range
    // 2.5 to 3.5.
    if (mXFixed.lower < mXFixed.upper)
        xAxis->setRange(mXFixed);
    else if (found)
        xAxis->setRange(keys.lower < keys.upper ? keys : QCPRange(keys.lower - 0.5, keys.upper + 0.5));

    for (Axis axis : {LeftAxis, RightAxis}) {
        if (mYFixed[axis])
            continue;
        QCPAxis *valueAxis = ValueAxis(axis);
        bool any = false;
        QCPRange values;
        // Each value axis is scaled from the series drawn against it alone.
        for (const Series &s : mSeries) {
            if (s.plottable->valueAxis() != valueAxis)
                continue;
            bool ok = false;
            const QCPRange r = s.plottable->getValueRange(ok);
            if (!ok)
                continue;
            values = any ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
            any = true;
        }
        if (!any)
            continue;
        if (values.lower >= values.upper) {
            // A flat trace still gets an axis around it.
            const double half = values.lower == 0 ? 1 : std::abs(values.lower) * 0.1;
            values = QCPRange(values.lower - half, values.upper + half);
        }
        valueAxis->setRange(values);
    }
    // These ranges are what Unzoom goes back to; Redraw skips ApplyRanges while zoomed, so they
    // stay as they were before the first zoom.
    mHome[0] = xAxis->range();
    mHome[1] = yAxis->range();
    mHome[2] = yAxis2->range();
}

void GraphControl::Redraw()
{
    if (!mZoomed)
        ApplyRanges();
    replot();
}

void GraphControl::EnableZoom(bool on)
{
    mZoomEnabled = on;
    setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
    // Click focus lets the Z key reach the graph once it has been clicked.
    setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
    // Turning the zoom off while zoomed returns to the home ranges first.
    if (!on && mZoomed)
        Unzoom();
    UpdateZoomHint();
}

void GraphControl::SetRightButtonFree(bool free)
{
    mRightButtonFree = free;
    UpdateZoomHint();
}

// No signal here: the mouse and key handlers emit unzoomed after calling it.
void GraphControl::Unzoom()
{
    if (!mZoomed)
        return;
    mZoomed = false;
    xAxis->setRange(mHome[0]);
    yAxis->setRange(mHome[1]);
    yAxis2->setRange(mHome[2]);
    UpdateZoomHint();
    replot();
}

QString GraphControl::ZoomHint() const
{
    if (!mZoomEnabled)
        return QString();
    if (!mZoomed)
        return QString::fromLatin1(kHintZoom);
    return QString::fromLatin1(mRightButtonFree ? kHintUnzoomNoRight : kHintUnzoom);
}

void GraphControl::UpdateZoomHint()
{
    setToolTip(ZoomHint());
}

void GraphControl::processRectZoom(QRect rect, QMouseEvent *event)
{
    // The base class sets the axes to the rectangle; mHome is left alone, so after several zooms
    // Unzoom returns to the view before the first.
    QCustomPlot::processRectZoom(rect, event);
    mZoomed = true;
    UpdateZoomHint();
    Q_EMIT zoomed();
}

void GraphControl::mousePressEvent(QMouseEvent *event)
{
    // A right button kept free never zooms out.
    if (event->button() == Qt::RightButton && mZoomed && !mRightButtonFree) {
        Unzoom();
        Q_EMIT unzoomed();
    }
    // Any other button reaches the base class with the rectangle mode off for the moment, so it
    // cannot start a zoom rectangle; the mode comes back right after.
    if (event->button() != Qt::LeftButton && selectionRectMode() != QCP::srmNone) {
        // Only the left button drags the zoom rectangle.
        const QCP::SelectionRectMode mode = selectionRectMode();
        setSelectionRectMode(QCP::srmNone);
        QCustomPlot::mousePressEvent(event);
        setSelectionRectMode(mode);
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void GraphControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (mZoomed) {
        Unzoom();
        Q_EMIT unzoomed();
    }
    QCustomPlot::mouseDoubleClickEvent(event);
}

void GraphControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Z && mZoomed) {
        Unzoom();
        Q_EMIT unzoomed();
        return;
    }
    QCustomPlot::keyPressEvent(event);
}

QPointF GraphControl::GraphPosition(const QPoint &pixel, Axis axis) const
{
    // Converted with the current axis ranges, so a zoomed graph gives zoomed coordinates.
    return {xAxis->pixelToCoord(pixel.x()), ValueAxis(axis)->pixelToCoord(pixel.y())};
}

// ---------------------------------------------------------------------------------------------
// Printing and pictures
// ---------------------------------------------------------------------------------------------

GraphControl::Look GraphControl::PrintLookOf(const PrintLook &look) const
{
    // Without colour the print is black on white in black and white; with whiteBackground it keeps
    // series colours on white; otherwise the screen colours print.
    if (!look.colour)
        return {Qt::white, Qt::black, true, look.fontFactor};
    if (look.whiteBackground)
        return {Qt::white, Qt::black, false, look.fontFactor};
    return {mBackground, mForeground, false, look.fontFactor};
}

bool GraphControl::PrintGraph(QPrinter &printer, const PrintLook &look, QString *error)
{
    if (printer.paintingActive()) {
        if (error)
            *error = QStringLiteral("The printer is busy.");
        return false;
    }
    // Laid out in screen pixels, so that text and lines keep their screen proportions; the
    // printer gets its own resolution back for whatever prints next.
    const int resolution = printer.resolution();
    // At 96 dots per inch the page's paint rectangle comes out in screen-sized pixels, and the
    // graph is laid out in those.
    printer.setResolution(96);
    QCPPainter painter;
    if (!painter.begin(&printer)) {
        printer.setResolution(resolution);
        if (error)
            *error = QStringLiteral("The printer could not be opened.");
        return false;
    }
    painter.setMode(QCPPainter::pmVectorized);
    // Each call turns one more mode on: drawing stays vector and nothing is cached as a bitmap.
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The notes go below the graph, in black on the white sheet, after a blank line; on a wide
    // sheet (landscape) the graph leaves them room above the bottom margin.
    QFont notesFont = font();
    notesFont.setPointSizeF(10);
    const QFontMetricsF metrics(notesFont, &printer);
    // The notes take one line each plus the blank line: three notes with 16-pixel lines need 64
    // pixels.
    const int notesHeight = look.notes.isEmpty() ? 0 : qCeil((look.notes.size() + 1) * metrics.lineSpacing());
    const int width = page.width();
    // On a 700 by 1000 page with those notes the graph is min(936, 525) = 525 high; on a 1000 by
    // 700 page it is min(636, 750) = 636.
    const int height = std::max(1, std::min(page.height() - notesHeight, width * 3 / 4));
    const Look printing = PrintLookOf(look);
    ApplyLook(printing);
    // The background is filled first, so on the page the graph stands on its own colour.
    painter.fillRect(QRect(0, 0, width, height), printing.background);
    // Labels are thinned for the printed width, not the widget's.
    FitXTextLabels(width);
    toPainter(&painter, width, height);
    painter.setFont(notesFont);
    painter.setPen(Qt::black);
    qreal y = height + metrics.lineSpacing();   // a blank line under the graph
    for (const QString &line : look.notes) {
        painter.drawText(QRectF(0, y, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        y += metrics.lineSpacing();
    }
    painter.end();
    printer.setResolution(resolution);
    // The screen look returns with factor 1.0, and the replot fits the x labels to the widget
    // again.
    ApplyLook({mBackground, mForeground, false, 1.0});
    replot();
    return true;
}

QImage GraphControl::RenderPicture(const QSize &size, const PrintLook &look)
{
    // The picture is filled with the print background before the graph is drawn on it, as on
    // paper.
    QImage picture(size, QImage::Format_ARGB32);
    const Look printing = PrintLookOf(look);
    picture.fill(printing.background);
    ApplyLook(printing);
    QCPPainter painter(&picture);
    FitXTextLabels(size.width());
    toPainter(&painter, size.width(), size.height());
    painter.end();
    ApplyLook({mBackground, mForeground, false, 1.0});
    replot();
    return picture;
}
