// Stand-in windows for the forms whose windows are not built yet.
#include "shell/Placeholders.h"

#include <array>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "shell/Globals.h"

namespace {

// What a stand-in reports when it closes, as its real window will.
enum class OnClose {
    Nothing,
    DialogResult,   // gDialogResult: 1 accepted, 0 otherwise
    ClearOpenFlag,  // clears the window's open flag in gTestFormState
};

struct StandInRow {
    const char *form;       // name of the window it stands in for
    const char *caption;
    OnClose onClose = OnClose::Nothing;
    int openFlag = -1;      // slot of gTestFormState for ClearOpenFlag
};

// Remove a form's row when its real window is listed in MenuWindowFactories.cpp (every menu
// window has its real one now).
constexpr std::array<StandInRow, 0> kMenuWindows{};

const StandInRow *RowOf(const QString &form)
{
    for (const StandInRow &row : kMenuWindows)
        if (form == QLatin1String(row.form))
            return &row;
    return nullptr;
}

} // namespace

QWidget *CreateStandIn(const QString &form, QWidget *owner)
{
    const StandInRow *row = RowOf(form);
    if (!row)
        return nullptr;
    auto *w = new QDialog(owner, Qt::Window);
    w->setObjectName(form);
    w->setWindowTitle(QString::fromLatin1(row->caption));
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QString::fromLatin1(row->caption), w));
    // The engineer must not take the empty window for a working one.
    layout->addWidget(new QLabel(QStringLiteral("This window is not available in this version of the station."), w));
    w->resize(360, 120);

    // Closing a modeless dialog by its close box rejects it, so finished covers every closing
    // except a hide from code (which the main window does only when it clears the flag itself).
    switch (row->onClose) {
    case OnClose::DialogResult:
        QObject::connect(w, &QDialog::finished, w,
                         [](int result) { gDialogResult = result == QDialog::Accepted ? 1 : 0; });
        break;
    case OnClose::ClearOpenFlag:
        QObject::connect(w, &QDialog::finished, w,
                         [slot = row->openFlag] { gTestFormState[slot].Open = 0; });
        break;
    case OnClose::Nothing:
        break;
    }
    return w;
}
