// The main panel's slider (see PanelSlider.h).
#include "shell/PanelSlider.h"

PanelSlider::PanelSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // The value follows a drag only when the thumb is let go: dragging reports Scroll, and
    // Change comes once at the end, as the panel's serial and LAN paths expect.
    setTracking(false);
    setTickPosition(QSlider::TicksBelow);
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
    if (action != SliderNoAction)
        emit Scroll();
}

void PanelSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    mCommitPending = false;
    emit MouseUp();
}
