// IEEE-488.2 definite-length blocks as the emulated instruments send them: "#", the number of
// length digits, the length, then the data bytes.
#pragma once

#include <QByteArray>
#include <QList>

// data as one definite-length block.
QByteArray DefiniteLengthBlock(const QByteArray &data);

// Samples as single-precision values, most significant byte first: 4 raw bytes each, or (ascii)
// 8 upper-case hexadecimal digits each, in one block.
QByteArray SampleBlock(const QList<double> &samples, bool ascii);
