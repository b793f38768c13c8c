// SPDX-License-Identifier: GPL-3.0-or-later
#include "arbre_ports.h"
#include "droits_port.h"
#include "ecriture_motif.h"
#include "ecrivain_brut.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_linux.h"
#include "ecrivain_ppdev.h"
#include "erreur.h"
#include "lecteur_etat.h"
#include "ports_noyau.h"
#include "principal_test.h"
#include "raison_systeme.h"

#include <QFile>
#include <QtTest>

#include <thread>

#include <cap-ng.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

// No test here opens a real device or writes to an I/O port: the ppdev writer is pointed at a
// small tree where the devices are regular files, and the raw route is only ever asked for a
// permission, in a child process that has none.

namespace {

const QString Refus = QStringLiteral("Instruction privilégiée");
constexpr uid_t Personne = 65534;

// Raw route that asks the real permission but never writes; counts the writes asked of it.
class BrutSansSortie final : public EcrivainPort {
public:
    explicit BrutSansSortie(int& ecritures)
        : ecritures_(ecritures) {}
    void preparer(quint16 adresse) override { vrai_.preparer(adresse); }
    void ecrire(quint16 adresse, quint8) override {
        preparer(adresse);
        ++ecritures_;
    }

private:
    EcrivainBrut vrai_;
    int& ecritures_;
};

// A reader's route that counts its reads and refuses when told, saying which route it is.
class LecteurEssai final : public LecteurEtat {
public:
    explicit LecteurEssai(QString nom)
        : nom_(std::move(nom)) {}
    void preparer(quint16 base) override {
        ++essais;
        if (refuser)
            throw Erreur(Refus, QStringLiteral("%1 refusé en 0x%2").arg(nom_).arg(base, 0, 16));
    }
    quint8 lire(quint16 base) override {
        preparer(base);
        ++lectures;
        return 0x78;
    }
    bool refuser = false;
    int essais = 0;
    int lectures = 0;

private:
    QString nom_;
};

// The process's inheritable, permitted and effective sets as the kernel states them, read
// without the library the program uses.
QByteArray capacites() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return "<illisibles>";
    QByteArray ensembles;
    for (const QByteArray& ligne : statut.readAll().split('\n'))
        if (ligne.startsWith("CapInh:") || ligne.startsWith("CapPrm:") ||
            ligne.startsWith("CapEff:"))
            ensembles += ligne.simplified() + '\n';
    return ensembles;
}

bool sansCapacite() {
    return capacites() ==
           "CapInh: 0000000000000000\nCapPrm: 0000000000000000\nCapEff: 0000000000000000\n";
}

// Becomes nobody, with no supplementary group and CAP_SYS_RAWIO in the sets asked for only
// (capng_type_t flags, 0 for none).
QByteArray devenirPersonne(int ensemblesRawio) {
    if (ensemblesRawio != 0 && ::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0)
        return "prctl(PR_SET_KEEPCAPS) refusé";
    if (::setgroups(0, nullptr) != 0 || ::setgid(Personne) != 0 || ::setuid(Personne) != 0)
        return "impossible de devenir nobody : " + QByteArray(std::strerror(errno));
    capng_clear(CAPNG_SELECT_CAPS);
    if (ensemblesRawio != 0)
        capng_update(CAPNG_ADD, capng_type_t(ensemblesRawio), CAP_SYS_RAWIO);
    if (capng_apply(CAPNG_SELECT_CAPS) != 0)
        return "capset refusé : " + QByteArray(std::strerror(errno));
    if (::getuid() != Personne || ::geteuid() != Personne || ::getegid() != Personne)
        return "identité non changée";
    if (ensemblesRawio == 0 && !sansCapacite())
        return "des capacités restent";
    return {};
}

// Whether the process could take the I/O permission for the address now; gives it back at once.
// 0 when it could, else the errno of the refusal.
int essaiIoperm(quint16 adresse) {
#if defined(__x86_64__) || defined(__i386__)
    if (::ioperm(adresse, 1, 1) != 0)
        return errno;
    ::ioperm(adresse, 1, 0);
    return 0;
#else
    Q_UNUSED(adresse);
    return ENOSYS;
#endif
}

struct Issue {
    int statut = 0;
    QByteArray texte; // empty when every check of the child passed
};

// Runs `corps` in a child process; the child sends back its failure text through a pipe.
Issue dansUnEnfant(const std::function<QByteArray()>& corps) {
    int tube[2];
    if (::pipe(tube) != 0)
        return {-1, "pipe"};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {-1, "fork"};
    if (pid == 0) {
        ::close(tube[0]);
        QByteArray texte;
        try {
            texte = corps();
        } catch (...) {
            texte = "exception inattendue";
        }
        const char* p = texte.constData();
        for (qsizetype reste = texte.size(); reste > 0;) {
            const ssize_t n = ::write(tube[1], p, size_t(reste));
            if (n <= 0)
                break;
            p += n;
            reste -= n;
        }
        ::_exit(0);
    }
    ::close(tube[1]);
    Issue issue;
    char tampon[512];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        issue.texte.append(tampon, n);
    ::close(tube[0]);
    ::waitpid(pid, &issue.statut, 0);
    return issue;
}

#define VERIFIER_ENFANT(issue)                                                                     \
    do {                                                                                           \
        QVERIFY2(WIFEXITED((issue).statut) && WEXITSTATUS((issue).statut) == 0,                    \
                 "l'enfant n'a pas fini normalement");                                             \
        QVERIFY2((issue).texte.isEmpty(), (issue).texte.constData());                              \
    } while (false)

// EcrivainLinux on a recorder for each of its routes, which the test still reaches: p for ppdev,
// b for raw output.
struct RoutesEnregistrees {
    EcrivainEnregistreur& p;
    EcrivainEnregistreur& b;
    EcrivainLinux ecrivain;

    RoutesEnregistrees()
        : RoutesEnregistrees(std::make_unique<EcrivainEnregistreur>(),
                             std::make_unique<EcrivainEnregistreur>()) {}

private:
    RoutesEnregistrees(std::unique_ptr<EcrivainEnregistreur> ppdev,
                       std::unique_ptr<EcrivainEnregistreur> brut)
        : p(*ppdev)
        , b(*brut)
        , ecrivain(std::move(ppdev), std::move(brut)) {}
};

// Both registers of a port prepared, then the pair written in order; throws as the writer does.
void ecrirePaire(EcrivainPort& ecrivain, const QList<EcrivainEnregistreur::Ecriture>& paire) {
    for (const auto& e : paire)
        ecrivain.preparer(e.adresse);
    for (const auto& e : paire)
        ecrivain.ecrire(e.adresse, e.octet);
}

} // namespace

