// SPDX-License-Identifier: GPL-3.0-or-later
// The commands without a display: a file's run on a port, the list of ports, the inputs' reading.
#include "sans_fenetre.h"

#include "ansi.h"
#include "arret_sur_signal.h"
#include "deroulement.h"
#include "diagnostic_ports.h"
#include "echappement.h"
#include "ecriture_motif.h"
#include "ecrivain_port.h"
#include "erreur.h"
#include "fichier_sequence.h"
#include "fil_deroulement.h"
#include "flux_standard.h"
#include "hexadecimal.h"
#include "inventaire_ports.h"
#include "langue_messages.h"
#include "lecteur_etat.h"
#include "ligne_etape.h"
#include "nombre_francais.h"
#include "ports_noyau.h"
#include "registres.h"
#include "tic.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>
#include <utility>

namespace sansfenetre {

namespace {

// The progress line is redrawn at most this often: a person reads a count that changes at that
// pace, and a terminal over a slow link keeps up.
constexpr quint32 RafraichissementMs = 100;

// Every value that a text quotes (a file's name or bytes, an argument, a device's string) is
// escaped where it is quoted, so that it neither drives the terminal nor starts a line of its own;
// every text written here goes through echapperControles() once more, which leaves an escaped
// value as it is. What stays raw is the program's own layout: the line ends of its messages and
// of a usage's or a detail's lines, the port list's tabs, the progress line's return and erasure.

// A wrong command line: the error, then where the usage is; the whole usage would bury the line
// that matters.
int mauvaiseCommande(const Console& console, const QString& erreur) {
    ecrireFlux(console.erreurs, QStringLiteral("brivaune : ") + echapperControles(erreur) +
                                    QLatin1Char('\n') + ligneAide());
    return 2;
}

int echec(const Console& console, const Erreur& erreur) {
    QString texte =
        QStringLiteral("brivaune : ") + echapperControles(erreur.message()) + QLatin1Char('\n');
    if (!erreur.detail().isEmpty())
        texte += echapperControles(erreur.detail(), MiseEnPage::Gardee) + QLatin1Char('\n');
    ecrireFlux(console.erreurs, texte);
    return 1;
}

// Where the run writes: nothing in test mode.
struct Destination {
    std::optional<registres::AdressesPort> adresses;
};

// LPT2, where the window sends after "Non" at start-up: the default of --executer and --entrees.
Destination destinationParDefaut() {
    registres::AdressesPort lpt2;
    registres::adressesDuChoix(2, lpt2);
    return {lpt2};
}

enum class Lecture { Lu, Inconnu };

// The usage error of a --port that names no port; `avecTest` when test mode is one of the choices.
QString portInconnu(const QString& texte, bool avecTest) {
    return QStringLiteral("Port inconnu : « %1 ». Les ports sont %2lpt1, lpt2, lpt3, parportN ou "
                          "une adresse de base en hexadécimal (0xD010).")
        .arg(echapperControles(texte), avecTest ? QStringLiteral("test, ") : QString());
}

// Reads --port: test, lpt1..lpt3, parportN or a hexadecimal base, in any case. Throws Erreur
// for a kernel port that is not there.
Lecture lirePort(const QString& texte, const Console& console, Destination& destination) {
    const QString nom = texte.toLower();
    if (nom == QLatin1String("test")) {
        destination.adresses.reset();
        return Lecture::Lu;
    }
    static const QRegularExpression lpt(QStringLiteral("^lpt([1-3])$"));
    static const QRegularExpression parport(QStringLiteral("^parport([0-9]{1,9})$"));
    static const QRegularExpression adresse(QStringLiteral("^0x([0-9a-f]{1,4})$"));
    if (const QRegularExpressionMatch m = lpt.match(nom); m.hasMatch()) {
        registres::AdressesPort adresses;
        registres::adressesDuChoix(m.captured(1).toInt(), adresses);
        destination.adresses = adresses;
        return Lecture::Lu;
    }
    if (const QRegularExpressionMatch m = parport.match(nom); m.hasMatch()) {
        const int numero = m.captured(1).toInt();
        for (const PortNoyau& port : lirePortsNoyau(console.racineParports))
            if (port.numero == numero) {
                destination.adresses = registres::adressesDeBase(port.base);
                return Lecture::Lu;
            }
        throw Erreur(
            QStringLiteral("Le noyau n'a pas de port « %1 ».").arg(echapperControles(texte)),
            QStringLiteral("Les ports du noyau sont dans %1 ; brivaune --ports les "
                           "énumère. Les modules parport_pc et ppdev sont-ils chargés ?")
                .arg(console.racineParports));
    }
    if (const QRegularExpressionMatch m = adresse.match(nom); m.hasMatch()) {
        const uint base = m.captured(1).toUInt(nullptr, 16);
        // The control register lies inside the 16-bit I/O space.
        if (base == 0 || base > 0xFFFFu - registres::DecalageControle)
            return Lecture::Inconnu;
        destination.adresses = registres::adressesDeBase(quint16(base));
        return Lecture::Lu;
    }
    return Lecture::Inconnu;
}

// One line on the terminal, rewritten in place: the step, its pattern and the countdown.
class LigneEtat {
public:
    LigneEtat(const Console& console, qsizetype lignes, qint64 repetitions)
        : console_(console)
        , lignes_(lignes)
        , repetitions_(repetitions) {}
    ~LigneEtat() { finir(); }

