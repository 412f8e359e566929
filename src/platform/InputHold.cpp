// Keeps the keys and clicks that reach the program's windows while a hold lasts, and hands them
// to the windows afterwards, one an event-loop pass.
#include "platform/InputHold.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <memory>

// Offers a key press to the shortcuts and access keys as the window system's key handling does
// (the focus object first, then the shortcut map); true when a shortcut took it. Exported by the
// GUI library, whose own test tools deliver keys through it.
bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString &text, bool autorep, ushort count);

namespace {

struct HeldEvent {
    QPointer<QWindow> window;       // the window the window system addressed
    std::unique_ptr<QEvent> event;
};

bool IsKey(const QEvent *e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
}

// A window that a modal window shuts off from the user (its own pop-ups are not shut off).
bool BlockedByModal(QWindow *window)
{
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal)
        return false;
    for (QWindow *w = window; w; w = w->transientParent())
        if (w == modal)
            return false;
    return true;
}

class InputHolder : public QObject {
public:
    int depth = 0;

    void Begin()
    {
        if (depth++ > 0)
            return;
        mModalAtBegin = QGuiApplication::modalWindow();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    void End()
    {
        if (--depth > 0)
            return;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        ScheduleDelivery();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A box or dialog that opened during the hold waits for its answer: the user's input
        // goes to it, or nothing could ever close it. Every other window is shut off by it
        // meanwhile, so the hold has nothing else to keep until it closes.
        if (AnswerAwaited())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken as a plain key now, so that it reaches its window and is held there; its
            // shortcut is looked for when it is delivered.
            event->accept();
            return true;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return false;   // hovering changes nothing; a drag is held with its press
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        // What the window system delivers reaches a window first, which hands it on to its
        // widgets; that is where it is held, and where it is delivered again.
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window)
            return false;
        mHeld.push_back({window, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    // A modal window has opened since the hold began (one already up then is held as any other).
    bool AnswerAwaited() const
    {
        QWindow *modal = QGuiApplication::modalWindow();
        return modal && modal != mModalAtBegin;
    }

    void ScheduleDelivery()
    {
        if (mHeld.empty() || mDeliveryScheduled)
            return;
        mDeliveryScheduled = true;
        QTimer::singleShot(0, this, [this] { DeliverNext(); });
    }

    void DeliverNext()
    {
        mDeliveryScheduled = false;
        if (depth > 0 || mHeld.empty())
            return;   // a new hold delivers everything when it ends
        HeldEvent next = std::move(mHeld.front());
        mHeld.pop_front();
        // The rest is scheduled first: a click that opens a modal window hands the keys that
        // followed it to that window's own event loop.
        ScheduleDelivery();
        Deliver(next);
    }

    static void Deliver(HeldEvent &held)
    {
        QEvent *event = held.event.get();
        if (IsKey(event)) {
            // Keys go where the keyboard is now, as a key typed now would.
            QWindow *target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : held.window.data();
            if (!target)
                return;
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->type() == QEvent::KeyPress
                && qt_sendShortcutOverrideEvent(target, key->timestamp(), key->key(), key->modifiers(), key->text(),
                                                key->isAutoRepeat(), ushort(key->count())))
                return;
            QCoreApplication::sendEvent(target, key);
            return;
        }
        // A click on a window that has closed, or that a modal window now shuts off, is dropped
        // as the window system would drop it.
        if (!held.window || !held.window->isVisible() || BlockedByModal(held.window))
            return;
        QCoreApplication::sendEvent(held.window, event);
    }

    std::deque<HeldEvent> mHeld;
    bool mDeliveryScheduled = false;
    QPointer<QWindow> mModalAtBegin;   // the modal window up when the outermost hold began
};

InputHolder &Holder()
{
    static InputHolder holder;
    return holder;
}

} // namespace

UserInputHold::UserInputHold()
{
    Holder().Begin();
}

UserInputHold::~UserInputHold()
{
    Holder().End();
}
