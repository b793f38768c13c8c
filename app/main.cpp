#include "dialogues_qt.h"
#include "droits_port.h"
#include "ecrivain_linux.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

int main(int argc, char* argv[]) {
    // Any raw I/O right is taken, and every capability dropped, before a window exists.
    preparerDroitsPort();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfmPrincipale::Titre));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The interface is French, the file dialogs and the error box's own buttons too.
    QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traductionQt);

    EcrivainLinux port;
    DialoguesQt dialogues;
    HorlogeSysteme horloge;
    TfmPrincipale fenetre(Services{port, dialogues, horloge});

    fenetre.adjustSize();
    centrerSurEcran(fenetre);
    fenetre.show();
    application.exec();
    return 0;
}
