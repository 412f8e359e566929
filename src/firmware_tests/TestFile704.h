// The ".704" test file that both MIL-STD-704 windows keep (revisions D to F, and A to F): the
// revision index, the boxes of the four stored groups keyed by their captions, the report's user
// data and, for information, the nominal settings. Each window hands its own controls; the
// layout, the reading rules and the messages are the same for both.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "firmware_tests/TestFileCommon.h"

class QCheckBox;
class QRadioButton;

struct TestFile704Controls {
    QList<QRadioButton *> revisions;                // "Test_Standard" is the index among these
    // The stored groups in file order: normal, transient (transfer), emergency, abnormal.
    std::array<QList<QCheckBox *>, 4> groups;
    UserDataBoxes user;
    // Runs the revision's click reaction; the reader calls it when the stored revision is
    // selected already (selecting another one runs it through the option's signal).
    std::function<void(int revision)> revisionClick;
};

// Writes [General Settings] "Test_Standard", the four group sections, [UserData] and
// [Nominal Settings] into path (created when missing; other keys of the file stay; the file is
// replaced whole in one step). A failure ends it with a critical message; false then, and the
// file is as it was.
bool SaveTestFile704(const TestFile704Controls &c, const QString &path);

// Reads path into the controls: selects the stored revision (its click reaction runs), sets the
// groups' boxes and the user data (an empty value leaves a box). A file that cannot be read (far
// too large, binary), a "Test_Standard" outside the window's revisions or a group value that
// holds no state is refused before any control changes: a critical message naming the file and
// false. A missing file reads as every key missing (the first revision, every stored box
// cleared) and gives true.
bool LoadTestFile704(const TestFile704Controls &c, const QString &path);
