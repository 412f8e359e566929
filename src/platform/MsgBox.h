// Message and input boxes, titled with the program title. Tests script the answers and read
// what was shown; under test no box ever blocks (see MsgBoxSeam).
#pragma once

#include <QList>
#include <QQueue>
#include <QString>

// Button and icon styles, and answers, with the values the station's code has always used.
enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256
};
enum MsgBoxAnswer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows prompt with the given style; the title defaults to gProgramTitle. Returns the answer.
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());

// MsgBox with a Help button beside the others: Help opens the help topic helpContext and the
// box stays up until one of the other buttons answers it.
int MsgBoxWithHelp(const QString &prompt, int style, const QString &title, int helpContext);

// How the input box shows what is typed: as it is, or hidden (a password).
enum class InputEcho { Normal, Hidden };

// Asks for a text; returns the text typed, or an empty text on Cancel. A CR alone in the prompt
// starts a new line, as CR LF does.
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString(), InputEcho echo = InputEcho::Normal);

// Test seam. While active (always under CTest, where TARVO_TEST is set), boxes are recorded
// instead of shown, and answers come from the queues; an empty queue answers with the box's
// first button (OK, Yes, Abort, Retry) and the input box with its default text.
namespace MsgBoxSeam {
struct Shown {
    QString prompt;
    QString title;
    int style = 0;
    bool input = false;
    bool hidden = false;   // an input box that hides the typed text (never recorded)
    int helpContext = 0;   // the topic of the box's Help button (0: no Help button)
};
bool active();
void setActive(bool on);
QQueue<int> &answers();
QQueue<QString> &inputAnswers();   // a null QString answers Cancel
QList<Shown> &shown();
void reset();                       // clears answers and the record of shown boxes
QString lastPrompt();
}
