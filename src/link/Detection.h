// Finding the AC source on the configured link and recognising it: the "*IDN?" exchange over
// serial, GPIB and LAN, the reading of the identification answer, and the model it names.
#pragma once

#include <QString>

// Texts left in DetectSource's message argument.
extern const QString kDetectNotFoundText;       // no answer, or no supported model named
extern const QString kDetectLanFailedText;      // LAN connection not made in time
extern const QString kDetectPortInUseText;      // serial port unavailable

// Opens the link of the given kind (1 serial, 2 GPIB, 3 LAN) and asks the source who it is.
// portOrAddress: COM port number, GPIB address or TCP port; baudOrBoard: baud-rate index or
// GPIB board. message carries the IP address in (LAN) and the text for the user out.
// Returns the model index 0..16, or -1 when no supported source answered.
int DetectSource(int kind, int portOrAddress, int baudOrBoard, bool redirector,
                 int redirectorDelayMs, QString &message);

// Firmware revisions the station takes; a number outside them is read as no revision (0).
constexpr double kFirmwareRevisionMin = 0;
constexpr double kFirmwareRevisionMax = 100;

// The fields of an identification answer (maker, model, serial, firmware).
struct IdentityFields {
    bool HasFields = false;      // the answer has at least two commas
    QString SerialNumber;        // third field without blanks
    float FirmwareRevision = 0;  // leading number of the firmware text, 0..100, else 0
    QString PartNumber;          // "VQC674-" and the digits the firmware text's length gives
};
IdentityFields ReadIdentityFields(const QString &reply);

// Takes serial number, firmware revision and part number out of an identification answer.
// Sets gFirmwareRevision and gFirmwarePartNumber when the answer has at least two commas;
// returns the serial number without blanks (empty if none).
QString ParseIdentity(const QString &reply);

// The model an identification answer names: a full model name in table order, else a family
// word (Zq, Zr, JRT); -1 when it names none.
int ModelInIdentity(const QString &reply);

// Recognises the model in an identification answer. Only an answer that names a model is
// taken: its serial number (when it has one) goes to gSerialNumber and its firmware fields
// are set; message gets the "Found" text. Otherwise nothing is stored, message gets the
// "Unable to find" text and the result is -1.
int IdentifySource(const QString &reply, QString &message);
