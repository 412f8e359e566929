// The font, frame, status line and framed graph the station's own main windows are built with.
#include "platform/FormWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextDocument>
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

namespace {

// A text the status line shows on one line in the window's font, whatever its width: plain text
// of printable Latin-1 characters. Any other (a line break, rich text, a character another font
// may draw taller) can change the line's height.
bool IsOneLineText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.unicode() > 0xFF)
            return false;
    return !Qt::mightBeRichText(text);
}

// Holds the status line's label and gives it all its room. Each new text changes the label's
// size hints, and through the status bar's layout every window would be laid out anew for each
// text, measuring it, though the status bar gives the line its whole width whatever it says: so
// a new text of one line after another is only painted, and only a text that may need another
// height goes on to the layout. Its hints are the label's.
class StatusLineHolder : public QWidget {
public:
    StatusLineHolder(const QString &text, QWidget *parent) : QWidget(parent), mLabel(new QLabel(text, this))
    {
        mOneLine = IsOneLineText(text);
    }
    QLabel *label() const { return mLabel; }
    QSize sizeHint() const override { return mLabel->sizeHint(); }
    QSize minimumSizeHint() const override { return mLabel->minimumSizeHint(); }

protected:
    bool event(QEvent *event) override
    {
        // The label's hints changed (a holder without a layout is told so while it shows; on
        // showing again it passes on whatever changed while it was hidden).
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            const bool oneLine = IsOneLineText(mLabel->text());
            if (!(oneLine && mOneLine) || event->type() == QEvent::Show)
                updateGeometry();
            mOneLine = oneLine;
            if (event->type() == QEvent::LayoutRequest)
                return true;
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *) override { mLabel->setGeometry(rect()); }

private:
    QLabel *mLabel;
    bool mOneLine = true;
};

} // namespace

QLabel *AddStatusLine(QMainWindow *window, const QString &text)
{
    auto *bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto *holder = new StatusLineHolder(text, bar);
    QLabel *line = holder->label();
    line->setObjectName(QStringLiteral("StatusBar1_Text"));
    bar->addWidget(holder, 1);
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
