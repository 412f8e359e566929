// The direct list editor on the source: the checks before a download and the commands that write
// the lists with their list or fixed modes, the trigger set-up of a run, the read-back of the
// source's lists and repeat count, and the fixed modes the window leaves behind. The run itself
// (its poll loop, Start and Stop) is the window's.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "transient/ListTable.h"

// What the window's controls say about a download and a run.
struct ListRunSettings {
    std::array<bool, 4> select{false, true, true, true};  // Freq, Volt A, B, C ticked
    bool stepAuto = true;            // "Auto" stepping, else "Once"
    QString repeatText = QStringLiteral("1");   // the repeat box, already brought into range
    int trigSource = 0;              // 0 Immediate, 1 ExtTrig, 2 GPIB GET
    bool retrigger = true;           // "Retrig"
    bool startAt = false;            // "Start at:" rather than "Start Randomly"
    QString phaseAngleText = QStringLiteral("0.0");   // the start-phase box, locale decimal
};

// What the source and the program settings add to it.
struct ListSourceFacts {
    ListConfig config;
    float firmware = 0;              // gFirmwareRevision
    qint32 offsetMs = 0;             // gWaveAcquisition.Offset
};
// The connected source's facts (gSteadyState, gOptions, gModelIndex, gFirmwareRevision,
// gWaveAcquisition).
ListSourceFacts CurrentListSourceFacts();

// A shape point the source may be sent: a letter, then letters, digits or "_", 12 characters at
// most, in any case. Anything else could carry commands of its own.
bool IsPlainWaveformName(const QString &text);

// The grid cell a refusal points the engineer at: list k's column, point p's row (list 0: none).
struct ListCell {
    int list = 0;
    int point = 0;
};

// The checks of a download, in their order. Empty when the lists may be sent; otherwise the
// two-line refusal, joined by CR LF, and for a list with no points a line naming the empty
// columns and their row 1. at (when given) receives the cell to fill in or mend: row 1 of the
// first empty column, or the shape point that is no plain name. Once the trigger-list check has
// passed, a trigger list with points has its point 1 set to 1 in table (the last check, of the
// shape names, comes after it).
QString CheckListDownload(ListTable &table, const ListRunSettings &settings, const ListConfig &config,
                          ListCell *at = nullptr);

// The commands of a download, in their order: dwell, repeat and trigger lists, then frequency
// and each phase in list or fixed mode as ticked. A ticked phase whose shape list has no points
// (possible in DC mode) gets neither "func:mode list" nor a shape list.
QStringList ListDownloadCommands(const ListTable &table, const ListRunSettings &settings, const ListConfig &config);

// The trigger set-up of a run: stepping and repeat, trigger source, continuous initiation by
// firmware, the acquisition trigger when the trigger list has points, and the start phase.
QStringList ListTriggerCommands(const ListTable &table, const ListRunSettings &settings, const ListSourceFacts &facts);

// The commands that put frequency, voltage and function back to fixed mode.
QStringList FixedModeCommands(const ListConfig &config);

// Sends the download of lists that CheckListDownload accepted.
void DownloadLists(const ListTable &table, const ListRunSettings &settings);
// Sends the trigger set-up.
void ConfigureListTrigger(const ListTable &table, const ListRunSettings &settings);
// Sends the fixed modes.
void SetFixedModes();

// Reads list k from the source into the table (count 0 when the source has no points or no
// answer); the phase selection of a voltage query applies to the slew and shape queries after it.
void ReadSourceList(int k, ListTable &table);
// Reads every list the source has, in list order; the others keep their table contents.
void ReadSourceLists(ListTable &table);
// The source's list repeat count as the repeat box shows it; "1" when it does not answer.
QString ReadRepeatCount();
