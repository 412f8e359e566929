// Activation of the program's windows, told apart from focus that pop-ups and boxes hand back.
#include "platform/FormActivation.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/FileDialogs.h"

namespace {

// A window that ends by handing the focus back without being one of the program's forms.
bool IsTransientBox(const QWidget *w)
{
    // Message, file, print, input, colour and progress dialogs, and anything CommonDialog marked,
    // all hand the focus back. Returning from them is not a return to a form.
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QFileDialog *>(w)
        || qobject_cast<const QPrintDialog *>(w) || qobject_cast<const QInputDialog *>(w)
        || qobject_cast<const QColorDialog *>(w) || qobject_cast<const QProgressDialog *>(w)
        || IsCommonDialog(w);
}

// Calls shown at each showing of the widget it filters.
class ShowFilter : public QObject {
public:
    ShowFilter(QObject *parent, std::function<void()> shown) : QObject(parent), mShown(std::move(shown)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only shows of the watched form count. The filter never consumes the event, so the form
        // still shows.
        if (watched == parent() && event->type() == QEvent::Show)
            mShown();
        return false;
    }

private:
    std::function<void()> mShown;
};

} // namespace

bool IsProgramForm(const QWidget *w)
{
    if (!w)
        return false;
    // Only top-level windows and dialogs qualify; pop-ups, tool windows and child widgets do not.
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !IsTransientBox(w);
}

QWidget *WidgetOfWindow(QWindow *window)
{
    if (!window)
        return nullptr;
    // A linear search of the top-level widgets. A window that belongs to no widget gives null,
    // which IsProgramForm rejects.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

void WatchFormActivation(QWidget *form, std::function<void()> activated, FirstActivation first)
{
    // Shared by both lambdas. activatedOnce marks that the first activation has happened;
    // otherFormSince marks that another program form took the focus since.
    struct Watch {
        bool activatedOnce = false;
        bool otherFormSince = false;
    };
    auto watch = std::make_shared<Watch>();
    QPointer<QWidget> guard(form);
    // With WhenShown, the first activation is the form's showing rather than its first gain of
    // focus.
    if (first == FirstActivation::WhenShown)
        form->installEventFilter(new ShowFilter(form, [guard, watch, activated] {
            if (watch->activatedOnce)
                return;
            watch->activatedOnce = true;
            watch->otherFormSince = false;
            // Deferred to the event loop and tied to the form, so the call is dropped if the form
            // is destroyed before the loop runs.
            QTimer::singleShot(0, guard.data(), activated);
        }));
    // With form as the context, the connection ends when the form is destroyed.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, form,
                     [guard, watch, activated, first](QWindow *now) {
                         if (!now || !guard)
                             return;
                         // Before a WhenShown form has first been shown, focus changes are ignored
                         // entirely.
                         if (first == FirstActivation::WhenShown && !watch->activatedOnce)
                             return;
                         if (now != guard->windowHandle()) {
                             // Focus moving to a transient box or a foreign window leaves the flag
                             // alone, so coming back from one does not count.
                             if (IsProgramForm(WidgetOfWindow(now)))
                                 watch->otherFormSince = true;
                             return;
                         }
                         // Fires on the first activation, or on a return after another program
                         // form held the focus. Example: A gains focus (fires), a message box
                         // opens and closes (no fire), then B and A again (fires).
                         const bool counts = !watch->activatedOnce || watch->otherFormSince;
                         watch->activatedOnce = true;
                         watch->otherFormSince = false;
                         if (counts)
                             QTimer::singleShot(0, guard.data(), activated);
                     });
}
