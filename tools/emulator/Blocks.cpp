// Definite-length blocks of sample data.
#include "Blocks.h"

#include <cstring>

QByteArray DefiniteLengthBlock(const QByteArray &data)
{
    const QByteArray length = QByteArray::number(data.size());
    // For example, 5 data bytes give length "5", one digit, so the result is "#15" followed by the
    // data; 1234 bytes give "#41234".
    return '#' + QByteArray::number(length.size()) + length + data;
}

QByteArray SampleBlock(const QList<double> &samples, bool ascii)
{
    QByteArray data;
    // Each sample takes 8 hex characters in text form or 4 bytes in binary form.
    data.reserve(samples.size() * (ascii ? 8 : 4));
    for (double sample : samples) {
        const float f = float(sample);
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        if (ascii) {
            // The float's bit pattern is zero-padded to 8 hex digits: 1.0 gives bits 0x3F800000,
            // written "3F800000".
            data += QByteArray::number(bits, 16).rightJustified(8, '0').toUpper();
        } else {
            // Shifts 24, 16, 8 and 0 emit the most significant byte first, whatever the host's
            // byte order.
            for (int shift = 24; shift >= 0; shift -= 8)
                data += char((bits >> shift) & 0xFF);
        }
    }
    return DefiniteLengthBlock(data);
}