class TestPort : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void cibleDe_data();
    void cibleDe();
    void peripheriqueDe_data();
    void peripheriqueDe();
    void lirePortsNoyau_data();
    void lirePortsNoyau();
    void portsSupplementaires();
    void ecritureSurUneCarte();
    void carteSansAccesDirect_data();
    void carteSansAccesDirect();
    void reclamationAuPremierUsageSeulement();
    void ecritureVersLeBonRegistre_data();
    void ecritureVersLeBonRegistre();
    void refusPpdev_data();
    void refusPpdev();
    void reclamationRefuseeReessayee();
    void portTenuAilleurs_data();
    void portTenuAilleurs();
    void occupantNomme_data();
    void occupantNomme();
    void autreSignalPendantLaReservation();
    void portTenuJamaisEnAccesDirect();
    void attenteSansMinuterie();
    void liberationPuisReprise();
    void portDisparuSousUnMotif_data();
    void portDisparuSousUnMotif();
    void portDisparu_data();
    void portDisparu();
    void ecritureRefuseeParLeNoyau();
    void ioctlSurUnFichierOrdinaire();
    void choixDeRoute_data();
    void choixDeRoute();
    void routeGardeeParPort();
    void routesDuLecteur_data();
    void routesDuLecteur();
    void refusSansDroits();
    void refusAccesDirect_data();
    void refusAccesDirect();
    void droitsAuDemarrage_data();
    void droitsAuDemarrage();
};

void TestPort::cibleDe_data() {
    QTest::addColumn<int>("adresse");
    QTest::addColumn<bool>("trouvee");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("donnees");

    QTest::newRow("LPT1 données") << 0x3BC << true << 0x3BC << true;
    QTest::newRow("LPT1 commande") << 0x3BE << true << 0x3BC << false;
    QTest::newRow("LPT2 données") << 0x378 << true << 0x378 << true;
    QTest::newRow("LPT2 commande") << 0x37A << true << 0x378 << false;
    QTest::newRow("LPT3 données") << 0x278 << true << 0x278 << true;
    QTest::newRow("LPT3 commande") << 0x27A << true << 0x278 << false;
    QTest::newRow("état LPT2") << 0x379 << false << 0 << false;
    QTest::newRow("base + 3") << 0x37B << false << 0 << false;
    QTest::newRow("base + 4") << 0x37C << false << 0 << false;
    QTest::newRow("base - 1") << 0x377 << false << 0 << false;
    QTest::newRow("état LPT1") << 0x3BD << false << 0 << false;
    QTest::newRow("LPT1 + 3") << 0x3BF << false << 0 << false;
    QTest::newRow("LPT3 + 1") << 0x279 << false << 0 << false;
    QTest::newRow("ECP de LPT2") << 0x77A << false << 0 << false;
    QTest::newRow("zéro") << 0 << false << 0 << false;
}

void TestPort::cibleDe() {
    QFETCH(int, adresse);
    QFETCH(bool, trouvee);
    QFETCH(int, base);
    QFETCH(bool, donnees);

    const auto cible = EcrivainPpdev::cibleDe(quint16(adresse));
    QCOMPARE(cible.has_value(), trouvee);
    if (trouvee) {
        QCOMPARE(int(cible->base), base);
        QCOMPARE(cible->registre,
                 donnees ? EcrivainPpdev::Registre::Donnees : EcrivainPpdev::Registre::Controle);
    }
}

void TestPort::peripheriqueDe_data() {
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("numero"); // -1: no device

    QTest::newRow("LPT2 est parport1") << 0x378 << 1;
    QTest::newRow("LPT3 est parport0") << 0x278 << 0;
    QTest::newRow("LPT1 absent") << 0x3BC << -1;
    // A high base (ECP registers) is not a base.
    QTest::newRow("base haute de LPT2") << 0x778 << -1;
}

void TestPort::peripheriqueDe() {
    QFETCH(int, base);
    QFETCH(int, numero);

    Arbre arbre;
    arbre.deuxPorts();
    const EcrivainPpdev ecrivain(arbre.parports(), arbre.dev());
    QCOMPARE(ecrivain.peripheriqueDe(quint16(base)),
             numero < 0 ? QString() : arbre.peripherique(numero));
}

void TestPort::lirePortsNoyau_data() {
    QTest::addColumn<QStringList>("entrees"); // "name=content of base-addr", "name" without it
    QTest::addColumn<QString>("attendu");     // "N:base" in hex, in order

    QTest::newRow("vide") << QStringList{} << "";
    QTest::newRow("deux ports") << QStringList{"parport0=632\t1656\n", "parport1=888\t1912\n"}
                                << "0:278 1:378";
    // The directory's order puts parport10 before parport2.
    QTest::newRow("ordre des numéros")
        << QStringList{"parport10=59392\t0\n", "parport2=53264\t53272\n", "parport1=888\t0\n"}
        << "1:378 2:d010 10:e800";
    QTest::newRow("autres dossiers")
        << QStringList{"default", "parportx=888", "parport3=888"} << "3:378";
    QTest::newRow("sans base-addr") << QStringList{"parport0", "parport1=888"} << "1:378";
    QTest::newRow("base illisible") << QStringList{"parport0=abc\t0\n", "parport1=-5\t0\n"} << "";
    // A memory-mapped port, or one whose control register would leave the I/O space.
    QTest::newRow("hors de l'espace d'E/S")
        << QStringList{"parport0=4276158464\t0\n", "parport1=65534\t0\n", "parport2=0\t0\n",
                       "parport3=65533\t0\n"}
        << "3:fffd";
}

void TestPort::lirePortsNoyau() {
    QFETCH(QStringList, entrees);
    QFETCH(QString, attendu);

    Arbre arbre;
    for (const QString& entree : entrees) {
        const QString nom = entree.section(u'=', 0, 0);
        const QString dossier = arbre.parports() + u'/' + nom;
        QVERIFY(QDir().mkpath(dossier));
        if (entree.contains(u'=')) {
            QFile fichier(dossier + QStringLiteral("/base-addr"));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(entree.section(u'=', 1).toLatin1());
        }
    }
    QStringList lus;
    for (const PortNoyau& port : ::lirePortsNoyau(arbre.parports()))
        lus.append(QStringLiteral("%1:%2").arg(port.numero).arg(port.base, 0, 16));
    QCOMPARE(lus.join(u' '), attendu);
}

