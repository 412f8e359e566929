// The font, frame, status line and framed graph the station's own main windows are built with.
#include "platform/FormWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/GraphControl.h"

QFont FormFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

void SetUpFormWindow(QMainWindow *window, const QString &name, const QString &caption)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFont(FormFont());
}

QLabel *AddStatusLine(QMainWindow *window, const QString &text)
{
    auto *bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto *line = new QLabel(text, bar);
    line->setObjectName(QStringLiteral("StatusBar1_Text"));
    bar->addWidget(line, 1);
    window->setStatusBar(bar);
    return line;
}

void ShowStatusNow(QLabel *line, const QString &text)
{
    line->setText(text);
    line->repaint();
}

GraphControl *AddFrameGraph(QGroupBox *frame, const QSize &minimum)
{
    auto *layout = new QVBoxLayout(frame);
    auto *graph = new GraphControl(frame);
    graph->setObjectName(QStringLiteral("Pego1"));
    graph->setMinimumSize(minimum);
    graph->EnableZoom(true);
    layout->addWidget(graph);
    return graph;
}
