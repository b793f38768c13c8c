// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Decodes bytes of the Windows-1252 code page. The five bytes it leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same value, so every byte shows as
// one character and nothing is lost.
QString depuisAnsi(QByteArrayView octets);
