// "Harmonic Limit Editor": edits one harmonic limit file in a grid of harmonics 1 to 50 (a flag
// and a limit each) with its comment and the kind of limits (voltage or current); opens, saves,
// saves under a new name, clears and prints. It works on the shared tables of
// Harmonic_Functions.h and reads CurrentLimitFile each time it is opened.
#pragma once

#include <QMainWindow>
#include <array>

#include "measure/Harmonic_Functions.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class SpreadGrid;

class HarmonicLimitEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HarmonicLimitEditorWindow(QWidget *parent = nullptr);

    // Two columns ("Flag", a whole number; "Limit", three decimals) of 50 rows, the column
    // widths from the grid's width, the locale's decimal character.
    void SetupLimitGrid();
    // Shows harmonics 1 to 50 of the tables.
    void FillLimitGrid(const HarmonicFlagTable &flags, const HarmonicLimitTable &limits);
    // Reads path into the shared tables and shows it; on failure "Select limit file is invalid."
    // and the window keeps what it showed.
    bool OpenLimitFile(const QString &path);
    // Writes the shown comment and type with the shared tables to path. True when written;
    // a failed save keeps the edits marked as unsaved.
    bool SaveLimitGrid(const QString &path);
    // Prints the limits that hold data, with the page header and footer.
    void PrintLimits();

    bool LimitsChanged() const { return mLimitsChanged; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void mnuEClear_Click();
    void grdLimits_Change(int col, int row);
    // The type the shown options stand for; the file's own type while neither is chosen.
    int ShownType() const;
    void ShowType(int type);

    QLabel *lblCmntLable = nullptr;
    QPlainTextEdit *txtComment = nullptr;
    SpreadGrid *grdLimits = nullptr;
    QGroupBox *fraParameter = nullptr;
    std::array<QRadioButton *, 2> optParam{};

    bool mLimitsChanged = false;
    bool mShowingFile = false;      // the window is filling itself: no user edit
    int mFileType = 0;              // the type read, kept when the file's is neither 0 nor 1
};
