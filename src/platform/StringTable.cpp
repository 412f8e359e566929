// String table lookup and the caption pass over a window's controls.
#include "platform/StringTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

// The resource lives in the core library; make sure it is linked and registered.
static void InitStringTableResource()
{
    Q_INIT_RESOURCE(StringTable);
}

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

namespace {

const QHash<int, QString> &Table()
{
    static const QHash<int, QString> table = [] {
        InitStringTableResource();
        QHash<int, QString> t;
        QFile f(QStringLiteral(":/platform/strings.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return t;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (line.startsWith(QLatin1Char('#')) || tab < 0)
                continue;
            bool ok = false;
            const int id = line.left(tab).toInt(&ok);
            if (ok)
                t.insert(id, line.mid(tab + 1));
        }
        return t;
    }();
    return table;
}

// The id a text holds as a whole number ("1001", " 1001 "); 0 when it holds anything else.
int StrictId(const QString &text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? id : 0;
}

// The leading whole number of a text ("1001 abc" gives 1001), 0 when there is none.
int LeadingId(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit() && n < 9)
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

// Replaces text by the table's entry for id when there is one.
bool Lookup(int id, QString &text)
{
    return id > 0 && TryLoadResString(id, text);
}

bool IsImage(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) && w->objectName().startsWith(QLatin1String("img"));
}

// The widget belongs to a control whose own rule already covers it.
bool IsPartOfCompositeControl(const QWidget *w)
{
    for (const QObject *p = w->parent(); p; p = p->parent()) {
        if (qobject_cast<const QStatusBar *>(p) || qobject_cast<const QToolBar *>(p)
            || qobject_cast<const QComboBox *>(p))
            return true;
        if (p->isWidgetType() && static_cast<const QWidget *>(p)->isWindow())
            break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The rules per kind of control
// ---------------------------------------------------------------------------------------------

void ApplyToMenus(QWidget *window)
{
    QSet<QAction *> seen;
    QList<QWidget *> holders;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        holders.append(bar);
    for (QMenu *menu : window->findChildren<QMenu *>())
        holders.append(menu);
    for (QWidget *holder : holders) {
        for (QAction *a : holder->actions()) {
            if (seen.contains(a) || a->isSeparator())
                continue;
            seen.insert(a);
            QString text;
            if (Lookup(StrictId(a->text()), text))
                a->setText(text);
        }
    }
}

void ApplyToTabBar(QTabBar *bar)
{
    for (int i = 0; i < bar->count(); ++i) {
        QString text;
        if (Lookup(StrictId(bar->tabData(i).toString()), text))
            bar->setTabText(i, text);
        if (Lookup(StrictId(bar->tabToolTip(i)), text))
            bar->setTabToolTip(i, text);
    }
}

void ApplyToToolBar(QToolBar *bar)
{
    for (QAction *a : bar->actions()) {
        QString text;
        if (Lookup(StrictId(a->toolTip()), text))
            a->setToolTip(text);
    }
}

void ApplyToStatusBar(QStatusBar *bar)
{
    for (QLabel *panel : bar->findChildren<QLabel *>()) {
        QString text;
        if (Lookup(StrictId(panel->toolTip()), text))
            panel->setToolTip(text);
        if (Lookup(StrictId(panel->text()), text))
            panel->setText(text);
    }
}

void ApplyToComboBox(QComboBox *box)
{
    for (int i = 0; i < box->count(); ++i) {
        QString text;
        if (Lookup(StrictId(box->itemText(i)), text))
            box->setItemText(i, text);
    }
}

void ApplyToHeaders(QWidget *w)
{
    if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        QTreeWidgetItem *header = tree->headerItem();
        for (int c = 0; header && c < header->columnCount(); ++c) {
            QString text;
            if (Lookup(StrictId(header->data(c, ResTagRole).toString()), text))
                header->setText(c, text);
        }
    } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem *item = table->horizontalHeaderItem(c);
            QString text;
            if (item && Lookup(StrictId(item->data(ResTagRole).toString()), text))
                item->setText(text);
        }
    }
}

// Any other control: its caption and tooltip from ids read leniently, so controls that hold
// no id keep their texts.
void ApplyToOther(QWidget *w)
{
    QString text;
    if (Lookup(LeadingId(w->property(kResTagProperty).toString()), text)) {
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *frame = qobject_cast<QGroupBox *>(w))
            frame->setTitle(text);
    }
    if (Lookup(LeadingId(w->toolTip()), text))
        w->setToolTip(text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public routines
// ---------------------------------------------------------------------------------------------

bool TryLoadResString(int id, QString &text)
{
    const auto it = Table().constFind(id);
    if (it == Table().constEnd())
        return false;
    text = *it;
    return true;
}

QString LoadResString(int id)
{
    return Table().value(id);
}

void LoadResCaptions(QWidget *window)
{
    if (!window)
        return;
    QString text;
    if (Lookup(StrictId(window->property(kResTagProperty).toString()), text))
        window->setWindowTitle(text);
    // The window's font would come from entries 20 and 21, which the table does not hold, so
    // the window keeps its designed font.

    ApplyToMenus(window);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || IsPartOfCompositeControl(w))
            continue; // other windows caption themselves; parts of controls follow their owner
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            ApplyToTabBar(bar);
        } else if (auto *bar = qobject_cast<QToolBar *>(w)) {
            ApplyToToolBar(bar);
        } else if (auto *bar = qobject_cast<QStatusBar *>(w)) {
            ApplyToStatusBar(bar);
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            ApplyToComboBox(box);
        } else if (qobject_cast<QTreeWidget *>(w) || qobject_cast<QTableWidget *>(w)) {
            ApplyToHeaders(w);
        } else if (IsImage(w)) {
            // An image names a bitmap resource; the table holds none, so it keeps its picture.
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (Lookup(StrictId(label->property(kResTagProperty).toString()), text))
                label->setText(text);
        } else if (!qobject_cast<QMenu *>(w) && !qobject_cast<QMenuBar *>(w)) {
            ApplyToOther(w);
        }
    }
}
