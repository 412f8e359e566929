// The main window's Source > Interface... and Source > Model... entries: they show the
// interface and model dialogs and bring the program's picture of the source up to date after
// them (model defaults, limits and steady state from a connected source, the panel).
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/MainWindowHooks.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/frmInter.h"
#include "link/frmModels.h"
#include "shell/Globals.h"
#include "shell/Placeholders.h"

namespace {

void HideWindow(const QString &name)
{
    if (QWidget *w = FindOpenWindow(name))
        w->hide();
}

// The test-table windows that a change of link kind hides, in the order they are hidden.
struct TestWindow {
    int slot;
    const char *name;
};
constexpr TestWindow kTestWindows[] = {
    {TF_DO160, "frmDO160Tables"},  {TF_ABD, "frmABD010018Tables"}, {TF_A350, "frmABD_A350Tables"},
    {TF_AMD24, "frmAMD24_Tables"}, {TF_B787, "frmB787_Tables"},
};

} // namespace

void frmMain::mnuSModel_Click()
{
    {
        frmModels dlg(this);
        dlg.exec();
    }
    if (gInterfaceType != IF_SIMULATION || gDialogResult != 1)
        return;
    gSourceLimits.ThreePhaseCapable = gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
    SetModelDefaults(gModelIndex);
    mMaxCurrent = gSourceLimits.MaxCurrent;
    // The panel stays live: without a link its handlers only do their local work.
    if (!mInitBusy)
        InitControls();
}

void frmMain::mnuSInter_Click()
{
    const int oldKind = gInterfaceType;
    const int oldModel = gModelIndex;
    // Keeps the activation refresh from querying the source while the link is being changed.
    gLimitsQueryBusy = 1;

    {
        frmInter dlg(this);
        dlg.exec();
    }

    if (gDialogResult == 1) {
        SetModelDefaults(gModelIndex);
        if (gInterfaceType != IF_SIMULATION) {
            if (gInterfaceType != oldKind) {
                for (const TestWindow &t : kTestWindows) {
                    if (gTestFormState[t.slot].Open) {
                        HideWindow(QString::fromLatin1(t.name));
                        gTestFormState[t.slot].Open = 0;
                    }
                }
                HideWindow(QStringLiteral("frmABD0100Dips"));
            }
            SetFrontPanelLock(true);
            QueryLimits(gModelIndex);
            QuerySteadyState(gModelIndex);
            if (gLanMode || gInterfaceType == IF_LAN)
                gArrayAscii = 1;
            SendCommand(0, gArrayAscii ? QStringLiteral("meas:array:mode asc")
                                       : QStringLiteral("meas:array:mode bin"));
        }
        mPanelReady = false;
        if (!mInitBusy)
            InitControls();
        mPanelReady = true;
    } else {
        gInterfaceType = oldKind;
        gModelIndex = oldModel;
    }

    gLimitsQueryBusy = 0;
    ShowInterfaceStatus();
}
