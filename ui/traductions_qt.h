// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (file dialogs, box buttons, the command line's usage) in the user's language.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// - After: Qt's texts are in `langue`, or in French, the language of the whole interface, when Qt
//   has no translation for it; the translator installed belongs to `application`.
// - Returns that translator, or nullptr when neither translation is there.
QTranslator* installerTraductionsQt(QCoreApplication& application,
                                    const QLocale& langue = QLocale::system());
