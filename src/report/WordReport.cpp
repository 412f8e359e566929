// The document-report steps over the active DocxDocument, and the picture of a graph on paper.
#include "report/WordReport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/MsgBox.h"
#include "platform/WholeFile.h"
#include "report/DocxDocument.h"
#include "report/Globals.h"
#include "station/Globals.h"
#include "station/Settings.h"

namespace {

constexpr int kNumberedNameRange = 1000000;   // six digits: 000000 to 999999
// Bounds the loop in ReportFileName; after 1000 draws that all name existing files, the report is
// abandoned with a message.
constexpr int kMaxNameDraws = 1000;
constexpr qint64 kEmuPerHmm = 360;            // English metric units in 1/100 mm
constexpr double kLogicalDpi = 96.0;          // the plot lays out its fonts at screen size ...
constexpr double kPictureScale = 2.0;         // ... and is drawn at twice that for paper
const QString kCrLf = QStringLiteral("\r\n");

// The single slot for the active document, shared by every step in this file and created on first
// use; reset() destroys the document and leaves the slot empty.
std::unique_ptr<DocxDocument> &active()
{
    static std::unique_ptr<DocxDocument> doc;
    return doc;
}

// Every step that needs an open report goes through here, so calling one before OpenTemplate or
// after CloseDocuments throws errNoDocument instead of dereferencing an empty slot.
DocxDocument &Active()
{
    if (!active())
        throw MakeReportError(errNoDocument);
    return *active();
}

// Adds a separator only when folder lacks one: "C:/R" and "C:/R/" both give "C:/R/x.docx" for name
// "x.docx".
QString JoinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The plot's own background brush has no public getter; reach the member through the class.
struct PlotBackground : QCustomPlot {
    // The struct is never instantiated; naming the member through it yields a member pointer that
    // can be applied to any QCustomPlot to read the protected brush.
    static QBrush Of(const QCustomPlot *plot) { return plot->*(&PlotBackground::mBackgroundBrush); }
};

// Paper colours on a plot for as long as it lives; the plot's own come back after, and the
// screen is drawn again with them.
class PaperLook {
public:
    // Before each change, a closure that puts back the value read just before is recorded, so the
    // destructor undoes exactly what this constructor changed.
    PaperLook(QCustomPlot *plot, const PaperColours &paper) : m_plot(plot)
    {
        const QColor white(Qt::white), black(Qt::black);
        const QBrush plotBrush = PlotBackground::Of(plot);
        const QPixmap plotPixmap = plot->background();
        m_undo.push_back([plot, plotBrush, plotPixmap] {
            plot->setBackground(plotBrush);
            if (!plotPixmap.isNull())
                plot->setBackground(plotPixmap);
        });
        // The pixmap is cleared first because a background pixmap is drawn over the brush; only
        // with it gone does the white brush show.
        plot->setBackground(QPixmap());
        plot->setBackground(QBrush(white));

        // elements(true) walks the whole layout tree, so nested axis rects, legends, their items
        // and title elements are each reached; other element types keep their look.
        for (QCPLayoutElement *e : plot->plotLayout()->elements(true)) {
            if (auto *rect = qobject_cast<QCPAxisRect *>(e)) {
                const QBrush b = rect->backgroundBrush();
                const QPixmap pm = rect->background();
                m_undo.push_back([rect, b, pm] { rect->setBackground(pm); rect->setBackground(b); });
                rect->setBackground(QPixmap());
                rect->setBackground(QBrush(white));
                for (QCPAxis *axis : rect->axes())
                    Axis(axis, paper);
            } else if (auto *legend = qobject_cast<QCPLegend *>(e)) {
                const QBrush b = legend->brush();
                const QPen border = legend->borderPen();
                const QColor text = legend->textColor();
                m_undo.push_back([legend, b, border, text] {
                    legend->setBrush(b);
                    legend->setBorderPen(border);
                    legend->setTextColor(text);
                });
                legend->setBrush(QBrush(white));
                if (paper.blackLines)
                    legend->setBorderPen(Recoloured(border, black));
                if (paper.blackText)
                    legend->setTextColor(black);
            } else if (auto *item = qobject_cast<QCPAbstractLegendItem *>(e)) {
                const QColor text = item->textColor();
                m_undo.push_back([item, text] { item->setTextColor(text); });
                if (paper.blackText)
                    item->setTextColor(black);
            } else if (auto *title = qobject_cast<QCPTextElement *>(e)) {
                const QColor text = title->textColor();
                m_undo.push_back([title, text] { title->setTextColor(text); });
                if (paper.blackText)
                    title->setTextColor(black);
            }
        }
    }

    ~PaperLook()
    {
        // Restores in reverse order of the changes, then replots so the on-screen plot is drawn
        // with its own colours again.
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            (*it)();
        m_plot->replot();
    }

private:
    // Takes the pen by value and changes only its colour, so the line's width and dash style
    // survive.
    static QPen Recoloured(QPen pen, const QColor &c)
    {
        pen.setColor(c);
        return pen;
    }