void TestPort::portsSupplementaires() {
    Arbre arbre;
    arbre.port(0, 0x378);
    arbre.port(1, 0xD010);
    arbre.port(2, 0x278);
    arbre.port(3, 0x3BC);
    arbre.port(4, 0xCCD8);
    const EcrivainPpdev ecrivain(arbre.parports(), arbre.dev());
    QCOMPARE(ecrivain.portsSupplementaires(), QList<PortNoyau>({{1, 0xD010}, {4, 0xCCD8}}));
    QCOMPARE(ecrivain.portsSupplementaires().constFirst().nom(), QStringLiteral("parport1"));

    // Read afresh: a port that went away is gone, one that came is there.
    arbre.retirer(1);
    arbre.port(5, 0xE800);
    QCOMPARE(ecrivain.portsSupplementaires(), QList<PortNoyau>({{4, 0xCCD8}, {5, 0xE800}}));

    // The program's writer offers its device route's ports.
    EcrivainLinux linux(std::make_unique<EcrivainPpdev>(arbre.parports(), arbre.dev()),
                        std::make_unique<EcrivainEnregistreur>());
    QCOMPARE(linux.portsSupplementaires(), QList<PortNoyau>({{4, 0xCCD8}, {5, 0xE800}}));
}

void TestPort::ecritureSurUneCarte() {
    Arbre arbre;
    arbre.deuxPorts();
    arbre.port(2, 0xD010);
    arbre.creerPeripherique(2);
    Journal journal;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));

    ecrivain.preparer(0xD010);
    ecrivain.preparer(0xD012);
    ecrivain.ecrire(0xD010, 0xFF);
    ecrivain.ecrire(0xD012, 0x04);
    const QString carte = arbre.peripherique(2);
    QCOMPARE(journal.appels, QStringList({reclamation(carte), "PPWDATA " + carte + " 0xff",
                                          "PPWCONTROL " + carte + " 0x04"}));

    // Once claimed, the card's registers no longer depend on the kernel's table.
    QVERIFY(QDir(arbre.parports() + QStringLiteral("/parport2")).removeRecursively());
    ecrivain.ecrire(0xD012, 0x0B);
    QCOMPARE(journal.appels.constLast(), "PPWCONTROL " + carte + " 0x0b");
    QVERIFY_THROWS_EXCEPTION(Erreur, ecrivain.preparer(0xD011));
    QCOMPARE(journal.appels.size(), 4);
}

void TestPort::carteSansAccesDirect_data() {
    QTest::addColumn<bool>("ppdevRefuse");
    QTest::newRow("ppdev accepte") << false;
    QTest::newRow("ppdev refuse") << true;
}

void TestPort::carteSansAccesDirect() {
    QFETCH(bool, ppdevRefuse);

    RoutesEnregistrees routes;
    auto& [p, b, ecrivain] = routes;
    p.refuser = ppdevRefuse;

    const QList<EcrivainEnregistreur::Ecriture> paire{{0xD010, 0xFF}, {0xD012, 0x04}};
    try {
        ecrirePaire(ecrivain, paire);
        QVERIFY2(!ppdevRefuse, "l'accès devait être refusé");
    } catch (const Erreur& e) {
        QVERIFY2(ppdevRefuse, qPrintable(e.detail()));
        QCOMPARE(e.message(), Refus);
        const QStringList lignes = e.detail().split(QLatin1Char('\n'));
        QCOMPARE(lignes.size(), 2);
        QVERIFY2(lignes.at(0).contains(QLatin1String("0xd010")), qPrintable(lignes.at(0)));
        QVERIFY2(lignes.at(1).contains(QLatin1String("LPT3")), qPrintable(lignes.at(1)));
    }
    // The raw route, which would accept, is never used at a card's address.
    QCOMPARE(b.ecritures, decltype(paire){});
    QCOMPARE(p.ecritures, ppdevRefuse ? decltype(paire){} : paire);
}

void TestPort::reclamationAuPremierUsageSeulement() {
    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    QVERIFY(journal.appels.isEmpty());

    ecrivain.preparer(0x378);
    QCOMPARE(journal.appels, QStringList{reclamation(arbre.peripherique(1))});

    // The other register, the same again and a write: the port stays claimed.
    ecrivain.preparer(0x37A);
    ecrivain.preparer(0x378);
    ecrivain.ecrire(0x37A, 0x0B);
    QCOMPARE(journal.appels.count(reclamation(arbre.peripherique(1))), 1);

    ecrivain.ecrire(0x278, 0x00);
    QCOMPARE(journal.appels.count(reclamation(arbre.peripherique(0))), 1);
    QCOMPARE(journal.appels.size(), 4);
}

void TestPort::ecritureVersLeBonRegistre_data() {
    QTest::addColumn<int>("adresse");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("requete");
    QTest::addColumn<int>("numero");

    QTest::newRow("données LPT2") << 0x378 << 0x00 << "PPWDATA" << 1;
    QTest::newRow("commande LPT2") << 0x37A << 0x0B << "PPWCONTROL" << 1;
    QTest::newRow("données LPT3") << 0x278 << 0xFF << "PPWDATA" << 0;
    QTest::newRow("commande LPT3") << 0x27A << 0x04 << "PPWCONTROL" << 0;
}

void TestPort::ecritureVersLeBonRegistre() {
    QFETCH(int, adresse);
    QFETCH(int, octet);
    QFETCH(QString, requete);
    QFETCH(int, numero);

    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    ecrivain.ecrire(quint16(adresse), quint8(octet));
    const QString peripherique = arbre.peripherique(numero);
    QCOMPARE(journal.appels,
             QStringList({reclamation(peripherique), QStringLiteral("%1 %2 0x%3")
                                                         .arg(requete, peripherique)
                                                         .arg(octet, 2, 16, QLatin1Char('0'))}));
}

void TestPort::refusPpdev_data() {
    QTest::addColumn<int>("adresse");
    QTest::addColumn<int>("portSansPeripherique"); // base of a kernel port without /dev entry
    QTest::addColumn<int>("refusReclamation");     // errno of the claim, 0 to accept
    QTest::addColumn<QString>("attendu");          // must appear in the detail
    QTest::addColumn<int>("erreur");               // the errno the detail words, 0 for none

    QTest::newRow("aucun port à l'adresse") << 0x3BC << 0 << 0 << "0x3BC" << 0;
    QTest::newRow("périphérique absent")
        << 0x3BE << 0x3BC << 0 << "/parport2 (port 0x3BC)" << ENOENT;
    QTest::newRow("réservation refusée") << 0x378 << 0 << EBUSY << "/parport1 (port 0x378" << EBUSY;
    QTest::newRow("registre d'état") << 0x379 << 0 << 0 << "0x379" << 0;
    QTest::newRow("hors du port") << 0x37C << 0 << 0 << "0x37C" << 0;
    QTest::newRow("carte inconnue du noyau") << 0xD010 << 0 << 0 << "0xD010" << 0;
    QTest::newRow("carte sans périphérique")
        << 0xD012 << 0xD010 << 0 << "/parport2 (port 0xD010)" << ENOENT;
    QTest::newRow("carte réservée ailleurs")
        << 0xD010 << 0xD010 << EBUSY << "/parport2 (port 0xD010" << EBUSY;
    QTest::newRow("registre d'état de la carte") << 0xD011 << 0xD010 << 0 << "0xD011" << 0;
}