    void etape(qint64 rang, QByteArrayView motif) {
        if (!console_.terminal)
            return;
        // What stays the same during the hold is put in the locale's encoding once here; a redraw
        // then adds its count alone, ten times a second for the whole run.
        QString texte = QStringLiteral("\rÉtape %1/%2").arg(rang % lignes_ + 1).arg(lignes_);
        if (repetitions_ != 1) {
            texte += QStringLiteral(", répétition %1").arg(rang / lignes_ + 1);
            if (repetitions_ > 1)
                texte += QStringLiteral("/%1").arg(repetitions_);
        }
        // The file's bytes as the window reads them, none driving the terminal.
        texte += QStringLiteral(" : %1  ").arg(echapperControles(depuisAnsi(motif)));
        debutLigne_ = texte.toLocal8Bit();
    }

    // `aSonHeure`: a redraw on the period's own schedule from the step's instant, which comes at
    // most once a period by itself; the limit is for the others, a hold's start, which holds of 0
    // bring at any pace.
    void compte(SourceTic& tic, qint64 resteMs, bool aSonHeure = false) {
        if (!console_.terminal)
            return;
        const quint32 maintenant = tic.maintenant();
        if (trace_ && !aSonHeure && quint32(maintenant - dernier_) < RafraichissementMs)
            return;
        // A terminal that takes nothing now (paused by Ctrl+S, a stalled link) must not hold the
        // run: this redraw is skipped and a later one shows where the run is.
        if (!pret())
            return;
        trace_ = true;
        if (!aSonHeure)
            dernier_ = maintenant;
        char compte[24];
        const char* const fin = std::to_chars(compte, compte + sizeof compte, resteMs).ptr;
        ligne_.truncate(0);
        ligne_.append(debutLigne_).append(compte, fin - compte);
        // Erases what a longer line before left.
        ligne_.append(" ms\x1b[K");
        // What was to come before the line goes out with it, in one write as the line alone.
        if (!avant_.isEmpty())
            ligne_.prepend(std::exchange(avant_, QString()).toLocal8Bit());
        ecrireFlux(console_.erreurs, QByteArrayView(ligne_));
    }

    // Lines said once before the progress line; like it, they wait for a terminal that takes
    // them, so that a paused one holds neither the run nor its end.
    void avant(const QString& lignes) {
        if (console_.terminal)
            avant_ = lignes;
    }

    // After the last step, in place of its countdown: the run is over, and what it played.
    void terminer() {
        if (!console_.terminal)
            return;
        // A terminal that takes nothing now gets the line end alone, as after a stop.
        if (!pret()) {
            finir();
            return;
        }
        QString texte = QStringLiteral("\rSéquence terminée : %1 %2")
                            .arg(nombreEnFrancais(lignes_),
                                 lignes_ > 1 ? QStringLiteral("étapes") : QStringLiteral("étape"));
        if (repetitions_ > 1)
            texte += QStringLiteral(", jouée %1 fois").arg(nombreEnFrancais(repetitions_));
        ecrire(texte + QStringLiteral(".\x1b[K\n"));
        trace_ = false;
    }

