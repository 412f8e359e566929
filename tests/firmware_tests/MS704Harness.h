// Test harness of the MIL-STD-704 revision A to F window's controls: a dialog that holds them
// as the window will, the reactions the window adds recorded, and small readers of the options.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "firmware_tests/MS704Controls.h"

struct MS704Harness {
    QDialog window;
    MS704Controls *c = nullptr;
    QList<int> groupsChosen;    // GroupChosen calls, in order
    int estimates = 0;          // RefreshEstimate calls

    MS704Harness()
    {
        c = new MS704Controls(&window);
        c->GroupChosen = [this](int g) { groupsChosen << g; };
        c->RefreshEstimate = [this] { ++estimates; };
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : QList<QWidget *>{c->fraRevision, c->fraPhase, c->fraPowerGroup, c->fraTestFreq,
                                              c->lblFNom, c->fraExeMode, c->fraMonitor, c->fraUserData})
            layout->addWidget(w);
        for (QWidget *w : c->fraTestGroups)
            layout->addWidget(w);
    }
};

// "1" for each option or box that pred holds, "0" for the others, in index order.
template <typename T, std::size_t N, typename Pred> QString Mask(const std::array<T *, N> &items, Pred pred)
{
    QString mask;
    for (T *item : items)
        mask += pred(item) ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

template <std::size_t N> QString Enabled(const std::array<QRadioButton *, N> &options)
{
    return Mask(options, [](QRadioButton *o) { return o->isEnabled(); });
}

template <std::size_t N> QString Checked(const std::array<QRadioButton *, N> &options)
{
    return Mask(options, [](QRadioButton *o) { return o->isChecked(); });
}

template <std::size_t N> QString Ticked(const std::array<QCheckBox *, N> &boxes)
{
    return Mask(boxes, [](QCheckBox *b) { return b->checkState() == Qt::Checked; });
}

template <std::size_t N> void TickAll(const std::array<QCheckBox *, N> &boxes)
{
    for (QCheckBox *b : boxes)
        b->setChecked(true);
}