    // Saves every pen and colour it may change in one closure, then blackens lines and text as
    // paper asks; a zero line that draws nothing is left as it is.
    void Axis(QCPAxis *axis, const PaperColours &paper)
    {
        const QPen base = axis->basePen(), tick = axis->tickPen(), sub = axis->subTickPen();
        const QColor label = axis->labelColor(), tickLabel = axis->tickLabelColor();
        QCPGrid *grid = axis->grid();
        const QPen gridPen = grid->pen(), subGrid = grid->subGridPen(), zero = grid->zeroLinePen();
        m_undo.push_back([=] {
            axis->setBasePen(base);
            axis->setTickPen(tick);
            axis->setSubTickPen(sub);
            axis->setLabelColor(label);
            axis->setTickLabelColor(tickLabel);
            grid->setPen(gridPen);
            grid->setSubGridPen(subGrid);
            grid->setZeroLinePen(zero);
        });
        const QColor black(Qt::black);
        if (paper.blackLines) {
            axis->setBasePen(Recoloured(base, black));
            axis->setTickPen(Recoloured(tick, black));
            axis->setSubTickPen(Recoloured(sub, black));
            grid->setPen(Recoloured(gridPen, black));
            grid->setSubGridPen(Recoloured(subGrid, black));
            if (zero.style() != Qt::NoPen)
                grid->setZeroLinePen(Recoloured(zero, black));
        }
        if (paper.blackText) {
            axis->setLabelColor(black);
            axis->setTickLabelColor(black);
        }
    }