    // Leaves the terminal at the start of a new line, with what was to come before the line
    // when the run ends before it was drawn (a first step that fails, a stop).
    void finir() {
        if (trace_)
            ecrireFlux(console_.erreurs, QStringLiteral("\n"));
        else if (!avant_.isEmpty() && pret())
            ecrireFlux(console_.erreurs, avant_);
        trace_ = false;
        avant_.clear();
    }

private:
    void ecrire(const QString& texte) {
        ecrireFlux(console_.erreurs, std::exchange(avant_, QString()) + texte);
    }

    // Whether the terminal takes a line now.
    bool pret() const {
        pollfd terminal{::fileno(console_.erreurs), POLLOUT, 0};
        return ::poll(&terminal, 1, 0) == 1 && (terminal.revents & POLLOUT) != 0;
    }

    const Console& console_;
    qsizetype lignes_;
    qint64 repetitions_;
    // The progress line up to its count, in the locale's encoding.
    QByteArray debutLigne_;
    // Kept from one redraw to the next, with its room.
    QByteArray ligne_;
    QString avant_;
    bool trace_ = false;
    quint32 dernier_ = 0;
};

int executer(const QCommandLineParser& analyseur, const Options& options, Console& console) {
    if (analyseur.isSet(options.ports))
        return mauvaiseCommande(console, QStringLiteral("--executer et --ports s'excluent."));
    if (!analyseur.positionalArguments().isEmpty())
        return mauvaiseCommande(
            console,
            QStringLiteral("--executer prend le fichier à exécuter ; aucun autre fichier n'est "
                           "ouvert."));
    if (analyseur.isSet(options.repetitions) && analyseur.isSet(options.boucle))
        return mauvaiseCommande(console, QStringLiteral("--repetitions et --boucle s'excluent."));
    qint64 repetitions = 1;
    if (analyseur.isSet(options.boucle))
        repetitions = 0;
    if (analyseur.isSet(options.repetitions)) {
        const QString texte = analyseur.value(options.repetitions);
        static const QRegularExpression chiffres(QStringLiteral("^[0-9]+$"));
        bool lu = false;
        repetitions = chiffres.match(texte).hasMatch() ? texte.toLongLong(&lu) : 0;
        if (!lu || repetitions < 1)
            return mauvaiseCommande(
                console,
                QStringLiteral("--repetitions demande un nombre entier de 1 à %1, pas « %2 ».")
                    .arg(std::numeric_limits<qint64>::max())
                    .arg(echapperControles(texte)));
    }

    Destination destination = destinationParDefaut();
    const QString chemin = analyseur.value(options.executer);
    try {
        if (analyseur.isSet(options.port) &&
            lirePort(analyseur.value(options.port), console, destination) == Lecture::Inconnu)
            return mauvaiseCommande(console, portInconnu(analyseur.value(options.port), true));
        // A file under another program's lease is waited for a few seconds at most.
        const fichier::Lignes lignes =
            fichier::lireFichier(chemin, fichier::LignesMaximales, nullptr, &console.tic);
        if (lignes.isEmpty())
            throw Erreur(QStringLiteral("Le fichier %1 ne contient aucune étape.")
                             .arg(echapperControles(chemin)));

        ArretSurSignal arret;
        LigneEtat etat(console, lignes.size(), repetitions);
        // The run on a thread of its own, as in the window; this one draws the progress line
        // and hears the signals.
        FilDeroulement fil(console.tic);
        TempsReelDuFil tempsReel(console.tic);
        fil.setPriorite(&tempsReel);
        FilDeroulement::Plan plan;
        plan.lignes = lignes;
        plan.repetitions = repetitions;
        // On a tick that a clock drives, this thread redraws the progress line on a timer of its
        // own, phased on the step's instant: the run's thread then wakes for its steps alone, and
        // nothing wakes to redraw without a terminal. A tick that moves only through the run's
        // sleeps (a test's) has them ask for each redraw.
        const bool minuterie =
            console.terminal && console.tic.enTempsReel(RafraichissementMs).has_value();
        plan.periode = console.terminal && !minuterie ? RafraichissementMs : 0;
        // Set while the port is written: a failure then is the port's, not the line's.
        std::atomic<bool> auPort = false;
        if (destination.adresses)
            plan.envoi = [&port = console.port, adresses = *destination.adresses,
                          &auPort](const Motif& motif, const std::function<void()>& aLInstant) {
                auPort = true;
                ecrireMotif(port, adresses, motif, aLInstant);
                auPort = false;
            };
        plan.arretExterne = [&arret] {
            return arret.signal() != 0;
        };
        qint64 duree = 0;
        Chronometre chrono(0);
        // Each connection through the loop, which lives on this thread: queued from the run's.
        QEventLoop boucle;
        bool prioriteDite = false;
        QObject::connect(&fil, &FilDeroulement::etape, &boucle,
                         [&](qint64 rang, qint64 index, const Motif&, bool ecrit) {
                             // Once, on a terminal only: scripts see nothing new.
                             if (!prioriteDite && console.terminal) {
                                 prioriteDite = true;
                                 const std::optional<PrioriteTempsReel::Octroi> octroi =
                                     tempsReel.octroi();
                                 if (octroi && octroi->voie == PrioriteTempsReel::Voie::Aucune)
                                     etat.avant(echapperControles(
                                         PrioriteTempsReel::texteSansTempsReel(*octroi).lignes(),
                                         MiseEnPage::Gardee));
                             }
                             // The line's own characters, which the pattern does not keep
                             // when they are neither 0 nor 1.
                             if (ecrit)
                                 etat.etape(rang, ligne::motif(lignes.at(index)));
                         });
        QObject::connect(&fil, &FilDeroulement::maintien, &boucle, [&](quint32 debut, qint64 d) {
            duree = d;
            chrono = Chronometre(debut);
        });
        QTimer rafraichissement;
        rafraichissement.setSingleShot(true);
        rafraichissement.setTimerType(Qt::PreciseTimer);
        // Redraws the countdown, then waits for the next multiple of the period from the step's
        // instant that falls inside the hold.
        const auto redessiner = [&](bool aSonHeure) {
            const quint64 ecoule = chrono.ecoule(console.tic.maintenant());
            etat.compte(console.tic, duree - qint64(ecoule), aSonHeure);
            if (!minuterie)
                return;
            if (const std::optional<quint64> avant =
                    deroulement::avantProchainAffichage(ecoule, duree, RafraichissementMs))
                rafraichissement.start(int(console.tic.enTempsReel(quint32(*avant)).value_or(0)));
        };
        QObject::connect(&rafraichissement, &QTimer::timeout, &boucle, [&] {
            // At the hold's end the next step is written before anything is redrawn.
            if (qint64(chrono.ecoule(console.tic.maintenant())) < duree)
                redessiner(true);
        });
        QObject::connect(&fil, &FilDeroulement::rafraichir, &boucle, [&] { redessiner(false); });
        QObject::connect(&fil, &FilDeroulement::fin, &boucle, &QEventLoop::quit);
        arret.siArret([&] {
            fil.arreter();
            boucle.quit();
        });
        fil.demarrer(std::move(plan));
        boucle.exec();
        fil.arreter();
        // The progress line ends with the run, a failure's message below it.
        if (const std::exception_ptr echec = fil.echec()) {
            try {
                std::rethrow_exception(echec);
            } catch (const ReservationInterrompue&) {
                // The signal cut a claim short: nothing of that step went out, as when it stops
                // the run between two steps.
                if (arret.signal() == 0)
                    throw;
            } catch (const Erreur& erreur) {
                // A line of the file at fault: which one, before the message the window gives.
                if (!auPort)
                    throw Erreur(QStringLiteral("%1, ligne %2 : %3")
                                     .arg(echapperControles(chemin),
                                          QString::number(fil.dernierRang() % lignes.size() + 1),
                                          erreur.message()),
                                 erreur.detail());
                throw;
            }
        }
        // The outputs keep the last pattern, as after the window's stop button.
        if (arret.signal() != 0)
            return 128 + arret.signal();
        etat.terminer();
        return 0;
    } catch (const Erreur& erreur) {
        return echec(console, erreur);
    }
}

// Writes `texte` on standard output; when it does not go out, says so on standard error and gives
// the status 1: what never reached its reader (a full disk, a closed pipe) is no success.
std::optional<int> sortir(const Console& console, const QString& texte, const QString& quoi) {
    const std::optional<QString> raison = ecrireFlux(console.sortie, texte);
    if (!raison)
        return std::nullopt;
    ecrireFlux(console.erreurs,
               QStringLiteral("brivaune : Impossible d'écrire %1 : %2.\n").arg(quoi, *raison));
    return 1;
}

// The usage error of --port given to a command that writes or reads no port.
QString portHorsCommande() {
    return QStringLiteral("--port ne va qu'avec --executer ou --entrees.");
}

// A command that plays no sequence takes neither --repetitions nor --boucle, nor a file: the
// status of the usage error, or nothing when the command line holds none of them.
std::optional<int> refuserSansSequence(const QCommandLineParser& analyseur, const Options& options,
                                       const Console& console, const QString& commande) {
    for (const QCommandLineOption* option : {&options.repetitions, &options.boucle})
        if (analyseur.isSet(*option))
            return mauvaiseCommande(
                console,
                QStringLiteral("--%1 ne va qu'avec --executer.").arg(option->names().constFirst()));
    if (!analyseur.positionalArguments().isEmpty())
        return mauvaiseCommande(console, commande + QStringLiteral(" n'ouvre aucun fichier."));
    return std::nullopt;
}

int listerPorts(const QCommandLineParser& analyseur, const Options& options,
                const Console& console) {
    if (analyseur.isSet(options.port))
        return mauvaiseCommande(console, portHorsCommande());
    if (const std::optional<int> statut =
            refuserSansSequence(analyseur, options, console, QStringLiteral("--ports")))
        return *statut;
    // One port a line, tab-separated: the name that --port takes, the base, the device, access.
    QString texte;
    for (const PortPilotable& port : inventairePorts(console.racineParports, console.racineDev))
        texte += QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(echapperControles(port.nom), hex(port.base),
                          port.peripherique.isEmpty() ? QStringLiteral("-")
                                                      : echapperControles(port.peripherique),
                          port.refus.isEmpty()
                              ? QStringLiteral("oui")
                              : QStringLiteral("non : ") + echapperControles(port.refus));
    if (const std::optional<int> statut =
            sortir(console, texte, QStringLiteral("la liste des ports")))
        return *statut;
    // What stands in the way, after the list and apart from it. A device's product name comes
    // from the device itself.
    ecrireFlux(console.erreurs,
               echapperControles(
                   texteConstats(diagnostiquerPorts(console.racineSysteme), messagesEnAnglais()),
                   MiseEnPage::Gardee));
    return 0;
}

// The five status inputs by their register bit; the port's hardware inverts Busy's.
struct Entree {
    int broche;
    const char* nom;
    quint8 bit;
    bool inversee;
};
constexpr Entree Entrees[] = {{11, "Busy", 0x80, true},
                              {10, "Ack", 0x40, false},
                              {12, "Paper-End", 0x20, false},
                              {13, "Select", 0x10, false},
                              {15, "Error", 0x08, false}};
constexpr quint8 BitsEntrees = 0xF8;

// The level on the connector's pin: 1 high, 0 low.
int niveau(const Entree& entree, quint8 etat) {
    return ((etat & entree.bit) != 0) != entree.inversee ? 1 : 0;
}

// Polls until a stop, at most once a millisecond: a sleep to the next millisecond of the schedule
// between two reads, or from now when a read came late.
void attendreMilliseconde(timespec& prochaine) {
    prochaine.tv_nsec += 1'000'000;
    if (prochaine.tv_nsec >= 1'000'000'000) {
        ++prochaine.tv_sec;
        prochaine.tv_nsec -= 1'000'000'000;
    }
    timespec maintenant{};
    clock_gettime(CLOCK_MONOTONIC, &maintenant);
    if (maintenant.tv_sec > prochaine.tv_sec ||
        (maintenant.tv_sec == prochaine.tv_sec && maintenant.tv_nsec > prochaine.tv_nsec))
        prochaine = maintenant;
    // A signal cuts the sleep short; the caller looks at the stop at once.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &prochaine, nullptr);
}

// A refusal of the port at `base`, explained as the window explains it where the kernel has no
// port there (the modules, a card without a driver, a USB cable that is no port), in place of each
// route's answer; a port gone under the reader keeps what it says of that first.
Erreur refusExplique(const RefusPort& refus, const Console& console, quint16 base) {
    const QString explication = explicationDuRefus(console.racineSysteme, base);
    if (explication.isEmpty())
        return refus;
    if (dynamic_cast<const RefusSansDetour*>(&refus))
        return RefusSansDetour(refus.detail() + QLatin1Char('\n') + explication);
    return RefusPort(explication);
}

int lireEntrees(const QCommandLineParser& analyseur, const Options& options, Console& console) {
    if (const std::optional<int> statut =
            refuserSansSequence(analyseur, options, console, QStringLiteral("--entrees")))
        return *statut;
    Destination destination = destinationParDefaut();
    std::unique_ptr<LecteurEtat> reel;
    LecteurEtat* lecteur = console.etat;
    // The port that the reader was given.
    std::optional<quint16> lue;
    try {
        if (analyseur.isSet(options.port)) {
            if (lirePort(analyseur.value(options.port), console, destination) == Lecture::Inconnu)
                return mauvaiseCommande(console, portInconnu(analyseur.value(options.port), false));
            if (!destination.adresses)
                return mauvaiseCommande(
                    console, QStringLiteral("--entrees lit un port : --port test n'en a pas."));
        }
        if (!lecteur) {
            reel = std::make_unique<LecteurEtatLinux>();
            lecteur = reel.get();
        }
        const quint16 base = destination.adresses->donnees;
        lue = base;
        lecteur->preparer(base);

        if (!analyseur.isSet(options.surveiller)) {
            const quint8 etat = lecteur->lire(base);
            QString texte;
            for (const Entree& entree : Entrees)
                texte += QStringLiteral("%1\t%2\t%3\n")
                             .arg(entree.broche)
                             .arg(QLatin1String(entree.nom))
                             .arg(niveau(entree, etat));
            return sortir(console, texte, QStringLiteral("les entrées")).value_or(0);
        }

        const ArretSurSignal arret;
        const quint32 debut = console.tic.maintenant();
        timespec prochaine{};
        clock_gettime(CLOCK_MONOTONIC, &prochaine);
        int precedent = -1;
        for (;;) {
            const quint8 etat = lecteur->lire(base) & BitsEntrees;
            if (etat != precedent) {
                precedent = etat;
                QString ligne = QString::number(quint32(console.tic.maintenant() - debut));
                for (const Entree& entree : Entrees)
                    ligne += QStringLiteral("\t%1=%2")
                                 .arg(QLatin1String(entree.nom))
                                 .arg(niveau(entree, etat));
                if (const std::optional<int> statut =
                        sortir(console, ligne + QLatin1Char('\n'), QStringLiteral("les entrées")))
                    return *statut;
            }
            if (arret.signal() != 0)
                return 128 + arret.signal();
            attendreMilliseconde(prochaine);
        }
    } catch (const RefusPort& refus) {
        if (!lue)
            return echec(console, refus);
        return echec(console, refusExplique(refus, console, *lue));
    } catch (const Erreur& erreur) {
        return echec(console, erreur);
    }
}

} // namespace

bool Options::demandees(const QCommandLineParser& analyseur) const {
    for (const QCommandLineOption& option : toutes())
        if (analyseur.isSet(option))
            return true;
    return false;
}

QString ligneAide() {
    return QStringLiteral("Essayez « brivaune --help ».\n");
}

QString exemples() {
    return QStringLiteral("Exemples :\n"
                          "  brivaune --executer feux.dat --port parport0 --boucle\n"
                          "  brivaune --executer essai.dat --port 0xD010 --repetitions 3\n"
                          "  brivaune --ports\n"
                          "  brivaune --entrees --port parport0 --surveiller");
}

int commander(const QCommandLineParser& analyseur, const Options& options, Console& console) {
    if (analyseur.isSet(options.entrees)) {
        if (analyseur.isSet(options.executer) || analyseur.isSet(options.ports))
            return mauvaiseCommande(console,
                                    QStringLiteral("--entrees, --executer et --ports s'excluent."));
        return lireEntrees(analyseur, options, console);
    }
    if (analyseur.isSet(options.surveiller))
        return mauvaiseCommande(console, QStringLiteral("--surveiller ne va qu'avec --entrees."));
    if (analyseur.isSet(options.executer))
        return executer(analyseur, options, console);
    if (analyseur.isSet(options.ports))
        return listerPorts(analyseur, options, console);
    if (analyseur.isSet(options.port))
        return mauvaiseCommande(console, portHorsCommande());
    return mauvaiseCommande(
        console, QStringLiteral("--repetitions et --boucle ne vont qu'avec --executer."));
}

} // namespace sansfenetre
