// The main panel's slider: a QSlider that reports the three events the panel's handlers are
// written for. Scroll comes repeatedly while the thumb is dragged or moved by keys or the wheel
// (the position is sliderPosition(), the value may not have followed yet); Change comes once
// the value has changed, also when the program sets it (valueChanged); MouseUp comes after any
// mouse button is released over the slider, once the slider has taken the release in. StepEnd
// comes after each key or wheel step, once the value has followed: such a step ends a move as
// letting the thumb go does.
// The wheel moves the slider only while it has the keyboard focus, one key step a notch: a
// pointer passing over the panel while the engineer scrolls must not change the output.
#pragma once

#include <QSlider>

class PanelSlider : public QSlider {
    Q_OBJECT
public:
    explicit PanelSlider(QWidget *parent = nullptr);

signals:
    void Scroll();
    void MouseUp();
    void StepEnd();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void OnAction(int action);
    bool mCommitPending = false;
    bool mStepped = false;      // a key press moved the slider
    int mWheelAngle = 0;        // wheel turn not yet a whole notch, eighths of a degree
};
