// Reply sizes and sample decoding of the source's sample arrays.
#include "link/SampleArrays.h"

#include <cmath>

#include "link/Globals.h"

namespace {

constexpr int kBinaryBytesPerSample = 4;
constexpr int kHexDigitsPerSample = 8;
constexpr int kMantissaBits = 23;

int DecimalDigits(int n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Value of one hexadecimal digit of either case, or -1.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int ArrayReplyLength(int blocks, bool hex)
{
    if (hex) {
        const int n = 2048 * blocks;
        return n + 3 + DecimalDigits(n);
    }
    const int n = 1024 * blocks;
    return n + 2 + DecimalDigits(n);
}

int ArrayReplyLength(int blocks)
{
    return ArrayReplyLength(blocks, gArrayAscii != 0);
}

float SingleFromBytes(QByteArrayView bytes, bool hex)
{
    unsigned b[4];
    if (hex) {
        if (bytes.size() < kHexDigitsPerSample)
            return 0;
        for (int i = 0; i < 4; ++i) {
            const int high = HexDigit(bytes[2 * i]);
            const int low = HexDigit(bytes[2 * i + 1]);
            if (high < 0 || low < 0)
                return 0;
            b[i] = unsigned(high * 16 + low);
        }
    } else {
        if (bytes.size() < kBinaryBytesPerSample)
            return 0;
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(bytes[i]);
    }
    const bool negative = b[0] & 0x80;
    const int exponent = int((b[0] & 0x7F) * 2 + (b[1] >> 7));
    const double fraction = double((b[1] & 0x7F) * 65536 + b[2] * 256 + b[3]);
    double value;
    if (exponent == 0)
        value = std::ldexp(fraction, -kMantissaBits - 126);
    else if (exponent == 255)
        // Infinities read as 0; a not-a-number code gives a finite value, as the source's
        // arrays have always been read.
        value = std::ldexp(fraction, -kMantissaBits + 126);
    else
        value = std::ldexp(1 + std::ldexp(fraction, -kMantissaBits), exponent - 127);
    return float(negative ? -value : value);
}

float SingleFromBytes(QStringView text, bool hex)
{
    return SingleFromBytes(QByteArrayView(text.toLatin1()), hex);
}

int DecodeArrayReply(QByteArrayView reply, bool hex, std::span<float> target)
{
    if (reply.isEmpty() || reply[0] != '#')
        return -1;
    // The digit count as a lenient reading of one character: anything but a digit counts 0.
    const char d = reply.size() > 1 ? reply[1] : '0';
    qsizetype position = 2 + ((d >= '0' && d <= '9') ? d - '0' : 0);
    const int width = hex ? kHexDigitsPerSample : kBinaryBytesPerSample;
    for (float &sample : target) {
        sample = position < reply.size() ? SingleFromBytes(reply.sliced(position), hex) : 0.0f;
        position += width;
    }
    return int(target.size());
}
