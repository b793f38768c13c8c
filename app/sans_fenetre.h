// SPDX-License-Identifier: GPL-3.0-or-later
// The commands without a display: a file's run on a port, the list of ports, the inputs' reading.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <cstdio>

class EcrivainPort;
class LecteurEtat;
class QCommandLineParser;
class SourceTic;

// The commands that need no display: a sequence file run on a port from the command line, as the
// window's start button runs it, the list of the ports, and the reading of the five inputs.
namespace sansfenetre {

struct Options {
    QCommandLineOption executer{
        QStringLiteral("executer"),
        QStringLiteral("Exécute la séquence du fichier sans fenêtre, de sa première ligne à la "
                       "dernière, puis quitte."),
        QStringLiteral("fichier")};
    QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Port de --executer et de --entrees : test (rien n'est envoyé), lpt1, "
                       "lpt2 (par défaut), lpt3, parportN ou une adresse de "
                       "base en hexadécimal (0xD010)."),
        QStringLiteral("port")};
    QCommandLineOption repetitions{
        QStringLiteral("repetitions"),
        QStringLiteral("Joue la séquence n fois de suite (1 par défaut)."), QStringLiteral("n")};
    QCommandLineOption boucle{QStringLiteral("boucle"),
                              QStringLiteral("Joue la séquence jusqu'à l'arrêt (Ctrl+C).")};
    QCommandLineOption ports{
        QStringLiteral("ports"),
        QStringLiteral("Affiche les ports que le programme peut commander, puis quitte.")};

    QCommandLineOption entrees{
        QStringLiteral("entrees"),
        QStringLiteral(
            "Lit une fois les cinq entrées d'état du port de --port et affiche pour chacune sa "
            "broche, son nom et son niveau sur le connecteur (1 haut, 0 bas) ; Busy, que le "
            "matériel du port inverse dans son registre, est donné au niveau de sa broche. "
            "N'écrit jamais les sorties ; mais quand l'accès direct n'est pas permis, réserver le "
            "port par ppdev fait remettre par le noyau l'octet de commande qu'il garde pour le "
            "périphérique (0x0C pour un nouveau), ce qui peut changer Strobe, Auto Feed, Init et "
            "Select In.")};
    QCommandLineOption surveiller{
        QStringLiteral("surveiller"),
        QStringLiteral("Avec --entrees : réserve le port une fois, puis écrit une ligne à chaque "
                       "changement d'une entrée, précédée des millisecondes écoulées depuis le "
                       "début, jusqu'à Ctrl+C (code 130). Lit au plus une fois par "
                       "milliseconde.")};

    QList<QCommandLineOption> toutes() const {
        return {executer, port, repetitions, boucle, ports, entrees, surveiller};
    }
    // True when the command line asks for one of these commands.
    bool demandees(const QCommandLineParser& analyseur) const;
};

// The examples that the usage shows after its description.
QString exemples();

// The line that follows a usage error's, ended: where the whole usage is.
QString ligneAide();

// What the commands receive from outside.
struct Console {
    EcrivainPort& port;
    SourceTic& tic;
    QString racineParports = QStringLiteral("/proc/sys/dev/parport");
    QString racineDev = QStringLiteral("/dev");
    std::FILE* sortie = stdout;
    std::FILE* erreurs = stderr;
    // Whether `erreurs` is a terminal, where the run shows its progress.
    bool terminal = false;
    // The root under which --ports looks for what stands in the way of a port.
    QString racineSysteme = QStringLiteral("/");
    // What --entrees reads with; the program's own reader when none is given.
    LecteurEtat* etat = nullptr;
};

// Runs the command that `analyseur` holds (already parsed) and returns the exit status: 0 done,
// 1 when the file, the port or a step failed, 2 for a wrong command line (ligneAide() follows the
// error), 128 + N when signal N stopped the run.
int commander(const QCommandLineParser& analyseur, const Options& options, Console& console);

} // namespace sansfenetre
