// The frame of phase buttons on the harmonic and waveform displays, and their captions by model.
#include "measure/PhaseButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "link/ModelDefaults.h"

namespace {

// Phase 0, 1 and 2 give "A", "B" and "C", counted up from 'A'.
QString Letter(int phase)
{
    return QString(QChar(u'A' + phase));
}

} // namespace

QGroupBox *BuildPhaseFrame(const QString &caption, QWidget *parent, PhaseButtons &buttons,
                           const std::function<void(int)> &chosen)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("fraPhase"));
    auto *row = new QHBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        buttons[size_t(i)] = new QRadioButton(Letter(i), frame);
        buttons[size_t(i)]->setObjectName(QStringLiteral("optPhs_%1").arg(i));
        row->addWidget(buttons[size_t(i)]);
        // toggled fires on switch-off as well as switch-on, so only switch-on calls chosen. Moving
        // from A to B runs chosen(1) once and nothing for A.
        QObject::connect(buttons[size_t(i)], &QRadioButton::toggled, buttons[size_t(i)], [chosen, i](bool on) {
            if (on)
                chosen(i);
        });
    }
    // This runs after the connections are made, so it fires toggled and calls chosen(0) before the
    // frame is returned.
    buttons[0]->setChecked(true);
    return frame;
}

void CaptionPhaseButtons(const PhaseButtons &buttons, int modelIndex)
{
    // The choice is made once per call. Every button is then recaptioned, so the captions can be
    // changed back and forth as the model changes.
    const bool firstFamily = IsFirstFamily(modelIndex);
    for (int i = 0; i < 3; ++i)
        buttons[size_t(i)]->setText(firstFamily ? QString::number(i + 1) : Letter(i));
}
