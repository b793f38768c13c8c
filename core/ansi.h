// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a sequence file as text: the Windows-1252 code page, one character a byte.
#pragma once

#include <QByteArrayView>
#include <QString>

// The five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same value: every byte shows, and nothing is lost.
QString depuisAnsi(QByteArrayView octets);
