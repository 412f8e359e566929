// Message and input boxes over QMessageBox and QInputDialog.
#include "platform/MsgBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Globals.h"
#include "platform/Help.h"

namespace {

// Shared state of the test seam, made on the first call of seam(); active starts on when
// TARVO_TEST is set in the environment then, the queues are answered front first, and shown keeps
// growing until reset.
struct SeamState {
    bool active = qEnvironmentVariableIsSet("TARVO_TEST");
    QQueue<int> answers;
    QQueue<QString> inputAnswers;
    QList<MsgBoxSeam::Shown> shown;
};

SeamState &seam()
{
    static SeamState s;
    return s;
}

// The answer an unscripted test box gives, from the button bits (style & 7): for vbYesNo |
// vbQuestion (36), 36 & 7 = 4 gives vbYes; styles 6 and 7, like vbOKOnly, give vbOK.
int firstButton(int style)
{
    switch (style & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

} // namespace

namespace MsgBoxSeam {
bool active() { return seam().active; }
void setActive(bool on) { seam().active = on; }
QQueue<int> &answers() { return seam().answers; }
QQueue<QString> &inputAnswers() { return seam().inputAnswers; }
QList<Shown> &shown() { return seam().shown; }
void reset()
{
    seam().answers.clear();
    seam().inputAnswers.clear();
    seam().shown.clear();
}
QString lastPrompt() { return seam().shown.isEmpty() ? QString() : seam().shown.last().prompt; }
} // namespace MsgBoxSeam

namespace {
int ShowBox(const QString &prompt, int style, const QString &title, int helpContext);
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return ShowBox(prompt, style, title, 0);
}

int MsgBoxWithHelp(const QString &prompt, int style, const QString &title, int helpContext)
{
    return ShowBox(prompt, style, title, helpContext);
}

namespace {
int ShowBox(const QString &prompt, int style, const QString &title, int helpContext)
{
    const QString caption = title.isEmpty() ? gProgramTitle : title;
    // Under the seam nothing is shown: the box is recorded with its defaulted caption and its help
    // topic, and answered from the queue.
    if (seam().active) {
        MsgBoxSeam::Shown shown{prompt, caption, style, false};
        shown.helpContext = helpContext;
        seam().shown.append(shown);
        return seam().answers.isEmpty() ? firstButton(style) : seam().answers.dequeue();
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(prompt);
    // The icon bits: vbExclamation (48) gives Warning; any other value in these bits, such as 80,
    // shows no icon.
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Btn { QMessageBox::StandardButton b; int answer; };
    QList<Btn> buttons;
    switch (style & 7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto &b : buttons)
        all |= b.b;
    box.setStandardButtons(all);
    // The second button is the default only when vbDefaultButton2 is set and the box has two or
    // more buttons, so an OK-only box keeps OK as its default.
    const int defIndex = (style & vbDefaultButton2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defIndex].b);
    QPushButton *help = nullptr;
    // Help is added apart from buttons, so its value never matches an answer below.
    if (helpContext != 0)
        help = box.addButton(QMessageBox::Help);
    // Each pass runs the box again after a Help click has shown the topic, so only the other
    // buttons, Escape or the close box end the loop.
    for (;;) {
        // exec returns the standard button clicked, matched against buttons to give the station's
        // answer value.
        const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
        if (help && box.clickedButton() == help) {
            ShowHelpTopic(helpContext);
            continue;
        }
        for (const auto &b : buttons)
            if (b.b == clicked)
                return b.answer;
        // Closed with Escape or the window's close box: the "no" answer of the box.
        return (style & 7) == vbOKOnly ? vbOK : ((style & 7) == vbYesNo ? vbNo : vbCancel);
    }
}
} // namespace

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                 InputEcho echo)
{
    const QString caption = title.isEmpty() ? gProgramTitle : title;
    const bool hidden = echo == InputEcho::Hidden;
    if (seam().active) {
        // Recorded with style 0 and input set; an empty queue answers with the default text, and a
        // null text from the queue comes back null, as Cancel does.
        seam().shown.append({prompt, caption, 0, true, hidden});
        if (seam().inputAnswers.isEmpty())
            return defaultText;
        const QString a = seam().inputAnswers.dequeue();
        return a.isNull() ? QString() : a;
    }
    QString lines = prompt;
    // CR LF is replaced first, so it makes one line break; then each lone CR becomes LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, lines,
                                               hidden ? QLineEdit::Password : QLineEdit::Normal,
                                               defaultText, &ok);
    // On Cancel the result is a null text, whatever was typed.
    return ok ? text : QString();
}
