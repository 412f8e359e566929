// Answers a modal window of the station from a test: the action runs as soon as the window is
// up, inside its modal loop, as a user's clicks would.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

#include "support/Sanitizers.h"

// How long a window may take to come up. Under the address sanitizer a window opened behind the
// calibration password (a hash of 100 000 rounds, each of which allocates) comes up seconds
// later; the bound only ends a failing test.
constexpr int kModalShowMs = 5000 * kSanitizerSlowdown;

// Runs action on the modal window named form as soon as it is up; a window that does not show
// within kModalShowMs, or that the action leaves open, fails the test instead of holding it.
inline void WhenModal(const QString &form, std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(kModalShowMs);
    auto close = [](QWidget *w) {
        if (auto *dlg = qobject_cast<QDialog *>(w))
            dlg->reject();
        else
            w->close();
    };
    QObject::connect(poll, &QTimer::timeout, [poll, form, action, deadline, close] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->objectName() == form) {
            poll->stop();
            poll->deleteLater();
            action(w);
            // A window the action did not close would hold the test for ever.
            if (w->isVisible()) {
                close(w);
                QFAIL("the modal window was still open after the test's clicks");
            }
        } else if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            if (w)
                close(w);
            QFAIL(qPrintable(QStringLiteral("modal window %1 did not show").arg(form)));
        }
    });
    poll->start(10);
}
