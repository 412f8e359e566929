// Identification answers: whatever a source answers to "*IDN?", the model is one of the table
// or none, the firmware revision is a revision or 0, and an answer that names no model leaves
// nothing of itself behind.
#include "FuzzSupport.h"

#include "link/Detection.h"
#include "link/Globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    gSerialNumber = QStringLiteral("before");
    gFirmwareRevision = -1;
    gFirmwarePartNumber = QStringLiteral("before");

    QString message;
    const int model = IdentifySource(reply, message);
    FUZZ_CHECK(model >= -1 && model < MODEL_COUNT);
    FUZZ_CHECK(model == ModelInIdentity(reply));
    if (model < 0) {
        FUZZ_CHECK(gSerialNumber == QLatin1String("before"));
        FUZZ_CHECK(gFirmwareRevision == -1);
        FUZZ_CHECK(gFirmwarePartNumber == QLatin1String("before"));
        return 0;
    }
    const IdentityFields id = ReadIdentityFields(reply);
    FUZZ_CHECK(id.FirmwareRevision >= kFirmwareRevisionMin && id.FirmwareRevision <= kFirmwareRevisionMax);
    if (id.HasFields) {
        FUZZ_CHECK(gFirmwareRevision == id.FirmwareRevision);
        FUZZ_CHECK(gFirmwarePartNumber.startsWith(QLatin1String("VQC674-")));
        FUZZ_CHECK(gSerialNumber == (id.SerialNumber.isEmpty() ? QStringLiteral("before") : id.SerialNumber));
    }
    FUZZ_CHECK(message.startsWith(QLatin1String("Found : ")));
    return 0;
}
