// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (file dialogs, box buttons, the command line's usage) in the user's language.
#include "traductions_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Loads Qt's qtbase translation for the requested language, or failing that the French one, and
// installs it for the application. For a French locale the names tried include qtbase_fr.
bool charger(QTranslator& traduction, const QLocale& langue) {
    return traduction.load(langue, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
} // namespace

QTranslator* installerTraductionsQt(QCoreApplication& application, const QLocale& langue) {
    auto* traduction = new QTranslator(&application);
    // French is tried only when the first load fails.
    if (charger(*traduction, langue) || charger(*traduction, QLocale(QLocale::French))) {
        QCoreApplication::installTranslator(traduction);
        return traduction;
    }
    delete traduction;
    return nullptr;
}
