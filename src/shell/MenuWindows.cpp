// The one step that shows a menu entry's window: real window or stand-in, modal or modeless.
#include "shell/MenuWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "shell/Placeholders.h"

namespace {

// Ends a local event loop when the watched window is hidden, closed or destroyed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget *window, QEventLoop *loop) : mLoop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            mLoop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *mLoop;
};

QWidget *CreateWindow(const MenuWindowSpec &spec, QWidget *owner)
{
    const QString form = QString::fromLatin1(spec.form);
    QWidget *w = nullptr;
    if (MenuWindowFactory create = RealMenuWindowFactory(form))
        w = create(owner);
    else
        w = CreateStandIn(form, owner);
    if (!w)
        return nullptr;
    // Tests, the interface step and the modeless re-show find the window by its form name.
    w->setObjectName(form);
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window);
    return w;
}

// Shows w modally and returns when it has closed.
void RunModal(QWidget *w)
{
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        dlg->exec();
        return;
    }
    QEventLoop loop;
    CloseWatcher watcher(w, &loop);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    if (w->isVisible())
        loop.exec(QEventLoop::DialogExec);
}

} // namespace

QWidget *FindOpenWindow(const QString &form)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == form)
            return w;
    return nullptr;
}

QWidget *ShowMenuWindow(const MenuWindowSpec &spec, QWidget *mainWindow)
{
    QWidget *owner = spec.ownerMain ? mainWindow : nullptr;
    if (spec.hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    if (spec.show == WindowShow::Modal) {
        QPointer<QWidget> w = CreateWindow(spec, owner);
        if (spec.hourglass)
            QApplication::restoreOverrideCursor();
        if (!w)
            return nullptr;
        RunModal(w);
        delete w.data();   // a window that deleted itself on closing is already gone
        return nullptr;
    }

    QWidget *w = FindOpenWindow(QString::fromLatin1(spec.form));
    if (!w)
        w = CreateWindow(spec, owner);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    if (spec.hourglass)
        QApplication::restoreOverrideCursor();
    return w;
}
