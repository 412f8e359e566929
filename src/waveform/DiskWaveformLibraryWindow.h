// "Disk Waveform Library": one folder of waveform files (.abw) shown as thumbnails, twelve to a
// page on five tabs; stores the shown page or the whole folder (50 files at most) in the
// source's waveform registers, and erases the source's own waveforms. Modeless; it reads each
// file into a buffer of its own and leaves the working waveform alone.
#pragma once

#include <QMainWindow>
#include <QVector>
#include <array>

#include "link/Globals.h"
#include "waveform/TransferGate.h"
#include "waveform/WaveLibrary.h"

class GraphControl;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

using LibraryBuffer = std::array<float, WAVE_BUFFER_SIZE>;

class DiskWaveformLibraryWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DiskWaveformLibraryWindow(QWidget *owner = nullptr);
    ~DiskWaveformLibraryWindow() override;

    // ---- State ----
    std::array<QString, kLibrarySlots> SlotPath;   // full path of each slot's file; empty: no file
    int LastPoint = 0;
    int LastFile = 0;
    float PeakVolts = 0;
    bool TransferCancelled = false;

    std::array<GraphControl *, kLibrarySlots> Pego1{};

    // The folder the folder list shows.
    QString CurrentFolder() const { return mFolder; }
    // Sets the folder list to path, which lists the selected page; false (nothing changed) when
    // the folder does not exist.
    bool SetFolder(const QString &path);
    // The buffer the last file was read into (a copy of the working waveform, then the file).
    const LibraryBuffer &FileBuffer() const { return mBuffer; }
    QString StatusText() const;

    // ---- Operations ----
    // Fills the slots of page page (0..4) from the folder and draws them, the last first.
    void ListWaveFiles(int page);
    // Reads path into the window's buffer, which starts as a copy of the working waveform; a
    // failure is shown and what was read stays.
    void ReadWaveFile(const QString &path);
    // Stores the files of the twelve slots in the source, each under its name cut to 12.
    void TransferWaveGroup();
    // Asks, then erases the source's user waveforms and rereads its catalogue.
    void DeleteAllSourceWaveforms();
    void ArrangeThumbnailColumns();
    void ArrangeThumbnailRows();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A close while a transfer runs waits until the transfer has ended.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction
    void BuildControls();
    void Form_Load();
    void SetupThumbnailGraph(GraphControl *graph, const QString &title);
    void PlotThumbnail(GraphControl *graph, const QString &name);
    void FillDriveList();
    void FillFolderList();

    // Event handlers
    void tbsWaveforms_Click();
    void drvDirectory_Change();
    void drvDirectory_Activated(QListWidgetItem *item);
    void drvDriveLetter_Change(int index);
    void cmdDownLoadGroup_Click();
    void cmdDownLoadAll_Click();
    void CloseWindow(int dialogResult);
    // The clicked transfer button reads Stop while the transfer runs; the other is disabled.
    void BeginTransfer(QPushButton *clicked);
    void EndTransfer();
    // Stop clicked, or a close waiting: no waveform after the one being sent.
    bool TransferStopAsked() const { return mStopAsked || mTransfer.CloseAsked(); }

    void SetStatus(const QString &text);
    void ListSelectedPage();

    QString mFolder;
    LibraryBuffer mBuffer{};
    TransferGate mTransfer;
    QPushButton *mStopButton = nullptr;   // the transfer button that reads Stop meanwhile
    QString mStopButtonCaption;
    bool mStopAsked = false;
    QString mStoppedText;                 // what the status bar tells once a stopped transfer ends
    QString mLastSent;                    // the last waveform this transfer sent

    QWidget *mArea = nullptr;
    QTabBar *tbsWaveforms = nullptr;
    QPushButton *cmdDownLoadGroup = nullptr;
    QPushButton *cmdDownLoadAll = nullptr;
    QPushButton *cmdDeleteAll = nullptr;
    QLabel *lblDriveLetter = nullptr;
    QComboBox *drvDriveLetter = nullptr;
    QLabel *lblDirectory = nullptr;
    QListWidget *drvDirectory = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *mStatus = nullptr;
};