void TestPort::refusPpdev() {
    QFETCH(int, adresse);
    QFETCH(int, portSansPeripherique);
    QFETCH(int, refusReclamation);
    QFETCH(QString, attendu);
    QFETCH(int, erreur);

    Arbre arbre;
    arbre.deuxPorts();
    if (portSansPeripherique)
        arbre.port(2, quint16(portSansPeripherique));
    if (refusReclamation && portSansPeripherique)
        arbre.creerPeripherique(2);
    Journal journal;
    journal.refusReclamation = refusReclamation;
    journal.reclamationsARefuser = refusReclamation ? 1000 : 0;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));

    for (bool ecriture : {false, true}) {
        try {
            if (ecriture)
                ecrivain.ecrire(quint16(adresse), 0x55);
            else
                ecrivain.preparer(quint16(adresse));
            QFAIL("l'accès devait être refusé");
        } catch (const Erreur& e) {
            QCOMPARE(e.message(), Refus);
            QVERIFY2(e.detail().contains(attendu), qPrintable(e.detail()));
            if (erreur) {
                // The program's own wording with the errno's name, never the system's text.
                QVERIFY2(e.detail().contains(raisonSysteme(erreur, Debut::Minuscule)),
                         qPrintable(e.detail()));
                QVERIFY2(e.detail().contains(QLatin1String(::strerrorname_np(erreur))),
                         qPrintable(e.detail()));
                QVERIFY2(!e.detail().contains(QString::fromLocal8Bit(std::strerror(erreur))),
                         qPrintable(e.detail()));
            }
        }
    }
    for (const QString& appel : std::as_const(journal.appels))
        QVERIFY2(appel.startsWith(QStringLiteral("PPCLAIM ")), qPrintable(appel));
}

void TestPort::reclamationRefuseeReessayee() {
    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    journal.refusReclamation = ENXIO;
    journal.reclamationsARefuser = 1;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));

    QVERIFY_THROWS_EXCEPTION(Erreur, ecrivain.preparer(0x378));
    ecrivain.preparer(0x378);
    ecrivain.preparer(0x37A);
    QCOMPARE(journal.appels,
             QStringList({reclamation(arbre.peripherique(1)), reclamation(arbre.peripherique(1))}));
}

namespace {

// The four signals that end the program, and the one a timer of the system would send.
const int SignauxSurveilles[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM};

QList<quintptr> gestionnaires() {
    QList<quintptr> liste;
    for (const int s : SignauxSurveilles) {
        struct sigaction actuelle {};
        sigaction(s, nullptr, &actuelle);
        liste.append(quintptr(actuelle.sa_handler));
    }
    return liste;
}

// The Linux writer over the fake tree's two ports: the kernel's route through a spy that
// journals its requests, the raw route recording what would reach the port directly.
struct DeuxRoutes {
    Arbre arbre;
    Journal journal;
    EcrivainEnregistreur* brut = nullptr;
    std::unique_ptr<EcrivainLinux> ecrivain;

    DeuxRoutes() {
        arbre.deuxPorts();
        auto enregistreur = std::make_unique<EcrivainEnregistreur>();
        brut = enregistreur.get();
        ecrivain = std::make_unique<EcrivainLinux>(
            std::make_unique<EcrivainPpdev>(arbre.parports(), arbre.dev(),
                                            std::make_unique<CommandesEspion>(journal)),
            std::move(enregistreur));
    }
};

} // namespace

void TestPort::portTenuAilleurs_data() {
    QTest::addColumn<bool>("rendu"); // the other holder lets go during the wait
    QTest::newRow("jamais rendu") << false;
    QTest::newRow("rendu pendant l'attente") << true;
}

void TestPort::portTenuAilleurs() {
    QFETCH(bool, rendu);

    Arbre arbre;
    arbre.deuxPorts();
    arbre.actif(1, "ppdev0");
    Journal journal;
    journal.occupe = true;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    const QString lpt2 = arbre.peripherique(1);
    const QList<quintptr> avant = gestionnaires();
    try {
        const AutreDetenteur autre(journal, rendu ? 1 : 0);
        ecrivain.preparer(0x378);
        QVERIFY2(rendu, "le port tenu ailleurs devait être refusé");
    } catch (const RefusSansDetour& e) {
        QVERIFY2(!rendu, qPrintable(e.detail()));
        QCOMPARE(e.message(), Refus);
        for (const QString& attendu :
             {lpt2 + QStringLiteral(" (port 0x378, PPCLAIM)"),
              QStringLiteral("un autre programme tient le port"), QStringLiteral("« ppdev0 »"),
              QStringLiteral("Fermez l'autre programme, ou choisissez un autre port")})
            QVERIFY2(e.detail().contains(attendu), qPrintable(e.detail()));
        // The claim given up is withdrawn: its descriptor is closed.
        QVERIFY(!ouvertIci(lpt2));
    }
    // Cut by a signal of the program's own: none of those that end it, nor SIGALRM, was taken.
    QCOMPARE(gestionnaires(), avant);
    QCOMPARE(journal.appels, QStringList{reclamation(lpt2)});

    // Once the port is free, the next write claims it and goes out.
    journal.lacher();
    ecrivain.ecrire(0x378, 0x55);
    QCOMPARE(journal.appels.constLast(), QStringLiteral("PPWDATA %1 0x55").arg(lpt2));
    QCOMPARE(journal.appels.count(reclamation(lpt2)), rendu ? 1 : 2);
    QVERIFY(ouvertIci(lpt2));
}

void TestPort::occupantNomme_data() {
    QTest::addColumn<QByteArray>("nom"); // the holder's name for itself
    QTest::addColumn<QString>("nomDit"); // as the detail says it
    QTest::newRow("nom ordinaire") << QByteArray("autre_banc") << QStringLiteral("autre_banc");
    // Any program may name itself: its name starts no line of the detail, turns nothing around.
    QTest::newRow("nom qui ouvre une ligne")
        << QByteArray("a\nsudo sh\xe2\x80\xae") << QStringLiteral("a\\x0Asudo sh\\u202E");
}

