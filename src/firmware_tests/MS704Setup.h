// The MIL-STD-704 revision A to F window's services around a run of the source's MS704 tests:
// the phase coupling and the MS704 test set-up sent before a run, the delay between power
// interrupts, and the monitor readings shown and logged while a test runs.
#pragma once

#include <QFile>
#include <QString>

class MS704Controls;

// "inst:coup all" when "All" is selected, else "inst:coup none;:inst:nsel " and the phase 1..3.
void SetPhaseCoupling(const MS704Controls &c);

// From c.Selection, without an error-queue read: "ms704:rev " and the letter, "ms704:gro " and
// the group's three letters, "ms704:freq " and the test frequency, then "ms704:step single" and
// "ms704:test:cond " with the chosen letters, or "ms704:step cont" and "ms704:test:cond A".
void SendMS704Setup(const MS704Controls &c);

// The delay rule of txt201Delay (Enter and focus loss): the whole part of the box's number,
// when 1 to 30, is sent as "ms704:sst:dwel " and kept in LastInterruptDelay; anything else
// puts LastInterruptDelay back into the box and sends nothing.
void ApplyInterruptDelay(MS704Controls &c);

// At the window's load: hides the delay frame before firmware 1.7; from 1.7 shows it and presets
// the box and LastInterruptDelay from "ms704:sst:dwel?" (an empty reply changes nothing).
void LoadInterruptDelay(MS704Controls &c);

// The run's monitor log: Reports/MS704_Meas_Log.txt in the program folder, replaced at the start
// of a run, one TAB-separated line a reading, Windows-1252 with CR LF. A log that cannot be
// written is reported once per run; the run goes on and logs nothing more.
class MS704MonitorLog {
public:
    static QString DefaultPath();

    // Creates (replaces) the file; false after showing the message.
    bool Open(const QString &path = DefaultPath());
    // Appends one line; after a failure (reported once) further lines are dropped.
    void Append(const QString &line);
    void Close();
    bool IsOpen() const { return mFile.isOpen(); }

private:
    void Fail();
    QFile mFile;
    bool mFailed = false;
};

// Reads the monitor values (with a link: phase A, phases B and C on a three-phase source, the
// frequency; in simulation the programmed values of all three phases), shows them in txtVOut
// and txtFOut ("##0.0", the user's decimal character), and appends one line to log: short
// date, long time, each logged phase's box text, the frequency box text. A reply that is no
// reading (nothing, garbage, a value no source gives) shows kNoReadingShown in its box, and the
// line is then not written: the log holds only readings that were made. Numbers in the file
// carry a point. Returns the readings that did not come as NoReadingText names them ("the
// voltage of phase B and the frequency"); empty when all came.
QString LogMonitorLine(MS704Controls &c, MS704MonitorLog &log);
