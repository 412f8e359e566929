// Progress window: a fixed, topmost tool window without control box, centred on its owner.
#include "platform/ProgressWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

// CustomizeWindowHint with only the title hint leaves a title bar with no close, minimise or
// maximise buttons.
ProgressWindow::ProgressWindow(QWidget *owner)
    // Topmost: a transfer's progress stays in sight over every other window.
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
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
    // Wide enough for "100" in the label's font, so the percent sign does not shift as the number
    // grows from one digit to three.
    lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    auto *percentSign = new QLabel(QStringLiteral("%"), this);
    percentSign->setObjectName(QStringLiteral("lblPercentSign"));

    cmdStop = new QPushButton(QStringLiteral("&Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Hidden until OfferStop is given something to call.
    cmdStop->hide();
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        // Checked because OfferStop may have replaced the function with an empty one.
        if (mStop)
            mStop();
    });

    auto *row = new QHBoxLayout(this);
    row->addWidget(ProgressBar1, 1);
    row->addWidget(lblPercent);
    row->addWidget(percentSign);
    row->addWidget(cmdStop);
    // Fixed at the layout's preferred size; OfferStop redoes this because showing or hiding Stop
    // changes that size.
    setFixedSize(sizeHint());
}

void ProgressWindow::OfferStop(std::function<void()> stop)
{
    // An empty function both hides Stop and makes a click do nothing.
    mStop = std::move(stop);
    cmdStop->setVisible(bool(mStop));
    setFixedSize(sizeHint());
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    // Centres on the owner's frame at every show, so an owner moved since the last show is
    // followed: an owner at x 100 and 800 wide with a 300-wide window gives x = 100 + 250 = 350.
    // With no owner the window system places it.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.x() + (o.width() - frameGeometry().width()) / 2,
             o.y() + (o.height() - frameGeometry().height()) / 2);
    }
    QWidget::showEvent(event);
}

namespace {
std::function<QWidget *()> s_ownerLookup;
}

void SetProgressOwnerLookup(std::function<QWidget *()> lookup)
{
    s_ownerLookup = std::move(lookup);
}

ProgressWindow *ProgressForm()
{
    // QPointer turns null once the window is destroyed, for example together with its owner, so
    // the next call builds a new one.
    static QPointer<ProgressWindow> form;
    if (!form) {
        // The lookup is asked only when the window is built; a lookup installed later does not
        // give an existing window a new owner.
        QWidget *owner = s_ownerLookup ? s_ownerLookup() : nullptr;
        form = new ProgressWindow(owner);
        if (!owner) {
            // No owner to free it: free it with the application, while the window system lives.
            qAddPostRoutine([] { delete form.data(); });
        }
    }
    return form;
}