void TestPort::occupantNomme() {
    QFETCH(QByteArray, nom);
    QFETCH(QString, nomDit);
    Arbre arbre;
    arbre.deuxPorts();
    const QString lpt2 = arbre.peripherique(1);
    // Another program of this user holds the device open, and is named by its process.
    int fin[2];
    int pret[2];
    QVERIFY(::pipe(fin) == 0 && ::pipe(pret) == 0);
    const pid_t autre = ::fork();
    QVERIFY(autre >= 0);
    if (autre == 0) {
        ::prctl(PR_SET_NAME, nom.constData(), 0, 0, 0);
        const int fd = ::open(QFile::encodeName(lpt2).constData(), O_RDWR);
        ::close(fin[1]);
        const char un = 1;
        const bool dit = ::write(pret[1], &un, 1) == 1;
        // Holds the device until the test ends.
        char octet = 0;
        const ssize_t lu = ::read(fin[0], &octet, 1);
        ::_exit(fd >= 0 && dit && lu == 0 ? 0 : 1);
    }
    ::close(fin[0]);
    ::close(pret[1]);
    char octet = 0;
    QCOMPARE(::read(pret[0], &octet, 1), ssize_t(1));
    ::close(pret[0]);

    Journal journal;
    journal.occupe = true;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    QString detail;
    try {
        const AutreDetenteur secours(journal, 0);
        ecrivain.preparer(0x37A);
    } catch (const Erreur& e) {
        detail = e.detail();
    }
    ::close(fin[1]);
    int statut = 0;
    ::waitpid(autre, &statut, 0);
    QVERIFY(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    QVERIFY2(
        detail.contains(
            QStringLiteral("%1 est ouvert par %2 (processus %3).").arg(lpt2, nomDit).arg(autre)),
        qPrintable(detail));
    // No device named active by the kernel: nothing is said of it.
    QVERIFY2(!detail.contains(QLatin1String("périphérique actif")), qPrintable(detail));
}

void TestPort::autreSignalPendantLaReservation() {
    // A signal that is not the writer's (a child that ends) cuts the kernel's wait too; the claim
    // goes on waiting, and is granted when the other holder lets go.
    struct sigaction action {};
    action.sa_handler = [](int) {
    };
    sigemptyset(&action.sa_mask);
    struct sigaction avant {};
    QVERIFY(sigaction(SIGUSR1, &action, &avant) == 0);

    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    journal.occupe = true;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    const pthread_t fenetre = pthread_self();
    std::thread signaleur([&] {
        for (int i = 0; i < 5000 && !(journal.attentes == 1 && journal.enAttente); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pthread_kill(fenetre, SIGUSR1);
    });
    std::optional<QString> refus;
    try {
        const AutreDetenteur autre(journal, 2);
        ecrivain.preparer(0x378);
    } catch (const Erreur& e) {
        refus = e.detail();
    }
    signaleur.join();
    sigaction(SIGUSR1, &avant, nullptr);
    QVERIFY2(!refus, qPrintable(*refus));
    QCOMPARE(journal.attentes.load(), 2);
    QVERIFY(ouvertIci(arbre.peripherique(1)));
}

void TestPort::portTenuJamaisEnAccesDirect() {
    DeuxRoutes f;
    f.journal.occupe = true;
    Journal& journal = f.journal;
    EcrivainLinux& ecrivain = *f.ecrivain;
    const EcrivainEnregistreur& b = *f.brut;
    try {
        const AutreDetenteur secours(journal, 0);
        ecrivain.preparer(0x378);
        QFAIL("le port tenu ailleurs devait être refusé");
    } catch (const Erreur& e) {
        QCOMPARE(e.message(), Refus);
        // The kernel's answer alone: the raw route, which would accept, was not asked.
        QVERIFY2(!e.detail().contains(QLatin1Char('\n')), qPrintable(e.detail()));
    }
    journal.lacher();
    QVERIFY_THROWS_NO_EXCEPTION(ecrivain.ecrire(0x378, 0x00));
    QVERIFY(b.ecritures.isEmpty());
}

void TestPort::attenteSansMinuterie() {
    // Without a timer the claim cannot be bounded and is not tried; whether another program
    // holds the port is then unknown, so the raw route must not write under it either.
    DeuxRoutes f;
    Arbre& arbre = f.arbre;
    Journal& journal = f.journal;
    EcrivainLinux& ecrivain = *f.ecrivain;
    const EcrivainEnregistreur& b = *f.brut;
    rlimit avant{};
    QVERIFY(::getrlimit(RLIMIT_SIGPENDING, &avant) == 0);
    // No queued signal allowed: the kernel refuses to make a timer.
    const rlimit aucun{0, avant.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_SIGPENDING, &aucun) == 0);
    std::optional<Erreur> refus;
    try {
        ecrivain.ecrire(0x378, 0x11);
    } catch (const Erreur& e) {
        refus = e;
    }
    ::setrlimit(RLIMIT_SIGPENDING, &avant);
    QVERIFY(refus);
    QCOMPARE(refus->message(), Refus);
    QVERIFY2(!refus->detail().contains(QLatin1Char('\n')), qPrintable(refus->detail()));
    QVERIFY(b.ecritures.isEmpty());
    QVERIFY(journal.appels.isEmpty());
    QVERIFY(!ouvertIci(arbre.peripherique(1)));

    // With a timer again, the next write claims the port and goes out through the kernel.
    ecrivain.ecrire(0x378, 0x22);
    QCOMPARE(journal.appels.constLast(),
             QStringLiteral("PPWDATA %1 0x22").arg(arbre.peripherique(1)));
    QVERIFY(b.ecritures.isEmpty());
}

void TestPort::liberationPuisReprise() {
    DeuxRoutes f;
    Arbre& arbre = f.arbre;
    Journal& journal = f.journal;
    EcrivainLinux& ecrivain = *f.ecrivain;
    const QString lpt2 = arbre.peripherique(1);
    const QString lpt3 = arbre.peripherique(0);

    // Nothing held yet: nothing to let go.
    ecrivain.liberer(0x378);
    QVERIFY(journal.appels.isEmpty());

    ecrivain.preparer(0x378);
    ecrivain.preparer(0x278);
    ecrivain.liberer(0x37A);
    // Let go once; the device stays open, the other port stays held.
    ecrivain.liberer(0x378);
    QCOMPARE(journal.appels, QStringList({reclamation(lpt2), reclamation(lpt3), liberation(lpt2)}));
    QVERIFY(ouvertIci(lpt2));

    // The next write claims it again, on the same descriptor.
    ecrivain.preparer(0x378);
    ecrivain.ecrire(0x378, 0x03);
    QCOMPARE(journal.appels.mid(3),
             QStringList({reclamation(lpt2), QStringLiteral("PPWDATA %1 0x03").arg(lpt2)}));
    QCOMPARE(journal.descripteursReclames.constLast(), journal.descripteursReclames.constFirst());
}

void TestPort::portDisparuSousUnMotif_data() {
    QTest::addColumn<int>("retraitApres");   // the byte after which the device goes away
    QTest::addColumn<int>("motifsRecus");    // patterns that went out whole before
    QTest::addColumn<QStringList>("octets"); // all the bytes written, in order

    QTest::newRow("après l'octet de données du premier motif")
        << 1 << 0 << QStringList{QStringLiteral("PPWDATA %1 0xff")};
    QTest::newRow("après l'octet de commande du premier motif")
        << 2 << 0
        << QStringList{QStringLiteral("PPWDATA %1 0xff"), QStringLiteral("PPWCONTROL %1 0x04")};
    QTest::newRow("après l'octet de données du deuxième motif")
        << 3 << 1
        << QStringList{QStringLiteral("PPWDATA %1 0xff"), QStringLiteral("PPWCONTROL %1 0x04"),
                       QStringLiteral("PPWDATA %1 0x00")};
}

// The device goes away under a pattern: the kernel still takes the byte, so the port may hold
// part of the pattern only. That pattern is refused as for a port that went away, saying so, and
// the port is looked for afresh at the next one.
void TestPort::portDisparuSousUnMotif() {
    QFETCH(int, retraitApres);
    QFETCH(int, motifsRecus);
    QFETCH(QStringList, octets);

    DeuxRoutes f;
    const QString lpt2 = f.arbre.peripherique(1);
    f.journal.retraitApres = retraitApres;
    f.journal.retrait = [&] {
        f.arbre.retirer(1);
    };
    const registres::AdressesPort adresses{0x378, 0x37A};
    int recus = 0;
    std::optional<QString> refus;
    for (const QByteArrayView motif : {"111111111111", "000000000000", "111111111111"}) {
        try {
            ecrireMotif(*f.ecrivain, adresses, motif);
            ++recus;
        } catch (const RefusSansDetour& e) {
            QCOMPARE(e.message(), Refus);
            refus = e.detail();
            break;
        }
    }
    QCOMPARE(recus, motifsRecus);
    QVERIFY(refus);
    for (const QString& attendu :
         {QStringLiteral("le port 0x378 de %1 a disparu du noyau pendant l'écriture d'un motif")
              .arg(lpt2),
          QStringLiteral("il n'a peut-être reçu qu'une partie du motif.")})
        QVERIFY2(refus->contains(attendu), qPrintable(*refus));
    QStringList attendus{reclamation(lpt2)};
    for (const QString& octet : octets)
        attendus.append(octet.arg(lpt2));
    QCOMPARE(f.journal.appels, attendus);
    QVERIFY(!ouvertIci(lpt2));
    QVERIFY(f.brut->ecritures.isEmpty());

    // Back under another number: the next pattern opens it and goes out whole.
    f.arbre.port(2, 0x378);
    f.arbre.creerPeripherique(2);
    f.journal.appels.clear();
    ecrireMotif(*f.ecrivain, adresses, "000000000000");
    const QString apres = f.arbre.peripherique(2);
    QCOMPARE(f.journal.appels,
             QStringList({reclamation(apres), QStringLiteral("PPWDATA %1 0x00").arg(apres),
                          QStringLiteral("PPWCONTROL %1 0x0b").arg(apres)}));
}

void TestPort::portDisparu_data() {
    QTest::addColumn<int>("nouveauNumero"); // the number the port comes back under
    QTest::addColumn<bool>("revenuAvant");  // back before the next write already

    QTest::newRow("revenu sous un autre numéro") << 2 << false;
    QTest::newRow("revenu sous le même numéro") << 1 << false;
    QTest::newRow("revenu avant l'écriture suivante") << 2 << true;
    // The kernel keeps the old directory while the device is open; the device's file is new.
    QTest::newRow("périphérique recréé sous le même nom") << 1 << true;
}

void TestPort::portDisparu() {
    QFETCH(int, nouveauNumero);
    QFETCH(bool, revenuAvant);

    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    const QString avant = arbre.peripherique(1);
    ecrivain.preparer(0x378);
    ecrivain.ecrire(0x378, 0x00);
    journal.appels.clear();

    // The driver lets the port go: its entry and its device vanish.
    arbre.retirer(1);
    const auto revenir = [&] {
        arbre.port(nouveauNumero, 0x378);
        arbre.creerPeripherique(nouveauNumero);
    };
    if (revenuAvant)
        revenir();
    QStringList refus;
    for (const quint16 adresse : {quint16(0x378), quint16(0x37A)}) {
        try {
            ecrivain.preparer(adresse);
        } catch (const Erreur& e) {
            QCOMPARE(e.message(), Refus);
            refus.append(e.detail());
        }
    }
    // The first write after is refused and says why; the next finds no port, or the new one.
    QCOMPARE(refus.size(), revenuAvant ? 1 : 2);
    QVERIFY2(
        refus.at(0).contains(QStringLiteral("le port 0x378 de %1 a disparu du noyau").arg(avant)),
        qPrintable(refus.at(0)));
    if (!revenuAvant)
        QVERIFY2(refus.at(1).contains(QLatin1String("aucun port n'a l'adresse de base 0x378")),
                 qPrintable(refus.at(1)));
    QVERIFY(!ouvertIci(avant) || revenuAvant);
    QCOMPARE(journal.appels, revenuAvant
                                 ? QStringList{reclamation(arbre.peripherique(nouveauNumero))}
                                 : QStringList{});
    journal.appels.clear();

    // Back at the same base: the next write opens and claims it and goes on.
    if (!revenuAvant)
        revenir();
    const QString apres = arbre.peripherique(nouveauNumero);
    ecrivain.preparer(0x378);
    ecrivain.preparer(0x37A);
    ecrivain.ecrire(0x378, 0xFF);
    ecrivain.ecrire(0x37A, 0x04);
    const QStringList paire{QStringLiteral("PPWDATA %1 0xff").arg(apres),
                            QStringLiteral("PPWCONTROL %1 0x04").arg(apres)};
    QCOMPARE(journal.appels, revenuAvant ? paire : QStringList{reclamation(apres)} + paire);
}

void TestPort::ecritureRefuseeParLeNoyau() {
    Arbre arbre;
    arbre.deuxPorts();
    Journal journal;
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev(),
                           std::make_unique<CommandesEspion>(journal));
    const QString lpt2 = arbre.peripherique(1);
    ecrivain.preparer(0x378);
    journal.refusEcriture = ENODEV;
    try {
        ecrivain.ecrire(0x378, 0x0F);
        QFAIL("l'écriture refusée par le noyau devait l'être ici aussi");
    } catch (const Erreur& e) {
        QCOMPARE(e.message(), Refus);
        QVERIFY2(e.detail().contains(QStringLiteral("Écriture sur %1 (adresse 0x378)").arg(lpt2)),
                 qPrintable(e.detail()));
    }
    // The device the kernel refused is let go, and opened and claimed afresh at the next write.
    QVERIFY(!ouvertIci(lpt2));
    ecrivain.ecrire(0x378, 0x0F);
    QCOMPARE(journal.appels, QStringList({reclamation(lpt2), reclamation(lpt2),
                                          QStringLiteral("PPWDATA %1 0x0f").arg(lpt2)}));
}

