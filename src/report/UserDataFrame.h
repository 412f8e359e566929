// The "User Data:" frame of the test windows: who tested, the EUT, a comment, the site and the
// ambient conditions, typed for the report. Each window lays the seven boxes out in its own
// order; names, designed texts, tooltips and string ids are the same everywhere.
#pragma once

#include <QStringList>

class QGroupBox;
class QLineEdit;
class QWidget;

struct UserDataFrame {
    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtComment = nullptr;
    QLineEdit *txtSite = nullptr;
    QLineEdit *txtTemp = nullptr;
    QLineEdit *txtHumidity = nullptr;
    QLineEdit *txtPressure = nullptr;
};

// The frame in parent with its labels and boxes, two a row in order (the boxes' names,
// "txtTestedBy" ... "txtPressure"; a name left out is made but not laid out).
UserDataFrame BuildUserDataFrame(QWidget *parent, const QStringList &order);
