#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// Single-byte code pages of DOS and Windows. The lower half is ASCII in all of them.
// Known: 437, 850, 852, 857, 860, 861, 863, 865, 866, 1250, 1251, 1252, 1253, 1254, 1257.
bool codepageKnown(int codepage);
QString decodeCodepage(int codepage, QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray encodeCodepage(int codepage, QStringView text);

// The Unicode values of bytes 0x80..0xFF (generated tables).
const std::array<char16_t, 128>* codepageUpperHalf(int codepage);
