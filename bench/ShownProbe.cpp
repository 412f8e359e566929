// Start-up probe of the benchmarks, preloaded into the program it times: once the program's
// first main window has been shown and the event loop has come round once (the window painted),
// the process ends at once, so its run time is its start-up to the first shown window.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <cstdlib>

namespace {

class ShownProbe : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_shown && qobject_cast<QMainWindow *>(watched)) {
            m_shown = true;
            // _Exit: the program's shut-down is not part of its start-up.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool m_shown = false;
};

void InstallProbe()
{
    qApp->installEventFilter(new ShownProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
