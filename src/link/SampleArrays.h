// Sample arrays of the source: the size of a definite-length block reply ("#", a digit d,
// d length digits, the data) and the decoding of its single-precision samples, sent most
// significant byte first as 4 raw bytes or as 8 hexadecimal digits (gArrayAscii). Every capture
// reads such a reply with QueryArrayReply (CommandLayer.h) and decodes it here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <span>

// Samples in one block of an array fetch.
constexpr int kSamplesPerBlock = 256;

// Characters of the complete reply of blocks 256-sample blocks: "#", the digit count, the
// length digits and the data, plus the closing line feed in hexadecimal mode.
// 16 binary blocks give 16391, 8 hexadecimal blocks 16392.
int ArrayReplyLength(int blocks, bool hex);
// The same in the transfer mode of the link (gArrayAscii).
int ArrayReplyLength(int blocks);

// One sample from the start of bytes: 4 bytes taken as an IEEE-754 single, most significant
// first, or (hex) 8 hexadecimal digits of either case. 0 when there are too few characters or
// a digit is not hexadecimal; infinities and zero give 0, not-a-number codes a finite value.
float SingleFromBytes(QByteArrayView bytes, bool hex);
// The same for a text that holds one character per received byte.
float SingleFromBytes(QStringView text, bool hex);

// Decodes target.size() samples of a block reply into target, in order from the first data
// character (after "#", the digit d and d length digits); samples beyond the end of a short
// reply become 0. The length field is not compared with target.size(). Returns the number of
// samples written, or -1 (target untouched) when the reply does not begin with "#".
int DecodeArrayReply(QByteArrayView reply, bool hex, std::span<float> target);
