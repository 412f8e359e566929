// What the test files of the firmware test windows (".160", ".704" of either MIL-STD-704 window)
// have in common: a test box's state as stored text, the [UserData] section of the report
// header, the [Nominal Settings] written for information, and stored numbers that pick an option.
// A file is read once into an IniDocument and changed there, so keys a window does not write
// survive a save, which writes the whole file in one step.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

class IniDocument;
class QCheckBox;
class QLineEdit;

// A test box's state as the files store it: "0" cleared, "1" ticked, "2" greyed.
enum TestBoxState { BoxCleared = 0, BoxTicked = 1, BoxGreyed = 2 };

// The state a stored text gives a box: the position of its first "1", 0 when it holds none.
// "1" and "10" tick, "0", "2" and "" clear, "01" greys; a first "1" in third place or later is
// no state at all (nullopt), and the reader must refuse the file.
std::optional<TestBoxState> BoxStateFromText(const QString &text);

// The box's state, and setting it; a greyed box shows partially checked (Qt then makes it a
// tri-state box).
TestBoxState BoxState(const QCheckBox *box);
void SetBoxState(QCheckBox *box, TestBoxState state);

// Sets each box's state ("0", "1", "2") under its caption, in order. False at the first caption
// that cannot be a key, with the message text in error.
bool WriteBoxStates(IniDocument &file, const QString &section, const QList<QCheckBox *> &boxes,
                    QString &error);

// Every value of section holds a box state (whatever box its key names): false, with the
// message text naming the file, at the first that does not.
bool CheckBoxStates(const IniDocument &file, const QString &section, QString &error);

// Sets each box, in order, from the text stored under its caption (default "0"); a caption
// the file does not hold clears the box. False, with the message text in error and no box
// changed, when a text for one of the boxes holds no state.
bool ReadBoxStates(const IniDocument &file, const QString &section, const QList<QCheckBox *> &boxes,
                   QString &error);

// The user-data boxes of a test window's report header.
struct UserDataBoxes {
    QLineEdit *site = nullptr;
    QLineEdit *testedBy = nullptr;
    QLineEdit *eut = nullptr;
    QLineEdit *comment = nullptr;
};

// [UserData] "Test Site", "TestedBy", "EUT", "Comment", in this order. False at the first
// value that cannot be stored, with the message text in error.
bool WriteUserData(IniDocument &file, const UserDataBoxes &boxes, QString &error);

// Reads the four [UserData] keys; a stored text that is not empty replaces the box's text, an
// empty or missing one leaves the box as it is.
void ReadUserData(const IniDocument &file, const UserDataBoxes &boxes);

// [Nominal Settings] "AC_Voltage", "DC_Voltage", "Frequency": phase A's programmed AC and DC
// voltage and the programmed frequency of the steady state, shortest text with a point. The
// files keep them for the reader's information; no window reads them back.
bool WriteNominalSettings(IniDocument &file, QString &error);

// Writes the document whole to path; false with the message text in error.
bool SaveTestFileDocument(const IniDocument &file, const QString &path, QString &error);

// The option index a stored number picks: the leading number of text (0 when it has none),
// rounded to a whole number with halves to even. False when that is outside 0 .. count - 1.
bool IndexFromText(const QString &text, int count, int &index);

// Says why a data file that a window reads by itself (limits, durations) was refused: once for
// each text while the window is open, since such files are read again at every activation and a
// box each time would activate the window again. A window keeps one and is closed with it, so
// every opening of the window says it again.
class FileRefusalNotice {
public:
    // Shows error in a warning box, unless this notice has shown that text already.
    void Show(const QString &error);

private:
    QSet<QString> mShown;
};

// Message texts of the readers and writers; the file is named when path is given.
QString InvalidValueText(const QString &section, const QString &key, const QString &value,
                         const QString &path = QString());
QString FileWriteErrorText(const QString &path);

// A window's control array as a list, for the readers and writers above.
template <typename T, std::size_t N> QList<T *> ListOf(const std::array<T *, N> &items)
{
    return QList<T *>(items.begin(), items.end());
}

// Section and key names shared by every test file.
inline const QString kUserDataSection = QStringLiteral("UserData");
inline const QString kNominalSection = QStringLiteral("Nominal Settings");
