// The main panel's slider (see PanelSlider.h).
#include "shell/PanelSlider.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace {
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
}

PanelSlider::PanelSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // The value follows a drag only when the thumb is let go: dragging reports Scroll, and
    // Change comes once at the end, as the panel's serial and LAN paths expect.
    setTracking(false);
    setTickPosition(QSlider::TicksBelow);
    // Focus by Tab or a click, never by the wheel passing over.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::sliderMoved, this, [this](int) { emit Scroll(); });
    connect(this, &QAbstractSlider::actionTriggered, this, &PanelSlider::OnAction);
    // Letting the thumb go commits the dragged position as one more move, right after this
    // signal; that move is the end of the drag (Change), not another scroll step.
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { mCommitPending = sliderPosition() != value(); });
}

void PanelSlider::OnAction(int action)
{
    if (action == SliderMove && mCommitPending) {
        mCommitPending = false;
        return;
    }
    if (action != SliderNoAction) {
        mStepped = true;
        emit Scroll();
    }
}

void PanelSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    mCommitPending = false;
    emit MouseUp();
}

void PanelSlider::keyPressEvent(QKeyEvent *event)
{
    mStepped = false;
    QSlider::keyPressEvent(event);
    if (mStepped) {
        mStepped = false;
        emit StepEnd();
    }
}

void PanelSlider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus() || !isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint delta = event->angleDelta();
    mWheelAngle += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = mWheelAngle / kWheelNotch;
    mWheelAngle -= notches * kWheelNotch;
    for (int i = 0; i < std::abs(notches); ++i) {
        triggerAction(notches > 0 ? SliderSingleStepAdd : SliderSingleStepSub);
        mStepped = false;
        emit StepEnd();
    }
}