void TestPort::ioctlSurUnFichierOrdinaire() {
    // The real requests, sent to a regular file: the kernel answers that it is no such device.
    Arbre arbre;
    arbre.deuxPorts();
    EcrivainPpdev ecrivain(arbre.parports(), arbre.dev());
    try {
        ecrivain.preparer(0x378);
        QFAIL("un fichier ordinaire ne peut pas être réservé");
    } catch (const Erreur& e) {
        QCOMPARE(e.message(), Refus);
        QVERIFY2(e.detail().contains(arbre.peripherique(1)), qPrintable(e.detail()));
        QVERIFY2(e.detail().contains(raisonSysteme(ENOTTY, Debut::Minuscule)),
                 qPrintable(e.detail()));
    }
}

void TestPort::choixDeRoute_data() {
    QTest::addColumn<bool>("ppdevRefuse");
    QTest::addColumn<bool>("brutRefuse");
    QTest::addColumn<QString>("route");

    QTest::newRow("ppdev d'abord") << false << false << "ppdev";
    QTest::newRow("ppdev seul") << false << true << "ppdev";
    QTest::newRow("accès direct ensuite") << true << false << "brut";
    QTest::newRow("aucune route") << true << true << "";
}

void TestPort::choixDeRoute() {
    QFETCH(bool, ppdevRefuse);
    QFETCH(bool, brutRefuse);
    QFETCH(QString, route);

    RoutesEnregistrees routes;
    auto& [p, b, ecrivain] = routes;
    p.refuser = ppdevRefuse;
    b.refuser = brutRefuse;

    const QList<EcrivainEnregistreur::Ecriture> paire{{0x378, 0x03}, {0x37A, 0x07}};
    try {
        ecrirePaire(ecrivain, paire);
        QVERIFY2(!route.isEmpty(), "l'accès devait être refusé");
    } catch (const Erreur& e) {
        QVERIFY2(route.isEmpty(), qPrintable(e.detail()));
        QCOMPARE(e.message(), Refus);
        // What each route answered, one per line.
        QCOMPARE(e.detail().split(QLatin1Char('\n')).size(), 2);
    }
    QCOMPARE(p.ecritures, route == QLatin1String("ppdev") ? paire : decltype(paire){});
    QCOMPARE(b.ecritures, route == QLatin1String("brut") ? paire : decltype(paire){});
}

