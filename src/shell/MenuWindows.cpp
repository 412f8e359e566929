// The one step that shows a menu entry's window, modal or modeless.
#include "shell/MenuWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>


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

QWidget *CreateWindow(const WindowShowing &how, QWidget *owner)
{
    const QString form = QString::fromLatin1(how.form);
    const MenuWindowFactory create = RealMenuWindowFactory(form);
    if (!create)
        return nullptr;
    QWidget *w = create(owner);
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

QWidget *ShowMenuWindow(const WindowShowing &how, QWidget *mainWindow)
{
    QWidget *owner = how.ownerMain ? mainWindow : nullptr;
    if (how.hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    if (how.show == WindowShow::Modal) {
        QPointer<QWidget> w = CreateWindow(how, owner);
        if (how.hourglass)
            QApplication::restoreOverrideCursor();
        if (!w)
            return nullptr;
        RunModal(w);
        delete w.data();   // a window that deleted itself on closing is already gone
        return nullptr;
    }

    QWidget *w = FindOpenWindow(QString::fromLatin1(how.form));
    if (!w)
        w = CreateWindow(how, owner);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    if (how.hourglass)
        QApplication::restoreOverrideCursor();
    return w;
}
