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
}

void PanelSlider::OnAction(int action)
{
    // Letting the thumb go commits the dragged position as one more move; that is the end of
    // the drag (Change), not another scroll step.
    if (action == SliderNoAction || (mReleasing && action == SliderMove))
        return;
    emit Scroll();
}

void PanelSlider::mouseReleaseEvent(QMouseEvent *event)
{
    mReleasing = true;
    QSlider::mouseReleaseEvent(event);
    mReleasing = false;
    emit MouseUp();
}