void TestPort::routesDuLecteur_data() {
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("brutRefuse");
    QTest::addColumn<bool>("ppdevRefuse");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("reponses");

    const QString jamais = QStringLiteral(
        "Lecture directe (ioperm) : jamais employée hors des adresses de LPT1, LPT2 et LPT3.");
    // Raw input first on a legacy port, so that reading claims nothing.
    QTest::newRow("LPT2, brut") << 0x378 << false << false << "brut" << QString();
    QTest::newRow("LPT2, ppdev") << 0x378 << true << false << "ppdev" << QString();
    QTest::newRow("LPT2, aucune") << 0x378 << true << true << QString()
                                  << "brut refusé en 0x378\nppdev refusé en 0x378";
    // A card's port is never read the raw way, which says so in its place.
    QTest::newRow("carte, ppdev") << 0xD010 << false << false << "ppdev" << QString();
    QTest::newRow("carte, aucune") << 0xD010 << false << true << QString()
                                   << jamais + QStringLiteral("\nppdev refusé en 0xd010");
}

void TestPort::routesDuLecteur() {
    QFETCH(int, base);
    QFETCH(bool, brutRefuse);
    QFETCH(bool, ppdevRefuse);
    QFETCH(QString, route);
    QFETCH(QString, reponses);

    auto brut = std::make_unique<LecteurEssai>(QStringLiteral("brut"));
    auto ppdev = std::make_unique<LecteurEssai>(QStringLiteral("ppdev"));
    brut->refuser = brutRefuse;
    ppdev->refuser = ppdevRefuse;
    LecteurEssai& b = *brut;
    LecteurEssai& p = *ppdev;
    LecteurEtatLinux lecteur(std::move(brut), std::move(ppdev));
    try {
        lecteur.lire(quint16(base));
        QVERIFY2(!route.isEmpty(), "la lecture devait être refusée");
    } catch (const Erreur& e) {
        QVERIFY2(route.isEmpty(), qPrintable(e.detail()));
        QCOMPARE(e.message(), Refus);
        QCOMPARE(e.detail(), reponses);
    }
    QCOMPARE(b.lectures, route == QLatin1String("brut") ? 1 : 0);
    QCOMPARE(p.lectures, route == QLatin1String("ppdev") ? 1 : 0);
    QCOMPARE(b.essais > 0, base != 0xD010);
}

void TestPort::routeGardeeParPort() {
    RoutesEnregistrees routes;
    auto& [p, b, ecrivain] = routes;

    // Nothing reaches LPT3: nothing is kept, the next attempt tries ppdev again.
    p.refuser = b.refuser = true;
    QVERIFY_THROWS_EXCEPTION(Erreur, ecrivain.preparer(0x278));

    // LPT2 goes the raw way; once ppdev would take it, both of its registers still go that way.
    b.refuser = false;
    ecrivain.preparer(0x378);
    p.refuser = false;
    ecrivain.ecrire(0x37A, 0x0B);
    ecrivain.ecrire(0x378, 0x00);
    ecrivain.ecrire(0x278, 0xFF);

    using E = EcrivainEnregistreur::Ecriture;
    QCOMPARE(b.ecritures, QList<E>({{0x37A, 0x0B}, {0x378, 0x00}}));
    QCOMPARE(p.ecritures, QList<E>({{0x278, 0xFF}}));
}

