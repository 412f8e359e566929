// GPIB calls over the emulated bus or the system's 488.2 library, and the status texts.
#include "link/Gpib.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <array>
#include <dlfcn.h>

#include "link/Globals.h"
#include "link/Pacing.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"

// Every driver call leaves these through setStatus, so a caller reads them right after the call
// and before the next one; ResetGpib zeroes them.
int ibsta = 0;
int iberr = 0;
int ibcnt = 0;
long ibcntl = 0;

namespace {

// Bounds s_timeout and the board checks in ibtmo and ReceiveWithGrace; boardTimeoutMs uses T10s
// for a board outside 0..7.
constexpr int kBoards = 8;
constexpr int kBusConnectMs = 2000;
constexpr int kBusMarginMs = 2000;   // beyond the I/O time-out, for the bus to answer at all

// Time-out code of each board, kept here for both backends: the bus sends its milliseconds with
// each RECV and waits that long plus kBusMarginMs, so T10s gives a 12000 ms wait.
std::array<int, kBoards> s_timeout = [] {
    std::array<int, kBoards> a{};
    a.fill(T10s);
    return a;
}();

// Set by SetGpibBus; when not empty it wins over the environment variable and the setting.
QString s_busOverride;
QString s_libraryPath = QStringLiteral("libgpib.so.0");

// Keeps only the low 16 bits and sign-extends them, so ERR (0x8000) makes ibsta negative; a count
// of 70000 (0x11170) leaves ibcntl 70000 but ibcnt 0x1170, which is 4464.
void setStatus(int status, int error, long count)
{
    ibsta = static_cast<qint16>(status & 0xFFFF);
    iberr = error;
    ibcntl = count;
    ibcnt = static_cast<qint16>(count & 0xFFFF);
}

void failNoBoard()
{
    setStatus(ERR, ENEB, 0);
}

// Milliseconds of the board's stored time-out code, e.g. the start value T10s gives 10000.
int boardTimeoutMs(int board)
{
    return GpibTimeoutMs(board >= 0 && board < kBoards ? s_timeout[board] : T10s);
}

// ---------------------------------------------------------------------------------------------
// The system library, with our own prototypes of its 488.2 entry points
// ---------------------------------------------------------------------------------------------

struct Library {
    using SendFn = void (*)(int, unsigned short, const void *, long, int);
    using ReceiveFn = void (*)(int, unsigned short, void *, long, int);
    using BoardFn = void (*)(int);
    using ListFn = void (*)(int, const unsigned short *);
    using TmoFn = int (*)(int, int);
    using IntFn = int (*)();
    using LongFn = long (*)();

    void *handle = nullptr;
    QString path;
    SendFn send = nullptr;
    ReceiveFn receive = nullptr;
    BoardFn sendIfc = nullptr;
    ListFn enableRemote = nullptr;
    ListFn enableLocal = nullptr;
    TmoFn tmo = nullptr;
    IntFn sta = nullptr;
    IntFn err = nullptr;
    LongFn cntl = nullptr;
    // Without the per-thread readers the status lives in the library's own variables.
    int *staVar = nullptr;
    int *errVar = nullptr;
    long *cntlVar = nullptr;