    QCustomPlot *m_plot;
    std::vector<std::function<void()>> m_undo;
};

// PNG bytes of the plot drawn widthHmm by heightHmm in paper colours, at twice screen density.
QByteArray GraphPicture(QCustomPlot *graph, int widthHmm, int heightHmm, const PaperColours &paper)
{
    // Hundredths of a millimetre to pixels at 96 per inch: the standard width 15240 is 6 inches,
    // so 576 pixels; toPixmap then renders at scale 2, 1152 pixels wide.
    const int w = qRound(widthHmm / 2540.0 * kLogicalDpi);
    const int h = qRound(heightHmm / 2540.0 * kLogicalDpi);
    if (w <= 0 || h <= 0)
        throw MakeReportError(errPictureFailed);
    QImage image;
    {
        // The inner block ends PaperLook before the image is checked, so the plot's colours are
        // back whether toPixmap succeeds, returns a null pixmap or throws.
        PaperLook look(graph, paper);
        image = graph->toPixmap(w, h, kPictureScale).toImage();
    }
    if (image.isNull())
        throw MakeReportError(errPictureFailed);
    // Gives the picture its real density: 96 × 2 / 0.0254 rounds to 7559 dots per metre, about 192
    // per inch, so 1152 pixels print as 6 inches.
    const int dotsPerMetre = qRound(kLogicalDpi * kPictureScale / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw MakeReportError(errPictureFailed);
    return png;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Before the report: the writer's readiness and the report's name
// ---------------------------------------------------------------------------------------------

void StartWordProcessor(QWidget *window)
{
    Q_UNUSED(window);
    // Only report format 2 uses the flag; for any other format, or once gWordStarted is set, the
    // call changes nothing.
    if (gReportFormat != 2 || gWordStarted)
        return;
    // The writer is part of the program: there is nothing to start, and nothing to wait for.
    gWordShellResult = 0;
    gWordStarted = true;
}

QString ReportFolder()
{
    QString folder = gReportFolder.isEmpty() ? DefaultReportsFolder() : gReportFolder;
    // Trailing separators are cut, so "D:/Rep//" becomes "D:/Rep", but a lone "/" is kept so the
    // root stays a folder.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString TemplatePath(const QString &templateFile)
{
    // Templates always come from the program's own Reports folder, never from the report
    // destination.
    return JoinPath(JoinPath(ProgramFolder(), QStringLiteral("Reports")), templateFile);
}

QString ReportFileName(const QString &prefix)
{
    const QString folder = ReportFolder();
    if (gReportAutoName != 0) {
        // Draw again while a report of that name exists, so no earlier report is replaced.
        for (int draw = 0; draw < kMaxNameDraws; ++draw) {
            // The number is padded with zeros to six digits: 4217 with prefix "Rpt" gives
            // Rpt004217.docx.
            const QString number =
                QStringLiteral("%1").arg(RandomBelow(kNumberedNameRange), 6, 10, QChar(u'0'));
            const QString path = JoinPath(folder, prefix + number + QStringLiteral(".docx"));
            if (!QFileInfo::exists(path))
                return path;
        }
        MsgBox(QStringLiteral("No free report file name beginning with \"%1\" was found in").arg(prefix)
                   + kCrLf + folder + kCrLf + QStringLiteral("The report was not written."),
               vbExclamation);
        // An empty path tells the caller to abandon the report.
        return {};
    }
    const QString prompt = QStringLiteral("Enter filename for test report. The '.docx'") + kCrLf
                           + QStringLiteral("extension will be added automatically.") + kCrLf
                           + QStringLiteral("Report will be saved in:") + kCrLf + folder;
    const QString name =
        InputBox(prompt, QStringLiteral("Test Report Filename Input Request"), prefix);
    // Cancel or an empty entry abandons the report rather than saving a nameless file.
    if (name.isEmpty())
        return {};
    // The typed name is used as given, with .docx appended, inside the report folder.
    return JoinPath(folder, name + QStringLiteral(".docx"));
}

// ---------------------------------------------------------------------------------------------
// The report's document
// ---------------------------------------------------------------------------------------------

void OpenTemplate(const QString &templatePath)
{
    // The old document is destroyed before the new one is built, so if the constructor throws for
    // this template, the slot stays empty and later steps throw errNoDocument rather than writing
    // into the previous report.
    active().reset();
    active() = std::make_unique<DocxDocument>(templatePath);
}

void WriteHeaderFooter(const QString &line1, const QString &line2)
{
    DocxDocument &doc = Active();
    doc.SeekPageOneHeader();
    doc.TypeText(line1);
    // The header's second line is preceded by CR LF, which TypeText turns into a line break.
    doc.TypeText(kCrLf + line2);

    doc.SeekPageOneFooter();
    const QDateTime now = CurrentDateTime();
    // Month comes first, then the time in 24-hour form; the tabs separate the stamp from the page
    // fields.
    doc.TypeText(QStringLiteral("Printed:\t") + now.toString(QStringLiteral("MM-dd-yyyy")) + u' '
                 + now.toString(QStringLiteral("HH:mm:ss")) + u'\t');
    // PAGE and NUMPAGES are fields the reader works out; "1" is passed with each as its text.
    doc.AddField(QStringLiteral(" PAGE "), QStringLiteral("1"));
    doc.TypeText(QStringLiteral(" of "));
    doc.AddField(QStringLiteral(" NUMPAGES "), QStringLiteral("1"));
}

void GoToBookmark(const QString &name)
{
    Active().GoToBookmark(name);
}

void TypeText(const QString &text)
{
    Active().TypeText(text);
}

bool FillBookmark(const QString &name, const QString &text, MissingBookmark missing)
{
    DocxDocument &doc = Active();
    // The missing case is decided before the insertion point moves, so Skip leaves the document
    // untouched, while TypeAtInsertionPoint types where the previous step left off and still
    // returns false.
    if (!doc.HasBookmark(name)) {
        switch (missing) {
        case MissingBookmark::Raise: throw MakeReportError(errNoBookmark);
        case MissingBookmark::Skip: return false;
        case MissingBookmark::TypeAtInsertionPoint: doc.TypeText(text); return false;
        }
    }
    doc.GoToBookmark(name);
    doc.TypeText(text);
    return true;
}

void PasteGraphAtBookmark(QCustomPlot *graph, const QString &bookmark, int heightHmm,
                          const PaperColours &paper)
{
    DocxDocument &doc = Active();
    // The bookmark is looked up first, so a missing one throws before a null graph or a failed
    // picture is noticed.
    doc.GoToBookmark(bookmark);
    if (!graph)
        throw MakeReportError(errPictureFailed);
    const QByteArray png = GraphPicture(graph, kGraphPictureWidth, heightHmm, paper);
    // Sizes go to the document in English metric units, 360 per hundredth of a millimetre: a width
    // of 15240 is 5486400 units.
    doc.InsertPicture(png, kGraphPictureWidth * kEmuPerHmm, heightHmm * kEmuPerHmm);
}

void DropUnfilledTableRows()
{
    Active().DropUnfilledTableParts();
}

void SaveReport(const QString &path)
{
    DocxDocument &doc = Active();
    const QFileInfo target(path);
    // Checked before the package is built, so a missing folder fails with errPathNotFound without
    // serialising the document.
    if (!target.absoluteDir().exists())
        throw MakeReportError(errPathNotFound);
    // The package's entries are stamped with the clock at save time.
    const QByteArray bytes = doc.ToPackage(CurrentDateTime());
    // The temporary file lies beside the report and is renamed onto it only when complete.
    QString error;
    int code = 0;
    // ReplaceFile reports an errno value in code; access and permission errors map to
    // errPermissionDenied, and any other failure maps to errPathFileAccess.
    if (!ReplaceFile(path, bytes, error, &code))
        throw MakeReportError(code == EACCES || code == EPERM ? errPermissionDenied : errPathFileAccess);
}

void CloseDocuments()
{
    // Only the in-memory document is dropped; with none open, the reset does nothing.
    active().reset();
}

DocxDocument *ActiveReport()
{
    // The pointer stays owned by the slot and is invalid after the next OpenTemplate or
    // CloseDocuments.
    return active().get();
}

void WordClosedError(const QString &proc, const QString &module, const ReportError &error)
{
    // The document is closed before the message box, so it is already gone while the user reads
    // the message.
    CloseDocuments();
    MsgBox(QStringLiteral("Error in function %1 of module %2.").arg(proc, module) + kCrLf
               + error.description(),
           vbCritical);
}
