// The windows that the main window's menus, toolbar and "/O" words open, by form name. To bring
// in a window: include its header and add its row below.
#include "shell/MenuWindows.h"

#include <QWidget>
#include <vector>

#include "calibration/OutputCheckWindow.h"
#include "calibration/MeasurementCalibrationWindow.h"
#include "calibration/OutputCalibrationWindow.h"
#include "calibration/CalibrationCoefficientsWindow.h"
#include "dips/SwitchingTransientWindow.h"
#include "dips/VoltageDipsTestWindow.h"
#include "firmware_tests/Ms704FirmwareTestWindow.h"
#include "firmware_tests/Mil704FirmwareTestWindow.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
#include "measure/ScopeModelDialog.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/HarmonicLimitEditorWindow.h"
#include "measure/DataFileSetupDialog.h"
#include "measure/MeterWindow.h"
#include "measure/WaveformDisplayWindow.h"
#include "report/ReportSetupDialog.h"
#include "shell/AboutDialog.h"
#include "shell/SourceConfigurationDialog.h"
#include "shell/FrontPanelDisplayWindow.h"
#include "shell/ProgramSettingsWindow.h"
#include "shell/PowerOnSettingsDialog.h"
#include "shell/SelfTestDialog.h"
#include "tables/a350/A350TablesWindow.h"
#include "tables/abd/AbdTablesWindow.h"
#include "tables/amd24/Amd24TablesWindow.h"
#include "tables/do160/Do160TablesWindow.h"
#include "tables/b787/B787TablesWindow.h"
#include "transient/MacroWindow.h"
#include "transient/TransientListWindow.h"
#include "transient/ModulationWindow.h"
#include "transient/SequencerWindow.h"
#include "transient/TransientControlWindow.h"
#include "waveform/ArbitraryWaveformWindow.h"
#include "waveform/HarmonicsGenerationWindow.h"
#include "waveform/DiskWaveformLibraryWindow.h"

namespace {

// Creates a window of class W owned by owner; W takes its owner as its only argument.
template <class W>
QWidget *Create(QWidget *owner)
{
    // The window comes back unshown: CreateWindow then gives it its form name as object name and
    // the window flag, and ShowMenuWindow chooses modal or modeless showing.
    return new W(owner);
}

// Ties a form name to the function that builds its window; the table below holds one such row per
// window the menus can open.
struct RealWindowRow {
    // Compared exactly and case-sensitively with the asked-for name; the same text becomes the
    // window's object name, by which FindOpenWindow finds a modeless window to raise again instead
    // of building a second one.
    const char *form;
    // Points at the Create instantiation for the window's class, so no window is built until a
    // lookup picks this row.
    MenuWindowFactory create;
};

// One row a built window, by its form name: e.g. {"frmTrans", &Create<TransientListWindow>}.
const std::vector<RealWindowRow> &RealWindows()
{
    // A function-local static, built once on the first call; rows are searched top to bottom, so
    // should a form name appear twice, only its first row would ever be used.
    static const std::vector<RealWindowRow> rows = {
        {"frmDSOmdl", &Create<ScopeModelDialog>},
        {"frmTMeas", &Create<WaveformDisplayWindow>},
        {"frmHMeas", &Create<HarmonicAnalysisWindow>},
        {"frmLimitEdit", &Create<HarmonicLimitEditorWindow>},
        {"frmIEC_Report_setup", &Create<ReportSetupDialog>},
        {"frmLogger", &Create<DataFileSetupDialog>},
        {"frmMeas", &Create<MeterWindow>},
        {"frmRTCA", &Create<Do160FirmwareTestWindow>},
        {"frmMil704", &Create<Mil704FirmwareTestWindow>},
        {"frmMS704", &Create<Ms704FirmwareTestWindow>},
        {"frmIEC411Test", &Create<VoltageDipsTestWindow>},
        {"frmABD0100Dips", &Create<SwitchingTransientWindow>},
        {"frmOczqs", &Create<OutputCalibrationWindow>},
        {"frmMcZqs", &Create<MeasurementCalibrationWindow>},
        {"frmRZqs", &Create<CalibrationCoefficientsWindow>},
        {"frmCalCheck", &Create<OutputCheckWindow>},
        {"frmTrnstList", &Create<TransientControlWindow>},
        {"frmTrans", &Create<TransientListWindow>},
        {"frmInit", &Create<PowerOnSettingsDialog>},
        {"frmConfig", &Create<SourceConfigurationDialog>},
        {"frmSelfTest", &Create<SelfTestDialog>},
        {"frmDisplayLCD", &Create<FrontPanelDisplayWindow>},
        {"frmGuiSettings", &Create<ProgramSettingsWindow>},
        {"frmAbout", &Create<AboutDialog>},
        {"frmMacro", &Create<MacroWindow>},
        {"frmModulation", &Create<ModulationWindow>},
        {"frmArb", &Create<ArbitraryWaveformWindow>},
        {"frmHarmgen", &Create<HarmonicsGenerationWindow>},
        {"frmWaveLibrary", &Create<DiskWaveformLibraryWindow>},
        {"frmSequencer", &Create<SequencerWindow>},
        {"frmABD010018Tables", &Create<AbdTablesWindow>},
        {"frmDO160Tables", &Create<Do160TablesWindow>},
        {"frmB787_Tables", &Create<B787TablesWindow>},
        {"frmABD_A350Tables", &Create<A350TablesWindow>},
        {"frmAMD24_Tables", &Create<Amd24TablesWindow>},
    };
    // The reference stays valid for the rest of the program, since the table is static.
    return rows;
}

} // namespace

// Searches the table row by row, each call; the result is a builder, not a window, so a lookup
// alone creates nothing.
MenuWindowFactory RealMenuWindowFactory(const QString &form)
{
    // For example "frmTrans" stops at the TransientListWindow row, while "frmtrans" or "frmTRANS"
    // match no row at all.
    for (const RealWindowRow &row : RealWindows())
        if (form == QLatin1String(row.form))
            return row.create;
    // An unknown form name gives null; CreateWindow then returns null and ShowMenuWindow shows
    // nothing and returns null.
    return nullptr;
}
