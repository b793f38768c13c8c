// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the process set up, then the command line's answer, the run without a
// window, or the window.
#include "affichage.h"
#include "codage_utf8.h"
#include "dialogues_qt.h"
#include "droits_port.h"
#include "echappement.h"
#include "ecrivain_linux.h"
#include "flux_standard.h"
#include "sans_fenetre.h"
#include "signaux_fin.h"
#include "tfmprincipale.h"
#include "tic.h"
#include "traductions_qt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QStyleFactory>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// The command line: --help, --version, and one sequence file to open after the start-up question;
// or a command that needs no window.
struct Options {
    QCommandLineOption aide{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Affiche cette aide et quitte.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Affiche la version et quitte.")};
    // Qt's own options, which the application object takes out of the command line, as in any Qt
    // program: a session manager restarts the program with "-session ID", and "-platform" or
    // "-style" choose as usual. They are not listed in the help.
    QList<QCommandLineOption> qt = optionsQt();
    sansfenetre::Options sansFenetre;

    static QList<QCommandLineOption> optionsQt() {
        QList<QCommandLineOption> options;
        for (const char* nom : {"platform", "platformpluginpath", "platformtheme", "plugin",
                                "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                "display", "geometry", "style", "stylesheet", "qmljsdebugger"})
            options.append(
                QCommandLineOption(QString::fromLatin1(nom), QString(), QStringLiteral("valeur")));
        for (const char* nom : {"reverse", "widgetcount"})
            options.append(QCommandLineOption(QString::fromLatin1(nom)));
        for (QCommandLineOption& option : options)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        return options;
    }
};

// Parses the arguments; true when they are well formed (at most one file).
bool analyser(QCommandLineParser& analyseur, const Options& options, const QStringList& arguments) {
    analyseur.setApplicationDescription(
        QStringLiteral("Commande les douze sorties d'un port parallèle de PC, à la main ou par "
                       "séquences.\n\n") +
        sansfenetre::exemples());
    // Qt's options are written with one dash: "-style" is one word, not the letters s, t, y...
    analyseur.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    analyseur.addOption(options.aide);
    analyseur.addOption(options.version);
    analyseur.addOptions(options.sansFenetre.toutes());
    analyseur.addOptions(options.qt);
    analyseur.addPositionalArgument(
        QStringLiteral("fichier"),
        QStringLiteral("Fichier de séquence à ouvrir après la question du démarrage."),
        QStringLiteral("[fichier]"));
    if (!analyseur.parse(arguments))
        return false;
    return analyseur.positionalArguments().size() <= 1;
}

// The usage, whose first line names the program as it was started: a link's name can hold a line
// feed or a direction control, escaped there as any quoted value, while the usage's own lines stay.
QString texteAide(const QCommandLineParser& analyseur) {
    QString texte = analyseur.helpText();
    const QString programme = QCoreApplication::arguments().value(0);
    if (const qsizetype position = programme.isEmpty() ? -1 : texte.indexOf(programme);
        position >= 0)
        texte.replace(position, programme.size(), echapperControles(programme));
    return texte;
}

void nommer() {
    QCoreApplication::setApplicationName(QString::fromLatin1(TfmPrincipale::Titre));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIVAUNE_VERSION));
}

// --help, --version or a wrong command line: answered without a display, then the process ends.
// In French whatever the locale, Qt's words (the usage's headings, its errors) as the rest: the
// options' texts are French.
int repondreSansFenetre(int argc, char* argv[], const QStringList& arguments) {
    QCoreApplication application(argc, argv);
    nommer();
    installerTraductionsQt(application, QLocale(QLocale::French));
    // Parsed again now that Qt's own messages are translated.
    QCommandLineParser analyseur;
    const Options options;
    if (!analyser(analyseur, options, arguments)) {
        const QString erreur = analyseur.errorText().isEmpty()
                                   ? QStringLiteral("Un seul fichier peut être ouvert.")
                                   : analyseur.errorText();
        // The error quotes the argument.
        ecrireFlux(stderr,
                   echapperControles(erreur) + QLatin1Char('\n') + sansfenetre::ligneAide());
        return 2;
    }
    const bool aide = analyseur.isSet(options.aide);
    const QString texte = aide ? texteAide(analyseur)
                               : QCoreApplication::applicationName() + QLatin1Char(' ') +
                                     QCoreApplication::applicationVersion() + QLatin1Char('\n');
    // Text that never reached its reader is no success.
    if (const std::optional<QString> raison =
            ecrireFlux(stdout, echapperControles(texte, MiseEnPage::Gardee))) {
        ecrireFlux(stderr, QStringLiteral("brivaune : Impossible d'écrire %1 : %2.\n")
                               .arg(aide ? QStringLiteral("l'aide") : QStringLiteral("la version"),
                                    *raison));
        return 1;
    }
    return 0;
}

// --executer and --ports: no display, no start-up question.
int commanderSansFenetre(int argc, char* argv[], const QStringList& arguments) {
    QCoreApplication application(argc, argv);
    nommer();
    installerTraductionsQt(application);
    QCommandLineParser analyseur;
    const Options options;
    analyser(analyseur, options, arguments);
    EcrivainLinux port;
    HorlogeSysteme horloge;
    sansfenetre::Console console{port, horloge};
    console.terminal = ::isatty(STDERR_FILENO) == 1;
    return sansfenetre::commander(analyseur, options.sansFenetre, console);
}

// The command line's answer, the run without a window or the window, once the process is set up.
int demarrer(int argc, char* argv[]) {
    // Read before any application exists, which for a window would need a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    std::optional<QString> fichier;
    bool plateformeChoisie = false;
    {
        QCommandLineParser analyseur;
        const Options options;
        if (!analyser(analyseur, options, arguments) || analyseur.isSet(options.aide) ||
            analyseur.isSet(options.version))
            return repondreSansFenetre(argc, argv, arguments);
        if (options.sansFenetre.demandees(analyseur))
            return commanderSansFenetre(argc, argv, arguments);
        if (!analyseur.positionalArguments().isEmpty())
            fichier = QFileInfo(analyseur.positionalArguments().constFirst()).absoluteFilePath();
        plateformeChoisie = analyseur.isSet(QStringLiteral("platform"));
    }
    // Qt would abort without a display: the program says why and ends instead.
    std::optional<ConnexionAffichage> affichage = joindreAffichage(plateformeChoisie);
    if (!affichage) {
        ecrireFlux(stderr,
                   waylandSansGreffon() ? messageSansGreffonWayland() : messageSansAffichage());
        return 1;
    }

    preparerAffichageX();
    QApplication application(argc, argv);
    // Qt's own connection now keeps the X server from resetting.
    affichage.reset();
    nommer();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The interface is French; the file dialogs and the error box's own buttons follow.
    installerTraductionsQt(application);

    EcrivainLinux port;
    DialoguesQt dialogues;
    HorlogeSysteme horloge;
    TfmPrincipale fenetre(Services{port, dialogues, horloge});
    if (fichier)
        fenetre.ouvrirAuDemarrage(*fichier);

    fenetre.adjustSize();
    centrerSurEcran(fenetre);
    fenetre.show();
    application.exec();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a file, so that none takes the number of a stream the program was
    // started without.
    reserverFluxStandard();
    // Before any application object reads the locale.
    choisirCodageUtf8();
    // Then any raw I/O right is taken, and every capability dropped, before the rest runs.
    preparerDroitsPort();
    // Set before Qt starts its threads; this thread is the window's.
    installerFinSurSignal();
    echapperMessagesQt();
    return fermerSortieStandard(demarrer(argc, argv));
}
