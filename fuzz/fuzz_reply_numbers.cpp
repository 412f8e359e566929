// Numeric replies: a reply read for a field gives a value that field can hold, or nothing; the
// error queue's leading number agrees with the checked read.
#include "FuzzSupport.h"

#include "link/CommandLayer.h"
#include "link/SourceQueries.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Latin-1 maps each byte to one character, so every input is a reply and the reply's size
    // equals the input size.
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));

    double leading = 0;
    bool overflow = false;
    const bool read = TryLeadingNumber(reply, leading, &overflow);
    // Overflow is reported apart from success: an overflowing number is never a read, and whatever
    // is read is finite.
    FUZZ_CHECK(!(read && overflow));
    FUZZ_CHECK(!read || std::isfinite(leading));
    FUZZ_CHECK(LeadingNumber(reply) == (read ? leading : 0.0));

    for (const ReplyBound bound : {ReplyBound::Single, ReplyBound::Maximum, ReplyBound::Whole, ReplyBound::WholeFloor}) {
        for (const int minLength : {0, 1, 2}) {
            // A value no reader produces by chance: any result other than Usable must leave it
            // exactly as it was.
            double value = 12345.5;
            const ReplyRead r = ReadReplyNumber(reply, bound, value, minLength);
            FUZZ_CHECK((r == ReplyRead::NoReply) == reply.isEmpty());
            if (r != ReplyRead::Usable) {
                FUZZ_CHECK(value == 12345.5);
                continue;
            }
            FUZZ_CHECK(read);
            // Usable needs more characters than minLength: with minLength 2, the reply "12" gives
            // no usable value.
            FUZZ_CHECK(reply.size() > minLength);
            switch (bound) {
            case ReplyBound::Maximum:
                FUZZ_CHECK(value >= kMinSourceLimit && value <= kMaxSourceLimit);
                // Maximum falls through to the Single checks, so a usable maximum is both inside
                // the source-limit range and a single-precision number.
                [[fallthrough]];
            case ReplyBound::Single:
                FUZZ_CHECK(std::fabs(value) <= double(std::numeric_limits<float>::max()));
                // Converting to float and back must give the same double, so the value is one
                // single precision holds exactly.
                FUZZ_CHECK(double(float(value)) == value);
                break;
            case ReplyBound::Whole:
            case ReplyBound::WholeFloor:
                FUZZ_CHECK(value >= -32768 && value <= 32767 && value == std::floor(value));
                break;
            }
        }
    }
    return 0;
}
