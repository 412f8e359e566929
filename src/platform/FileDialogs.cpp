// Common dialogs over QFileDialog, QPrintDialog and QColorDialog, with the scripted test seam.
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {

struct SeamState {
    bool active = qEnvironmentVariableIsSet("TARVO_TEST");
    QQueue<QString> answers;
    QQueue<bool> printerAnswers;
    QQueue<QColor> colorAnswers;
    QList<FileDialogSeam::Shown> shown;
};

SeamState &seam()
{
    static SeamState s;
    return s;
}

void Record(FileDialogSeam::Kind kind, const CommonDialog &d)
{
    seam().shown.append({kind, d.DialogTitle, d.Filter, d.FilterIndex, d.FileName, d.InitDir});
}

bool HasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

bool ShowFileDialog(CommonDialog &d, QWidget *parent, bool save)
{
    if (seam().active) {
        Record(save ? FileDialogSeam::Save : FileDialogSeam::Open, d);
        const QString answer = seam().answers.isEmpty() ? QString() : seam().answers.dequeue();
        if (answer.isNull())
            return false;
        d.FileName = answer;
        return true;
    }

    // Paths built the way the station's files have always named them may hold backslashes.
    QString path = d.FileName;
    path.replace(u'\\', u'/');
    QString folder = QString(d.InitDir).replace(u'\\', u'/');
    QString name;
    if (!path.isEmpty()) {
        const QFileInfo fi(path);
        name = fi.fileName();
        if (path.contains(u'/'))
            folder = fi.path();
    }

    const QString title = d.DialogTitle.isEmpty()
                              ? (save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                              : d.DialogTitle;
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), title, folder);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Names typed without an extension are completed by the caller, and the caller asks before
    // replacing a file, so the dialog takes any name and asks nothing.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = NameFiltersFromFilter(d.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.value(qBound(1, d.FilterIndex, int(filters.size())) - 1));
    }
    if (!name.isEmpty() && !HasWildcard(name))
        dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    d.FileName = dlg.selectedFiles().constFirst();
    const int used = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    if (used >= 0)
        d.FilterIndex = used + 1;
    return true;
}

} // namespace

QStringList NameFiltersFromFilter(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns;
        for (QString p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
            for (const QString &q : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(q))
                    patterns.append(q);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        result.append(description.trimmed() + QStringLiteral(" (") + patterns.join(u' ')
                      + QStringLiteral(")"));
    }
    return result;
}

bool CommonDialog::ShowOpen(QWidget *parent)
{
    return ShowFileDialog(*this, parent, false);
}

bool CommonDialog::ShowSave(QWidget *parent)
{
    return ShowFileDialog(*this, parent, true);
}

bool CommonDialog::ShowPrinter(QPrinter &printer, QWidget *parent)
{
    if (seam().active) {
        Record(FileDialogSeam::Printer, *this);
        return !seam().printerAnswers.isEmpty() && seam().printerAnswers.dequeue();
    }
    printer.setCollateCopies(true);
    QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
    if (!DialogTitle.isEmpty())
        dlg.setWindowTitle(DialogTitle);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dlg.exec() == QDialog::Accepted;
}

bool CommonDialog::ShowColor(QWidget *parent)
{
    QColor chosen;
    if (seam().active) {
        Record(FileDialogSeam::Color, *this);
        if (!seam().colorAnswers.isEmpty())
            chosen = seam().colorAnswers.dequeue();
    } else {
        chosen = QColorDialog::getColor(Color, parent ? parent : QApplication::activeWindow(),
                                        DialogTitle);
    }
    if (!chosen.isValid())
        return false;
    Color = chosen;
    return true;
}

namespace FileDialogSeam {
bool active() { return seam().active; }
void setActive(bool on) { seam().active = on; }
QQueue<QString> &answers() { return seam().answers; }
QQueue<bool> &printerAnswers() { return seam().printerAnswers; }
QQueue<QColor> &colorAnswers() { return seam().colorAnswers; }
QList<Shown> &shown() { return seam().shown; }
void reset()
{
    seam().answers.clear();
    seam().printerAnswers.clear();
    seam().colorAnswers.clear();
    seam().shown.clear();
}
} // namespace FileDialogSeam