void TestPort::refusSansDroits() {
    if (::getuid() != 0 && !sansCapacite())
        QSKIP("lancé par un utilisateur qui a des capacités");
    Arbre vide;
    const Issue issue = dansUnEnfant([&]() -> QByteArray {
        if (::getuid() == 0)
            if (QByteArray echec = devenirPersonne(0); !echec.isEmpty())
                return echec;
        // Without the permission no outb can reach a port; make sure it is really gone.
        const int reponse = essaiIoperm(0x378);
        if (reponse == 0)
            return "ioperm accepté sans droit";

        int ecritures = 0;
        EcrivainLinux ecrivain(std::make_unique<EcrivainPpdev>(vide.parports(), vide.dev()),
                               std::make_unique<BrutSansSortie>(ecritures));
        for (quint16 adresse : {0x378, 0x37A, 0x3BC, 0x3BE, 0x278, 0x27A}) {
            for (bool ecriture : {false, true}) {
                try {
                    if (ecriture)
                        ecrivain.ecrire(adresse, 0x00);
                    else
                        ecrivain.preparer(adresse);
                    return "accès accordé à 0x" + QByteArray::number(adresse, 16);
                } catch (const Erreur& e) {
                    if (e.message() != Refus)
                        return "message : " + e.message().toUtf8();
                    // A kernel without ioperm (ENOSYS) leaves ppdev alone: no right helps.
                    const QString remede = reponse == ENOSYS
                                               ? QStringLiteral("le port se commande par ppdev")
                                               : QStringLiteral("CAP_SYS_RAWIO");
                    if (!e.detail().contains(raisonSysteme(reponse, Debut::Minuscule)) ||
                        !e.detail().contains(remede))
                        return "détail : " + e.detail().toUtf8();
                }
            }
        }
        if (ecritures != 0)
            return "un octet est parti";
        return {};
    });
    VERIFIER_ENFANT(issue);
}

void TestPort::droitsAuDemarrage_data() {
    QTest::addColumn<bool>("root");
    // The sets that hold CAP_SYS_RAWIO: "+ep" and "+p" as a file capability gives them, or
    // inherited from a parent.
    QTest::addColumn<int>("rawio");

    QTest::newRow("root") << true << 0;
    QTest::newRow("utilisateur avec CAP_SYS_RAWIO")
        << false << int(CAPNG_EFFECTIVE | CAPNG_PERMITTED);
    QTest::newRow("utilisateur avec CAP_SYS_RAWIO permise, non effective")
        << false << int(CAPNG_PERMITTED);
    QTest::newRow("utilisateur avec CAP_SYS_RAWIO héritable seulement")
        << false << int(CAPNG_INHERITABLE);
    QTest::newRow("utilisateur sans capacité") << false << 0;
}

void TestPort::droitsAuDemarrage() {
    QFETCH(bool, root);
    QFETCH(int, rawio);
    if (::getuid() != 0)
        QSKIP("il faut être root pour changer d'identité");
#if defined(__x86_64__) || defined(__i386__)
    // Giving back a permission needs no right: this only asks whether the kernel has ioperm.
    if (rawio != 0 && ::ioperm(0x378, 1, 0) != 0 && errno == ENOSYS)
        qInfo("ioperm absent de ce noyau : seul l'abandon des capacités est vérifié");
#endif

    const Issue issue = dansUnEnfant([&]() -> QByteArray {
        // Whether root may take the permission here (not under lockdown, ioperm present).
        const bool peutPrendre = essaiIoperm(0x378) == 0;
        if (!root)
            if (QByteArray echec = devenirPersonne(rawio); !echec.isEmpty())
                return echec;
        const QByteArray avant = capacites();

        preparerDroitsPort();

        const QByteArray apres = capacites();
        if (root) {
            if (avant != apres)
                return "les capacités de root ont changé";
            if (permissionTenue(0x378))
                return "permission prise d'avance pour root";
            return {};
        }
        if (!sansCapacite())
            return "des capacités restent";
        if (::getuid() != Personne)
            return "identité changée";
        if (essaiIoperm(0x378) == 0)
            return "ioperm encore possible";
        const bool attendue = (rawio & CAPNG_PERMITTED) && peutPrendre;
        for (quint16 adresse : {0x378, 0x37A, 0x3BC, 0x3BE, 0x278, 0x27A})
            if (permissionTenue(adresse) != attendue)
                return "permission de 0x" + QByteArray::number(adresse, 16);
        // The raw route now relies on the permission taken at start-up, no longer on ioperm.
        try {
            EcrivainBrut().preparer(0x37A);
            if (!attendue)
                return "accès direct accordé sans permission";
        } catch (const Erreur&) {
            if (attendue)
                return "accès direct refusé malgré la permission";
        }
        return {};
    });
    VERIFIER_ENFANT(issue);
}

// The raw routes' refusal says what can help: root or the capability where the kernel refused
// this process (EPERM, EACCES), ppdev alone where the kernel has no ioperm at all (ENOSYS), for
// the writer and for the reader alike.
void TestPort::refusAccesDirect_data() {
    QTest::addColumn<bool>("lecture");
    QTest::addColumn<int>("erreur");
    QTest::addColumn<QString>("attendu");
    const QString droits = QStringLiteral(
        " (ioperm) : %1. Cet accès demande les droits de root ou la capacité CAP_SYS_RAWIO");
    const QString noyau = QStringLiteral(
        " (ioperm) : %1. Ce noyau n'offre aucun accès direct aux ports, même à root : le port se "
        "%2 par ppdev (/dev/parportN, modules parport_pc et ppdev, groupe lp).");
    for (const bool lecture : {false, true}) {
        const QString debut = lecture ? QStringLiteral("Lecture directe du port 0x379")
                                      : QStringLiteral("Accès direct au port 0x379");
        for (const int erreur : {EPERM, EACCES})
            QTest::addRow("%s, %s", lecture ? "lecture" : "écriture", ::strerrorname_np(erreur))
                << lecture << erreur << debut + droits.arg(raisonSysteme(erreur, Debut::Minuscule));
        QTest::addRow("%s, ENOSYS", lecture ? "lecture" : "écriture")
            << lecture << ENOSYS
            << debut + noyau.arg(raisonSysteme(ENOSYS, Debut::Minuscule),
                                 lecture ? QStringLiteral("lit") : QStringLiteral("commande"));
    }
}

void TestPort::refusAccesDirect() {
    QFETCH(bool, lecture);
    QFETCH(int, erreur);
    QFETCH(QString, attendu);
    const QString detail = lecture ? LecteurBrut::detailRefus(0x379, erreur)
                                   : EcrivainBrut::detailRefus(0x379, erreur);
    QVERIFY2(detail.startsWith(attendu), qPrintable(detail));
    // Where nothing of root's helps, neither root nor the capability is asked for.
    QCOMPARE(detail.contains(QLatin1String("CAP_SYS_RAWIO")), erreur != ENOSYS);
}

QTEST_GUILESS_MAIN(TestPort)
#include "test_port.moc"
