// The GPIB module: the 488.2 calls the station makes (Send, Receive, ibtmo, SendIFC,
// EnableRemote, EnableLocal), the status words they leave (ibsta, iberr, ibcnt, ibcntl), and
// the texts that show a failed call to the engineer.
//
// Two backends serve the calls. The emulated bus (the instrument emulator's loopback TCP bus) is
// used when SetGpibBus() named one, else when TARVO_GPIB_BUS=host:port is set, else when the
// setting Interface/GpibBus holds host:port. Otherwise the system's 488.2 library
// (libgpib.so.0) is loaded at run time. With neither, every call fails with ERR and ENEB, as
// the driver does without a board. The calls block: no window events run during an exchange.
#pragma once

#include <QList>
#include <QString>

// ---------------------------------------------------------------------------------------------
// Status words of the last call
// ---------------------------------------------------------------------------------------------

extern int ibsta;    // status word, 16 bits sign-extended: a failed call (ERR) leaves it negative
extern int iberr;    // error code of the last failed call
extern int ibcnt;    // bytes moved by the last transfer, low 16 bits
extern long ibcntl;  // bytes moved by the last transfer

// Bits of ibsta.
constexpr int ERR = 0x8000;
constexpr int TIMO = 0x4000;
constexpr int END = 0x2000;
constexpr int SRQI = 0x1000;
constexpr int RQS = 0x0800;
constexpr int CMPL = 0x0100;
constexpr int LOK = 0x0080;
constexpr int REM = 0x0040;
constexpr int CIC = 0x0020;
constexpr int ATN = 0x0010;
constexpr int TACS = 0x0008;
constexpr int LACS = 0x0004;
constexpr int DTAS = 0x0002;
constexpr int DCAS = 0x0001;

// Values of iberr.
constexpr int EDVR = 0, ECIC = 1, ENOL = 2, EADR = 3, EARG = 4, ESAC = 5, EABO = 6, ENEB = 7,
              EOIP = 10, ECAP = 11, EFSO = 12, EBUS = 14, ESTB = 15, ESRQ = 16, ETAB = 20;

// Time-out codes of ibtmo.
constexpr int TNONE = 0, T10us = 1, T30us = 2, T100us = 3, T300us = 4, T1ms = 5, T3ms = 6,
              T10ms = 7, T30ms = 8, T100ms = 9, T300ms = 10, T1s = 11, T3s = 12, T10s = 13,
              T30s = 14, T100s = 15, T300s = 16, T1000s = 17;

// End modes of Send, and the termination of Receive that ends a read at END only.
constexpr int NULLend = 0;   // no END
constexpr int NLend = 1;     // a line feed with END after the data
constexpr int DABend = 2;    // END with the last byte
constexpr int STOPend = 0x0100;

// End of an address list.
constexpr int NOADDR = 0xFFFF;

// ---------------------------------------------------------------------------------------------
// Driver calls
// ---------------------------------------------------------------------------------------------

// Sends data (Latin-1 bytes) to the device at the primary address on board.
void Send(int board, int address, const QString &data, int eotMode);
// Reads up to buffer.size() bytes into the start of buffer (the rest keeps what it held); the
// read ends at END, at the termination byte when termination is below 256, or at the count.
void Receive(int board, int address, QString &buffer, int termination);
// Receive, and when the board's time-out passed with nothing at all received, one more read of
// up to graceMs (rounded up to a time-out code); the board keeps its time-out, and the status
// words are those of the last read.
void ReceiveWithGrace(int board, int address, QString &buffer, int termination, int graceMs);
// Sets the board's I/O time-out for the calls that follow (a T-code above).
void ibtmo(int board, int timeoutCode);
// Interface clear: the board becomes controller in charge.
void SendIFC(int board);
// Remote / local operation for the listed addresses (a NOADDR entry ends the list).
void EnableRemote(int board, const QList<int> &addresses);
void EnableLocal(int board, const QList<int> &addresses);

// Milliseconds of a time-out code; TNONE (no limit in the driver) is bounded to 30 s here.
int GpibTimeoutMs(int timeoutCode);

// ---------------------------------------------------------------------------------------------
// Texts of a failed call
// ---------------------------------------------------------------------------------------------

// CR LF "ibsta = &H" <hex> " <" names of the set bits ">".
QString GpibStatusText();
// CR LF and the text of iberr when ERR is set, else CR LF "No error, iberr = " <number>.
QString GpibErrorText();
// CR LF "ibcnt = 0x" <hex>.
QString GpibCountText();
// Appends the three texts to prompt and shows it in a warning box titled gProgramTitle.
void ShowGpibError(QString &prompt);

// ---------------------------------------------------------------------------------------------
// Backend choice
// ---------------------------------------------------------------------------------------------

// Uses the emulated bus at host:port from now on; an empty text returns to the environment,
// the setting or the library.
void SetGpibBus(const QString &hostPort);
// Where the 488.2 library is looked for ("libgpib.so.0"); tests point it elsewhere.
void SetGpibLibraryPath(const QString &path);
// "bus host:port", "library <path>" or "none", for the status and the tests.
QString GpibBackendName();
// Drops the bus connection and the loaded library choice, clears the status words and puts the
// boards' time-outs back to T10s.
void ResetGpib();
