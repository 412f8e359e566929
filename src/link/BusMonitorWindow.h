// The bus monitor: a narrow window docked at the right edge of the screen that lists the
// commands sent to the source and the replies read from it, and saves them as trace files.
// Writers add lines through AddMonitorLine, which loads the window (hidden) when needed.
#pragma once

#include <QMainWindow>
#include <QString>

#include "platform/FileDialogs.h"

class QAction;
class QListWidget;
class QPushButton;

class BusMonitorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BusMonitorWindow(QWidget *parent = nullptr);
    ~BusMonitorWindow() override;

    // Trace file modes of WriteTraceFile.
    enum TraceMode { TRACE_ALL = 0, TRACE_RESPONSES = 1, TRACE_COMMANDS = 2 };

    // Lets the operator choose the trace file, proposing name; on true name holds the choice.
    bool ChooseTraceFile(QString &name);
    // Writes the four header lines and the lines of lstCommands that the mode selects.
    // Returns false (after telling the operator) when the file could not be written.
    bool WriteTraceFile(const QString &name, int mode);

    QListWidget *lstCommands = nullptr;
    QPushButton *cmdClose = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSOutput = nullptr;
    QAction *mnuFSResponses = nullptr;
    QAction *mnuFExit = nullptr;
    QAction *mnuECopy = nullptr;
    QAction *mnuEClear = nullptr;
    QAction *mnuVCommands = nullptr;
    QAction *mnuVResponse = nullptr;

    CommonDialog dlgFile;
    QString mTraceFileName;   // proposed by the next save

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void PlaceAtRightEdge();
    void SaveTrace(int mode);
    void CopySelection();
    void CloseButton();
};

// The loaded bus monitor, or nullptr while it is not loaded.
extern BusMonitorWindow *gViewerForm;

// The bus monitor, loaded (hidden) when it is not: loading empties the list and switches both
// displays on.
BusMonitorWindow *LoadViewerForm();

// The menu entry's action: restores a minimised monitor, otherwise shows it.
void ShowViewerForm();

// Adds one line to the bus monitor and selects it; a list holding more than 32700 lines is
// emptied first. Loads the window hidden when it is not loaded.
void AddMonitorLine(const QString &line);
