// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

// Qt's own texts (the file dialogs, the buttons of its boxes, the command line's usage) in the
// given language, or in French, the language of the whole interface, when Qt has none for it.
// The translator belongs to the application; nullptr when neither translation is there.
QTranslator* installerTraductionsQt(QCoreApplication& application,
                                    const QLocale& langue = QLocale::system());