    // Reuses the handle when this path is already loaded and unloads any other first. Every call
    // entry is needed, and for each status word either the per-thread reader or the variable; when
    // one is missing it unloads, so the handle stays null and backend() tries the load again at
    // the next call.
    bool load(const QString &libraryPath)
    {
        if (handle && path == libraryPath)
            return true;
        unload();
        // No RTLD_DEEPBIND: the program exports none of its symbols, so the library's own
        // status variables stay its own without it, and the sanitizer runtimes refuse the flag.
        handle = dlopen(libraryPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        path = libraryPath;
        send = reinterpret_cast<SendFn>(dlsym(handle, "Send"));
        receive = reinterpret_cast<ReceiveFn>(dlsym(handle, "Receive"));
        sendIfc = reinterpret_cast<BoardFn>(dlsym(handle, "SendIFC"));
        enableRemote = reinterpret_cast<ListFn>(dlsym(handle, "EnableRemote"));
        enableLocal = reinterpret_cast<ListFn>(dlsym(handle, "EnableLocal"));
        tmo = reinterpret_cast<TmoFn>(dlsym(handle, "ibtmo"));
        sta = reinterpret_cast<IntFn>(dlsym(handle, "ThreadIbsta"));
        err = reinterpret_cast<IntFn>(dlsym(handle, "ThreadIberr"));
        cntl = reinterpret_cast<LongFn>(dlsym(handle, "ThreadIbcntl"));
        staVar = static_cast<int *>(dlsym(handle, "ibsta"));
        errVar = static_cast<int *>(dlsym(handle, "iberr"));
        cntlVar = static_cast<long *>(dlsym(handle, "ibcntl"));
        const bool complete = send && receive && sendIfc && enableRemote && enableLocal && tmo
                              && (sta || staVar) && (err || errVar) && (cntl || cntlVar);
        if (!complete)
            unload();
        return complete;
    }

    // Resets every member, path included, so the next load opens the library afresh.
    void unload()
    {
        if (handle)
            dlclose(handle);
        *this = Library();
    }

    void copyStatus() const
    {
        // load has made sure that each status word has its reader or its variable; the reader is
        // preferred.
        setStatus(sta ? sta() : *staVar, err ? err() : *errVar, cntl ? cntl() : *cntlVar);
    }
};

Library s_library;

// ---------------------------------------------------------------------------------------------
// The emulated bus: one framed request per call (see the emulator's GpibBus.cpp)
// ---------------------------------------------------------------------------------------------

QTcpSocket *s_bus = nullptr;
// Address the socket is connected to; connectBus compares it, so a changed address reconnects.
QString s_busAddress;

// Read afresh at every call, so a changed environment or setting takes effect on the next call.
QString configuredBus()
{
    if (!s_busOverride.isEmpty())
        return s_busOverride;
    const QString env = qEnvironmentVariable("TARVO_GPIB_BUS");
    if (!env.isEmpty())
        return env;
    return GetSetting(QStringLiteral("Interface"), QStringLiteral("GpibBus"));
}

void dropBus()
{
    if (s_bus) {
        // abort discards unsent data and any late reply, so a new connection never sees bytes of
        // an old exchange.
        s_bus->abort();
        delete s_bus;
        s_bus = nullptr;
    }
    s_busAddress.clear();
}

bool connectBus(const QString &hostPort)
{
    // A live connection to the same address is kept across calls.
    if (s_bus && s_busAddress == hostPort && s_bus->state() == QAbstractSocket::ConnectedState)
        return true;
    dropBus();
    // Splits at the last colon: "localhost:5000" gives host "localhost" and port 5000; no colon,
    // or one at the start, fails without creating a socket.
    const int colon = hostPort.lastIndexOf(':');
    if (colon <= 0)
        return false;
    s_bus = new QTcpSocket;
    s_bus->connectToHost(hostPort.left(colon), hostPort.mid(colon + 1).toUShort());
    if (!s_bus->waitForConnected(kBusConnectMs)) {
        dropBus();
        return false;
    }
    // Turns off Nagle's delay so each small request frame leaves at once.
    s_bus->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    s_busAddress = hostPort;
    return true;
}

// Sends one request and waits (blocking, bounded) for its answer; sets the status words. The
// answer's payload goes to data. False when the bus could not be reached or went away.
bool busCall(const QByteArray &request, int waitMs, QByteArray *data = nullptr)
{
    // An unreachable bus reports ENEB, the same as having no board.
    if (!connectBus(configuredBus())) {
        failNoBoard();
        return false;
    }
    s_bus->write(request);
    s_bus->flush();
    QElapsedTimer t;
    t.start();
    QByteArray header;
    // Never below 1 ms, so a wait is never called with a negative count (-1 would wait without
    // bound).
    auto remaining = [&] { return int(qMax<qint64>(1, waitMs - t.elapsed())); };
    while (!s_bus->canReadLine()) {
        // A closed connection reports EDVR; a bus that stays silent until waitMs reports ERR and
        // TIMO with EABO.
        if (t.elapsed() >= waitMs || !s_bus->waitForReadyRead(remaining())) {
            const bool lost = s_bus->state() != QAbstractSocket::ConnectedState;
            dropBus();   // the exchange is out of step: start afresh with the next call
            if (lost)
                setStatus(ERR, EDVR, 0);
            else
                setStatus(ERR | TIMO, EABO, 0);
            return false;
        }
    }
    header = s_bus->readLine().trimmed();
    // The header holds status, error, count and payload length separated by spaces; a missing
    // field reads as 0. E.g. "256 0 5 5" and five bytes give ibsta CMPL, iberr 0, ibcntl 5.
    const QList<QByteArray> f = header.split(' ');
    const int length = f.value(3).toInt();
    // The payload wait shares the header's deadline, so the whole exchange stays within waitMs.
    while (s_bus->bytesAvailable() < length) {
        if (t.elapsed() >= waitMs || !s_bus->waitForReadyRead(remaining())) {
            dropBus();
            setStatus(ERR, EDVR, 0);
            return false;
        }
    }
    const QByteArray payload = s_bus->read(length);
    if (data)
        *data = payload;
    setStatus(f.value(0).toInt(), f.value(1).toInt(), f.value(2).toLong());
    return true;
}

enum class Backend { None, Bus, Library };

Backend backend()
{
    // A configured bus is used even when it cannot be reached; the library is then not tried and
    // calls fail with ENEB.
    if (!configuredBus().isEmpty())
        return Backend::Bus;
    if (s_library.load(s_libraryPath))
        return Backend::Library;
    return Backend::None;
}

// Comma list up to the first NOADDR: {5, 7, NOADDR, 9} gives "5,7", and an empty list gives empty
// text.
QByteArray addressList(const QList<int> &addresses)
{
    QByteArray list;
    for (int a : addresses) {
        if (a == NOADDR)
            break;
        if (!list.isEmpty())
            list += ',';
        list += QByteArray::number(a);
    }
    return list;
}

QList<unsigned short> libraryAddressList(const QList<int> &addresses)
{
    QList<unsigned short> list;
    for (int a : addresses) {
        if (a == NOADDR)
            break;
        list << static_cast<unsigned short>(a);
    }
    // The library reads the list until NOADDR, so one is always appended: {5, 7} gives 5, 7,
    // NOADDR.
    list << static_cast<unsigned short>(NOADDR);
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Driver calls
// ---------------------------------------------------------------------------------------------

int GpibTimeoutMs(int code)
{
    // Indexed by code; TNONE (index 0) is bounded to 30000, T10us to T1ms round up to 1 ms, and a
    // code outside 0..17 gives 10000.
    static const int ms[] = {30000, 1, 1, 1, 1, 1, 3, 10, 30, 100, 300, 1000, 3000, 10000, 30000,
                             100000, 300000, 1000000};
    if (code < 0 || code > T1000s)
        return 10000;
    return ms[code];
}

void Send(int board, int address, const QString &data, int eotMode)
{
    BeforeSourceMessage(data);
    const QByteArray bytes = data.toLatin1();
    switch (backend()) {
    case Backend::Bus:
        // E.g. board 0, address 5, NLend, "*idn?" sends "SEND 0 5 1 5\n*idn?". A failure shows
        // only in the status words.
        busCall("SEND " + QByteArray::number(board) + ' ' + QByteArray::number(address) + ' '
                    + QByteArray::number(eotMode) + ' ' + QByteArray::number(bytes.size()) + '\n' + bytes,
                boardTimeoutMs(board) + kBusMarginMs);
        return;
    case Backend::Library:
        s_library.send(board, static_cast<unsigned short>(address), bytes.constData(), bytes.size(), eotMode);
        s_library.copyStatus();
        return;
    case Backend::None:
        failNoBoard();
        return;
    }
}

void Receive(int board, int address, QString &buffer, int termination)
{
    // The caller sizes the buffer beforehand; an empty buffer asks for 0 bytes.
    const int max = buffer.size();
    QByteArray data;
    switch (backend()) {
    case Backend::Bus:
        // The board's time-out travels with the request so the far end applies it; a failed
        // exchange returns with the buffer unchanged.
        if (!busCall("RECV " + QByteArray::number(board) + ' ' + QByteArray::number(address) + ' '
                         + QByteArray::number(max) + ' ' + QByteArray::number(termination) + ' '
                         + QByteArray::number(boardTimeoutMs(board)) + '\n',
                     boardTimeoutMs(board) + kBusMarginMs, &data))
            return;
        break;
    case Backend::Library: {
        data.resize(max);
        s_library.receive(board, static_cast<unsigned short>(address), data.data(), max, termination);
        s_library.copyStatus();
        // The count is bounded to 0..max, so an odd ibcntl can never keep bytes beyond what was
        // asked for.
        data.truncate(int(qBound(0L, ibcntl, long(max))));
        break;
    }
    case Backend::None:
        failNoBoard();
        return;
    }
    const QString received = QString::fromLatin1(data.left(max));
    // Only the start is overwritten: a buffer of ten spaces that receives "OK" becomes "OK" and
    // eight spaces.
    buffer.replace(0, received.size(), received);
}

void ReceiveWithGrace(int board, int address, QString &buffer, int termination, int graceMs)
{
    Receive(board, address, buffer, termination);
    // The second read happens only after a time-out (ERR with EABO) that moved no byte, with a
    // positive grace on a valid board.
    if (!(ibsta & ERR) || iberr != EABO || ibcntl != 0 || graceMs <= 0 || board < 0 || board >= kBoards)
        return;
    const int standing = s_timeout[board];
    // Smallest code whose milliseconds reach the grace: 500 ms skips T300ms (300) and takes T1s
    // (1000). TNONE is skipped and T1000s is the most.
    int code = T10us;
    while (code < T1000s && GpibTimeoutMs(code) < graceMs)
        ++code;
    ibtmo(board, code);
    Receive(board, address, buffer, termination);
    // Saved because ibtmo overwrites the status words when it restores the standing code.
    const int status = ibsta, error = iberr;
    const long count = ibcntl;
    ibtmo(board, standing);
    setStatus(status, error, count);
}

void ibtmo(int board, int timeoutCode)
{
    // Checked before any backend is chosen, so a bad code reports EARG even without a board.
    if (timeoutCode < TNONE || timeoutCode > T1000s || board < 0 || board >= kBoards) {
        setStatus(ERR, EARG, 0);
        return;
    }
    switch (backend()) {
    case Backend::Bus:
        s_timeout[board] = timeoutCode;
        // The bus only records the code; CMPL is reported and the last count kept.
        setStatus(CMPL, 0, ibcntl);
        return;
    case Backend::Library:
        // Stored here as well, so boardTimeoutMs and ReceiveWithGrace see the same code the
        // library uses.
        s_timeout[board] = timeoutCode;
        s_library.tmo(board, timeoutCode);
        s_library.copyStatus();
        return;
    case Backend::None:
        failNoBoard();
        return;
    }
}

void SendIFC(int board)
{
    PayOwedSourcePause();
    switch (backend()) {
    case Backend::Bus:
        // Unlike the reads and writes, this waits a fixed 4000 ms rather than the board's
        // time-out.
        busCall("IFC " + QByteArray::number(board) + '\n', kBusConnectMs + kBusMarginMs);
        return;
    case Backend::Library:
        s_library.sendIfc(board);
        s_library.copyStatus();
        return;
    case Backend::None:
        failNoBoard();
        return;
    }
}

static void remoteOrLocal(int board, const QList<int> &addresses, bool remote)
{
    PayOwedSourcePause();
    switch (backend()) {
    case Backend::Bus:
        busCall(QByteArray(remote ? "REN " : "LOC ") + QByteArray::number(board) + ' '
                    + addressList(addresses) + '\n',
                kBusConnectMs + kBusMarginMs);
        return;
    case Backend::Library: {
        const QList<unsigned short> list = libraryAddressList(addresses);
        (remote ? s_library.enableRemote : s_library.enableLocal)(board, list.constData());
        s_library.copyStatus();
        return;
    }
    case Backend::None:
        failNoBoard();
        return;
    }
}

void EnableRemote(int board, const QList<int> &addresses)
{
    remoteOrLocal(board, addresses, true);
}

void EnableLocal(int board, const QList<int> &addresses)
{
    remoteOrLocal(board, addresses, false);
}

// ---------------------------------------------------------------------------------------------
// Status texts
// ---------------------------------------------------------------------------------------------

QString GpibStatusText()
{
    static const struct {
        int bit;
        const char *name;
    } names[] = {{ERR, "ERR"},   {TIMO, "TIMO"}, {END, "END"},   {SRQI, "SRQI"}, {RQS, "RQS"},
                 {CMPL, "CMPL"}, {LOK, "LOK"},   {REM, "REM"},   {CIC, "CIC"},   {ATN, "ATN"},
                 {TACS, "TACS"}, {LACS, "LACS"}, {DTAS, "DTAS"}, {DCAS, "DCAS"}};
    // Masking with 0xFFFF undoes the sign extension: ibsta -32512 shows as "&H8100 < ERR CMPL>",
    // the names following the table's order from the highest bit.
    QString text = QStringLiteral("\r\nibsta = &H") + QString::number(ibsta & 0xFFFF, 16).toUpper()
                   + QStringLiteral(" <");
    for (const auto &n : names)
        if (ibsta & n.bit)
            text += QLatin1Char(' ') + QLatin1String(n.name);
    return text + QLatin1Char('>');
}

QString GpibErrorText()
{
    if (!(ibsta & ERR))
        return QStringLiteral("\r\nNo error, iberr = ") + (iberr >= 0 ? QStringLiteral(" ") : QString())
               + QString::number(iberr);
    static const struct {
        int code;
        const char *text;
    } texts[] = {
        {EDVR, "iberr = EDVR <DOS Error>"},         {ECIC, "iberr = ECIC <Not CIC>"},
        {ENOL, "iberr = ENOL <No Listener>"},       {EADR, "iberr = EADR <Address Error>"},
        {EARG, "iberr = EARG <Invalid argument>"},  {ESAC, "iberr = ESAC <Not Sys Ctrlr>"},
        {EABO, "iberr = EABO <Op. aborted>"},       {ENEB, "iberr = ENEB <No GPIB board>"},
        {EOIP, "iberr = EOIP <Async I/O in prg>"},  {ECAP, "iberr = ECAP <No capability>"},
        {EFSO, "iberr = EFSO <File sys. error>"},   {EBUS, "iberr = EBUS <Command error>"},
        {ESTB, "iberr = ESTB <Status byte lost>"},  {ESRQ, "iberr = ESRQ <SRQ stuck high>"},
        {ETAB, "iberr = ETAB <Table overflow>"},
    };
    for (const auto &t : texts)
        if (t.code == iberr)
            return QStringLiteral("\r\n") + QLatin1String(t.text);
    // An error code not in the table gives no text.
    return QString();
}

QString GpibCountText()
{
    // E.g. ibcnt 4464 shows as "0x1170".
    return QStringLiteral("\r\nibcnt = 0x") + QString::number(ibcnt & 0xFFFF, 16).toUpper();
}

void ShowGpibError(QString &prompt)
{
    // The caller's prompt is changed in place and keeps the appended texts after the box closes.
    prompt += GpibStatusText() + GpibErrorText() + GpibCountText();
    MsgBox(prompt, vbOKOnly | vbExclamation);
}

// ---------------------------------------------------------------------------------------------
// Backend choice
// ---------------------------------------------------------------------------------------------

void SetGpibBus(const QString &hostPort)
{
    s_busOverride = hostPort;
    // The next call connects to the new address, or falls back to the environment, the setting or
    // the library when the text is empty.
    dropBus();
}

void SetGpibLibraryPath(const QString &path)
{
    s_libraryPath = path;
    // The next call loads from the new path.
    s_library.unload();
}

QString GpibBackendName()
{
    // Asking for the name goes through backend(), so it may load the library.
    switch (backend()) {
    case Backend::Bus:
        return QStringLiteral("bus ") + configuredBus();
    case Backend::Library:
        return QStringLiteral("library ") + s_library.path;
    case Backend::None:
        break;
    }
    return QStringLiteral("none");
}

void ResetGpib()
{
    // The address set by SetGpibBus and the library path stay as they are.
    dropBus();
    s_library.unload();
    s_timeout.fill(T10s);
    setStatus(0, 0, 0);
}
