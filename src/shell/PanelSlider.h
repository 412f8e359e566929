// The main panel's slider: a QSlider that reports the three events the panel's handlers are
// written for. Scroll comes repeatedly while the thumb is dragged or moved by keys or the wheel
// (the position is sliderPosition(), the value may not have followed yet); Change comes once
// the value has changed, also when the program sets it (valueChanged); MouseUp comes after any
// mouse button is released over the slider, once the slider has taken the release in.
#pragma once

#include <QSlider>

class PanelSlider : public QSlider {
    Q_OBJECT
public:
    explicit PanelSlider(QWidget *parent = nullptr);

signals:
    void Scroll();
    void MouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void OnAction(int action);
    bool mCommitPending = false;
};
