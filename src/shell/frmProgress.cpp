// Progress window: a fixed tool window without control box, centred on its owner.
#include "shell/frmProgress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "shell/frmMain.h"

// The flags make a tool window with a title bar only: the customise hint drops the default close
// and size buttons. The owner is the parent, so the window is deleted with it.
frmProgress::frmProgress(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress Monitor"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMinimumWidth(280);

    lblPercent = new QLabel(QStringLiteral("0"), this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "100" in the label's font, so the text does not grow wider as the value
    // rises from 0 to 100.
    lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    auto *percentSign = new QLabel(QStringLiteral("%"), this);
    percentSign->setObjectName(QStringLiteral("lblPercentSign"));

    auto *row = new QHBoxLayout(this);
    row->addWidget(ProgressBar1, 1);
    row->addWidget(lblPercent);
    row->addWidget(percentSign);
    // Set only after all three widgets are in the layout, so that the size hint measures the whole
    // row.
    setFixedSize(sizeHint());
}

void frmProgress::showEvent(QShowEvent *event)
{
    // Centred on the owner each time it is shown. For example, an owner frame at x 100 and 800
    // wide, with this window 300 wide, gives x = 100 + (800 - 300) / 2 = 350. Without an owner,
    // the window system chooses the position.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.x() + (o.width() - frameGeometry().width()) / 2,
             o.y() + (o.height() - frameGeometry().height()) / 2);
    }
    QWidget::showEvent(event);
}

frmProgress *ProgressForm()
{
    // The QPointer turns null when the window is deleted, for example with its owner, so the next
    // call makes a new window instead of returning a dangling one.
    static QPointer<frmProgress> form;
    if (!form) {
        form = new frmProgress(gMainForm);
        if (!gMainForm) {
            // No owner to free it: free it with the application, while the window system lives.
            qAddPostRoutine([] { delete form.data(); });
        }
    }
    return form;
}
