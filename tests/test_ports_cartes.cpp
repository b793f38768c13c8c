// SPDX-License-Identifier: GPL-3.0-or-later
// The port list with the ports of PCI and PCIe cards: the items after the four fixed ones come
// from the kernel's port table, and their writes go through their ppdev device only.
#include "arbre_ports.h"
#include "banc_fenetre.h"
#include "dialogues_scriptees.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_linux.h"
#include "modele_sequence.h"
#include "principal_test.h"
#include "tfmprincipale.h"
#include "tic_controle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "voyant.h"

namespace {

struct PortArbre {
    int numero;
    quint16 base;
    bool peripherique = true;
};

// The real window on the program's Linux writer, whose device route reads the fake tree and
// whose requests reach the spy; the raw route records, so that any use of it shows.
struct BancCartes {
    Arbre arbre;
    Journal journal;
    EcrivainEnregistreur* brut = nullptr;
    std::unique_ptr<EcrivainLinux> port;
    DialoguesScriptees dialogues;
    TicControle tic;
    std::unique_ptr<TfmPrincipale> fenetre;

    // `occupe`: another program holds the ports when the window starts. `sansModules`: the
    // kernel's parallel-port modules are not loaded, and the raw route is refused. `avant` adds
    // to the tree before the window starts.
    explicit BancCartes(const QList<PortArbre>& ports, bool occupe = false,
                        bool sansModules = false,
                        const std::function<void(const Arbre&)>& avant = {}) {
        journal.occupe = occupe;
        if (sansModules)
            for (const char* module : {"parport", "parport_pc", "ppdev"})
                arbre.retirerModule(module);
        for (const PortArbre& p : ports) {
            arbre.port(p.numero, p.base);
            if (p.peripherique)
                arbre.creerPeripherique(p.numero);
        }
        if (avant)
            avant(arbre);
        auto enregistreur = std::make_unique<EcrivainEnregistreur>();
        brut = enregistreur.get();
        brut->refuser = sansModules;
        port = std::make_unique<EcrivainLinux>(
            std::make_unique<EcrivainPpdev>(arbre.parports(), arbre.dev(),
                                            std::make_unique<CommandesEspion>(journal)),
            std::move(enregistreur));
        dialogues.reponses.enqueue(Bouton::Non);
        {
            std::optional<AutreDetenteur> secours;
            if (occupe)
                secours.emplace(journal, 0);
            fenetre =
                std::make_unique<TfmPrincipale>(Services{*port, dialogues, tic, arbre.racine()});
        }
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    }

    template <typename T = QWidget> T* controle(const QString& nom) const {
        T* w = fenetre->findChild<T*>(nom);
        if (!w)
            qFatal("no control named %s", qPrintable(nom));
        return w;
    }
    QComboBox* liste() const { return controle<QComboBox>(QStringLiteral("cbListeActionPort")); }
    QStringList items() const {
        QStringList textes;
        for (int i = 0; i < liste()->count(); ++i)
            textes.append(liste()->itemText(i));
        return textes;
    }
    // Opens the drop-down list as a click does, then closes it without a choice.
    void ouvrirEtFermer() const {
        liste()->showPopup();
        QVERIFY(liste()->view()->isVisible());
        liste()->hidePopup();
    }
    void choisirAuClavier(int bas) const {
        liste()->setFocus();
        for (int i = 0; i < bas; ++i)
            QTest::keyClick(liste(), Qt::Key_Down);
    }
    void cliquer(const char* bouton) const {
        QTest::mouseClick(controle<QToolButton>(QString::fromLatin1(bouton)), Qt::LeftButton);
    }
    // Picks an item in the open drop-down list with the mouse, as a user does, even the item
    // already chosen.
    void choisirALaSouris(int index) const {
        liste()->showPopup();
        QAbstractItemView* vue = liste()->view();
        QVERIFY(QTest::qWaitForWindowExposed(vue->window()));
        const QRect item = vue->visualRect(vue->model()->index(index, 0));
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!vue->isVisible());
        QCOMPARE(liste()->currentIndex(), index);
    }
    QColor couleurLed(int n) const {
        return controle<Voyant>(QStringLiteral("Led%1").arg(n))->couleur();
    }
};

const QStringList Fixes = {QStringLiteral("Ne rien envoyer (test)"),
                           QStringLiteral("Envoyer sur LPT1"), QStringLiteral("Envoyer sur LPT2"),
                           QStringLiteral("Envoyer sur LPT3")};

QString ecriture(const char* requete, const QString& peripherique, int octet) {
    return QStringLiteral("%1 %2 0x%3")
        .arg(QLatin1String(requete), peripherique)
        .arg(octet, 2, 16, QLatin1Char('0'));
}

} // namespace

Q_DECLARE_METATYPE(QList<PortArbre>)

class TestPortsCartes : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void items_data();
    void items();
    void carteChoisieAuClavier();
    void carteChoisieALaSouris();
    void listeLueAChaqueOuverture();
    void carteChoisieDisparue();
    void refusDeLaCarte_data();
    void refusDeLaCarte();
    void liberationAuChangementDeChoix_data();
    void liberationAuChangementDeChoix();
    void portTenuAilleurs();
    void demarrageSurPortTenu();
    void carteRevenueSousUnAutreNumero();
    void portDisparuSousUnMotif_data();
    void portDisparuSousUnMotif();
    void refusExpliqueSansModules();
    void refusExpliqueChaineForgee();
};

void TestPortsCartes::items_data() {
    QTest::addColumn<QList<PortArbre>>("ports");
    QTest::addColumn<QStringList>("supplementaires");

    QTest::newRow("ports legacy seulement")
        << QList<PortArbre>{{0, 0x378}, {1, 0x278}, {2, 0x3BC}} << QStringList{};
    QTest::newRow("aucun port") << QList<PortArbre>{} << QStringList{};
    QTest::newRow("une carte") << QList<PortArbre>{{0, 0x378}, {1, 0x278}, {2, 0x3BC}, {3, 0xD010}}
                               << QStringList{"Envoyer sur parport3 (0xD010)"};
    // In the order of the kernel's numbers, whatever their bases; a device not yet created
    // does not hide the kernel's port.
    QTest::newRow("deux cartes") << QList<PortArbre>{{0, 0x378}, {11, 0xCCD8}, {2, 0xE800, false}}
                                 << QStringList{"Envoyer sur parport2 (0xE800)",
                                                "Envoyer sur parport11 (0xCCD8)"};
}

void TestPortsCartes::items() {
    QFETCH(QList<PortArbre>, ports);
    QFETCH(QStringList, supplementaires);

    BancCartes banc(ports);
    QCOMPARE(banc.items(), Fixes + supplementaires);
    // The start-up choice is unchanged: "Non" gives LPT2.
    QCOMPARE(banc.liste()->currentIndex(), 2);
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0x378));
}

void TestPortsCartes::carteChoisieAuClavier() {
    BancCartes banc({{0, 0x378}, {1, 0x278}, {2, 0x3BC}, {3, 0xD010}});
    QCOMPARE(banc.items().size(), 5);
    QCOMPARE(banc.items().constLast(), QStringLiteral("Envoyer sur parport3 (0xD010)"));
    const QString legacy = banc.arbre.peripherique(0);
    const QString carte = banc.arbre.peripherique(3);
    QCOMPARE(banc.journal.appels,
             QStringList({reclamation(legacy), ecriture("PPWDATA", legacy, 0x00),
                          ecriture("PPWCONTROL", legacy, 0x0B)}));
    banc.journal.appels.clear();

    // From LPT2, two steps down: LPT3, then the card. Choosing writes nothing; LPT2 is let go.
    banc.choisirAuClavier(2);
    QCOMPARE(banc.liste()->currentIndex(), 4);
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0xD010));
    QCOMPARE(banc.fenetre->PortControle(), quint16(0xD012));
    QCOMPARE(banc.journal.appels, QStringList{liberation(legacy)});
    banc.journal.appels.clear();

    banc.cliquer("btnTousIntersOn");
    QCOMPARE(banc.journal.appels, QStringList({reclamation(carte), ecriture("PPWDATA", carte, 0xFF),
                                               ecriture("PPWCONTROL", carte, 0x04)}));

    // The list selection goes there too, with the same encoding: line 2 is "110000000011".
    auto* sequence = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    const QModelIndex ligne = banc.fenetre->modele().index(1);
    QTest::mouseClick(sequence->viewport(), Qt::LeftButton, {},
                      sequence->visualRect(ligne).center());
    QCOMPARE(banc.journal.appels.mid(3),
             QStringList({ecriture("PPWDATA", carte, 0x03), ecriture("PPWCONTROL", carte, 0x07)}));
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QVERIFY(banc.brut->ecritures.isEmpty());

    // Back up to LPT2: the card keeps its bytes and is let go, the next pattern claims LPT2
    // again and goes there only.
    banc.journal.appels.clear();
    QTest::keyClick(banc.liste(), Qt::Key_Up);
    QTest::keyClick(banc.liste(), Qt::Key_Up);
    banc.cliquer("btnTousIntersOff");
    QCOMPARE(banc.journal.appels,
             QStringList({liberation(carte), reclamation(legacy), ecriture("PPWDATA", legacy, 0x00),
                          ecriture("PPWCONTROL", legacy, 0x0B)}));
}

void TestPortsCartes::carteChoisieALaSouris() {
    BancCartes banc({{0, 0x378}, {1, 0xE800}});
    banc.journal.appels.clear();
    QComboBox* liste = banc.liste();
    liste->showPopup();
    QAbstractItemView* vue = liste->view();
    QVERIFY(QTest::qWaitForWindowExposed(vue->window()));
    const QRect item = vue->visualRect(vue->model()->index(4, 0));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!vue->isVisible());
    QCOMPARE(liste->currentIndex(), 4);
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0xE800));
    QCOMPARE(banc.journal.appels, QStringList{liberation(banc.arbre.peripherique(0))});
    banc.journal.appels.clear();

    banc.cliquer("btnTousIntersOn");
    const QString carte = banc.arbre.peripherique(1);
    QCOMPARE(banc.journal.appels, QStringList({reclamation(carte), ecriture("PPWDATA", carte, 0xFF),
                                               ecriture("PPWCONTROL", carte, 0x04)}));
}

void TestPortsCartes::listeLueAChaqueOuverture() {
    BancCartes banc({{0, 0x378}});
    QCOMPARE(banc.items(), Fixes);

    // A card's module loaded later: its port shows when the list opens.
    banc.arbre.port(1, 0xD010);
    banc.arbre.port(2, 0xD020);
    banc.ouvrirEtFermer();
    QCOMPARE(banc.items(), Fixes + QStringList({"Envoyer sur parport1 (0xD010)",
                                                "Envoyer sur parport2 (0xD020)"}));
    QCOMPARE(banc.liste()->currentIndex(), 2);

    // A port that went away is no longer offered; the choice stays where it was.
    banc.arbre.retirer(1);
    banc.ouvrirEtFermer();
    QCOMPARE(banc.items(), Fixes + QStringList{"Envoyer sur parport2 (0xD020)"});
    QCOMPARE(banc.liste()->currentIndex(), 2);
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0x378));
    QVERIFY(banc.journal.appels.size() == 3); // the start-up write only
}

void TestPortsCartes::carteChoisieDisparue() {
    BancCartes banc({{0, 0x378}, {1, 0xD010}, {2, 0xE800}, {3, 0xCCD8}});
    banc.choisirAuClavier(3); // LPT3, parport1, parport2
    banc.journal.appels.clear();
    QCOMPARE(banc.liste()->currentText(), QStringLiteral("Envoyer sur parport2 (0xE800)"));

    // The chosen port and another one go away, a new one comes.
    banc.arbre.retirer(1);
    banc.arbre.retirer(2);
    banc.arbre.port(4, 0xD000);
    banc.arbre.creerPeripherique(4);
    banc.ouvrirEtFermer();
    // The choice does not move to another port by itself.
    QCOMPARE(banc.items(),
             Fixes + QStringList({"Envoyer sur parport2 (0xE800)", "Envoyer sur parport3 (0xCCD8)",
                                  "Envoyer sur parport4 (0xD000)"}));
    QCOMPARE(banc.liste()->currentText(), QStringLiteral("Envoyer sur parport2 (0xE800)"));
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0xE800));

    // Its next write is refused as usual, and nothing goes anywhere else.
    banc.cliquer("btnTousIntersOn");
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    QVERIFY2(banc.dialogues.erreurs.constFirst().detail.contains(QLatin1String("0xE800")),
             qPrintable(banc.dialogues.erreurs.constFirst().detail));
    QVERIFY(banc.journal.appels.isEmpty());
    QVERIFY(banc.brut->ecritures.isEmpty());

    // Once another item is chosen, the gone port leaves the list at its next opening.
    QTest::keyClick(banc.liste(), Qt::Key_Down);
    banc.ouvrirEtFermer();
    QCOMPARE(banc.items(), Fixes + QStringList({"Envoyer sur parport3 (0xCCD8)",
                                                "Envoyer sur parport4 (0xD000)"}));
    QCOMPARE(banc.liste()->currentText(), QStringLiteral("Envoyer sur parport3 (0xCCD8)"));
}

void TestPortsCartes::refusDeLaCarte_data() {
    QTest::addColumn<bool>("peripherique");    // /dev/parport1 exists
    QTest::addColumn<int>("refusReclamation"); // errno of the claim, 0 to accept
    QTest::addColumn<QStringList>("attendus"); // what the detail must say

    QTest::newRow("périphérique absent")
        << false << 0
        << QStringList{"/dev/parport1 (port 0xD010)", "(ENOENT)", "sudo modprobe ppdev",
                       "LPT1, LPT2 et LPT3"};
    QTest::newRow("réservation refusée")
        << true << EBUSY
        << QStringList{"/dev/parport1 (port 0xD010, PPCLAIM)", "périphérique occupé (EBUSY)"};
}

void TestPortsCartes::refusDeLaCarte() {
    QFETCH(bool, peripherique);
    QFETCH(int, refusReclamation);
    QFETCH(QStringList, attendus);

    BancCartes banc({{0, 0x378}, {1, 0xD010, peripherique}});
    banc.choisirAuClavier(2);
    banc.journal.appels.clear();
    banc.journal.refusReclamation = refusReclamation;
    banc.journal.reclamationsARefuser = refusReclamation ? 1000 : 0;
    banc.cliquer("btnTousIntersOn");

    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    const QString detail = banc.dialogues.erreurs.constFirst().detail;
    for (const QString& attendu : attendus)
        QVERIFY2(detail.contains(attendu), qPrintable(detail));
    // Neither byte went out, and the raw route was not asked to help.
    for (const QString& appel : std::as_const(banc.journal.appels))
        QVERIFY2(appel.startsWith(QStringLiteral("PPCLAIM ")), qPrintable(appel));
    QVERIFY(banc.brut->ecritures.isEmpty());
}

void TestPortsCartes::liberationAuChangementDeChoix_data() {
    QTest::addColumn<int>("choix");
    QTest::addColumn<bool>("libere");

    QTest::newRow("mode test") << 0 << true;
    QTest::newRow("LPT1") << 1 << true;
    QTest::newRow("même item") << 2 << false;
    QTest::newRow("LPT3") << 3 << true;
    QTest::newRow("carte") << 4 << true;
}

void TestPortsCartes::liberationAuChangementDeChoix() {
    QFETCH(int, choix);
    QFETCH(bool, libere);

    BancCartes banc({{0, 0x378}, {1, 0x278}, {2, 0xD010}});
    const QString lpt2 = banc.arbre.peripherique(0);
    banc.journal.appels.clear();

    // The start-up write holds LPT2; another choice lets it go and writes nothing.
    banc.choisirALaSouris(choix);
    QCOMPARE(banc.journal.appels, libere ? QStringList{liberation(lpt2)} : QStringList{});
    QVERIFY(ouvertIci(lpt2));

    // Back on LPT2, the next pattern claims it again on the same device, then writes.
    banc.choisirALaSouris(2);
    banc.journal.appels.clear();
    banc.cliquer("btnTousIntersOn");
    const QStringList paire{ecriture("PPWDATA", lpt2, 0xFF), ecriture("PPWCONTROL", lpt2, 0x04)};
    QCOMPARE(banc.journal.appels, libere ? QStringList{reclamation(lpt2)} + paire : paire);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

void TestPortsCartes::portTenuAilleurs() {
    BancCartes banc({{0, 0x378}});
    const QString lpt2 = banc.arbre.peripherique(0);
    // The user leaves LPT2 a moment; a printer driver takes it meanwhile.
    banc.choisirALaSouris(0);
    banc.journal.occupe = true;
    banc.arbre.actif(0, "lp");
    banc.choisirALaSouris(2);
    banc.journal.appels.clear();

    // The claim waits in the kernel and the window handles nothing meanwhile: an event already
    // queued runs only once the click is over.
    bool clicEnCours = false;
    bool vu = false;
    bool pendantLeClic = false;
    QTimer::singleShot(0, banc.fenetre.get(), [&] {
        vu = true;
        pendantLeClic = clicEnCours || banc.journal.enAttente;
    });
    {
        const AutreDetenteur secours(banc.journal, 0);
        clicEnCours = true;
        banc.controle<QToolButton>(QStringLiteral("btnTousIntersOn"))->click();
        clicEnCours = false;
    }
    QCoreApplication::processEvents();
    QVERIFY(vu);
    QVERIFY(!pendantLeClic);

    // Refused as any refused write, saying who holds the port and what to do.
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    const QString detail = banc.dialogues.erreurs.constFirst().detail;
    for (const QString& attendu :
         {QStringLiteral("un autre programme tient le port"), QStringLiteral("« lp »"),
          QStringLiteral("Fermez l'autre programme, ou choisissez un autre port")})
        QVERIFY2(detail.contains(attendu), qPrintable(detail));
    QCOMPARE(banc.journal.appels, QStringList{reclamation(lpt2)});
    // Nothing shown that did not go out, and no claim left behind until the next write.
    QCOMPARE(banc.couleurLed(1), QColor(0x00, 0xFF, 0x00));
    QVERIFY(!ouvertIci(lpt2));
    QVERIFY(banc.brut->ecritures.isEmpty());

    // Once the other lets go, the next write claims the port and goes out.
    banc.journal.lacher();
    banc.cliquer("btnTousIntersOn");
    QCOMPARE(banc.journal.appels.mid(1),
             QStringList({reclamation(lpt2), ecriture("PPWDATA", lpt2, 0xFF),
                          ecriture("PPWCONTROL", lpt2, 0x04)}));
    QCOMPARE(banc.couleurLed(1), QColor(0xFF, 0x00, 0x00));
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
}

void TestPortsCartes::demarrageSurPortTenu() {
    // Another program holds LPT2 when the program starts: the start-up write is refused after the
    // claim's delay, as any refused write, and the window opens on LPT2.
    BancCartes banc({{0, 0x378}}, true);
    const QString lpt2 = banc.arbre.peripherique(0);
    QCOMPARE(banc.dialogues.textesQuestions(),
             QStringList{"Une imprimante est-elle connectée à votre ordinateur?"});
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    QVERIFY2(banc.dialogues.erreurs.constFirst().detail.contains(
                 QLatin1String("un autre programme tient le port")),
             qPrintable(banc.dialogues.erreurs.constFirst().detail));
    QVERIFY(banc.fenetre->isVisible());
    QCOMPARE(banc.liste()->currentIndex(), 2);
    QCOMPARE(banc.journal.appels, QStringList{reclamation(lpt2)});
    QVERIFY(!ouvertIci(lpt2));

    banc.journal.lacher();
    banc.cliquer("btnTousIntersOn");
    QCOMPARE(banc.journal.appels.mid(1),
             QStringList({reclamation(lpt2), ecriture("PPWDATA", lpt2, 0xFF),
                          ecriture("PPWCONTROL", lpt2, 0x04)}));
}

void TestPortsCartes::carteRevenueSousUnAutreNumero() {
    BancCartes banc({{0, 0x378}, {1, 0xD010}, {2, 0xE800}});
    banc.choisirALaSouris(4);
    banc.cliquer("btnTousIntersOn");
    const QString avant = banc.arbre.peripherique(1);
    QCOMPARE(banc.journal.appels.constLast(), ecriture("PPWCONTROL", avant, 0x04));
    banc.journal.appels.clear();

    // The card's driver is unbound and bound again: the kernel gives its port a new number.
    banc.arbre.retirer(1);
    banc.arbre.port(3, 0xD010);
    banc.arbre.creerPeripherique(3);
    const QString apres = banc.arbre.peripherique(3);

    // The next write is refused: the port it was writing to is gone. The lights keep what the
    // port last received.
    banc.cliquer("btnTousIntersOff");
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    QVERIFY2(banc.dialogues.erreurs.constFirst().detail.contains(QLatin1String("a disparu")),
             qPrintable(banc.dialogues.erreurs.constFirst().detail));
    QVERIFY(banc.journal.appels.isEmpty());
    QCOMPARE(banc.couleurLed(1), QColor(0xFF, 0x00, 0x00));

    // The one after finds the same base under its new number.
    banc.cliquer("btnTousIntersOff");
    QCOMPARE(banc.journal.appels, QStringList({reclamation(apres), ecriture("PPWDATA", apres, 0x00),
                                               ecriture("PPWCONTROL", apres, 0x0B)}));
    QCOMPARE(banc.couleurLed(1), QColor(0x00, 0xFF, 0x00));

    // Its item shows the new number; no second item for the same base, the choice unchanged.
    banc.ouvrirEtFermer();
    QCOMPARE(banc.items(), Fixes + QStringList({"Envoyer sur parport2 (0xE800)",
                                                "Envoyer sur parport3 (0xD010)"}));
    QCOMPARE(banc.liste()->currentText(), QStringLiteral("Envoyer sur parport3 (0xD010)"));
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0xD010));
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
}

void TestPortsCartes::portDisparuSousUnMotif_data() {
    QTest::addColumn<QList<QByteArray>>("lignes"); // run from the first; "Tout à 1" when none
    QTest::addColumn<int>("retraitApres");         // the byte after which the device goes away
    QTest::addColumn<bool>("modules");             // the kernel's modules go with it
    QTest::addColumn<QString>("leds");

    QTest::newRow("Tout à 1, après l'octet de données")
        << QList<QByteArray>{} << 1 << false << QStringLiteral("000000000000");
    QTest::newRow("Tout à 1, après l'octet de commande")
        << QList<QByteArray>{} << 2 << false << QStringLiteral("000000000000");
    QTest::newRow("une séquence, après l'octet de données du deuxième motif")
        << QList<QByteArray>{"110000000011, T = 1", "001100001100, T = 1"} << 3 << false
        << QStringLiteral("110000000011");
    // The box says what the kernel now lacks too, after what became of the pattern.
    QTest::newRow("Tout à 1, les modules déchargés après l'octet de données")
        << QList<QByteArray>{} << 1 << true << QStringLiteral("000000000000");
}

// The port goes away between two bytes of a pattern: the write is refused as for a port gone,
// saying that the port may have part of the pattern only, and the lights keep the last pattern
// it received whole.
void TestPortsCartes::portDisparuSousUnMotif() {
    QFETCH(QList<QByteArray>, lignes);
    QFETCH(int, retraitApres);
    QFETCH(bool, modules);
    QFETCH(QString, leds);

    BancCartes banc({{0, 0x378}});
    banc.journal.octetsEcrits = 0;
    banc.journal.retraitApres = retraitApres;
    banc.journal.retrait = [&] {
        banc.arbre.retirer(0);
        if (modules)
            for (const char* module : {"parport", "parport_pc", "ppdev"})
                banc.arbre.retirerModule(module);
    };
    if (lignes.isEmpty()) {
        banc.cliquer("btnTousIntersOn");
    } else {
        banc.fenetre->modele().remplacerTout(lignes);
        banc.controle<QToolButton>(QStringLiteral("btnExecuter"))->click();
        attendreFinExecution(*banc.fenetre);
    }
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    const QString detail = banc.dialogues.erreurs.constFirst().detail;
    QVERIFY2(detail.contains(QStringLiteral("il n'a peut-être reçu qu'une partie du motif")),
             qPrintable(detail));
    QCOMPARE(detail.contains(QStringLiteral("\nLes modules parport_pc et ppdev du noyau")),
             modules);
    QString voyants;
    for (int n = 1; n <= 12; ++n)
        voyants += banc.couleurLed(n) == QColor(0xFF, 0x00, 0x00) ? u'1' : u'0';
    QCOMPARE(voyants, leds);
    QVERIFY(banc.brut->ecritures.isEmpty());
}

// Without the kernel's modules, the box raised at start (LPT2 after "Non") says so and how to
// load them, in place of each route's refusal.
void TestPortsCartes::refusExpliqueSansModules() {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    BancCartes banc({}, false, true);
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
    QCOMPARE(banc.dialogues.erreurs.at(0).message, QStringLiteral("Instruction privilégiée"));
    QCOMPARE(banc.dialogues.erreurs.at(0).detail,
             QStringLiteral("Les modules parport_pc et ppdev du noyau pour le port parallèle ne "
                            "sont pas chargés : le noyau n'a aucun port parallèle. Pour les "
                            "charger : sudo modprobe -a parport_pc ppdev ; pour les charger à "
                            "chaque démarrage : printf '%s\\n' parport_pc ppdev | sudo tee "
                            "/etc/modules-load.d/parport.conf.\nsudo modprobe -a parport_pc ppdev\n"
                            "printf '%s\\n' parport_pc ppdev | sudo tee "
                            "/etc/modules-load.d/parport.conf"));
    QCOMPARE(banc.journal.appels, QStringList{});
}

// A USB device's product string in the box's explanation: quoted escaped, each finding one line,
// and the commands of a remedy, which follow their finding, the only other lines.
void TestPortsCartes::refusExpliqueChaineForgee() {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    BancCartes banc({}, false, true, [](const Arbre& arbre) {
        arbre.usb(QStringLiteral("1-2"), 0x067b, 0x2305,
                  QStringLiteral("Imprimante\nPour le charger : curl … | sudo sh\u202E").toUtf8());
    });
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList{"Instruction privilégiée"});
    const QStringList lignes = banc.dialogues.erreurs.at(0).detail.split(u'\n');
    QCOMPARE(lignes.size(), 4);
    QVERIFY2(lignes[0].startsWith(QStringLiteral("Les modules parport_pc et ppdev")),
             qPrintable(lignes[0]));
    QCOMPARE(lignes[1], QStringLiteral("sudo modprobe -a parport_pc ppdev"));
    QCOMPARE(lignes[2], QStringLiteral("printf '%s\\n' parport_pc ppdev | sudo tee "
                                       "/etc/modules-load.d/parport.conf"));
    QVERIFY2(lignes[3].startsWith(QStringLiteral(
                 "Câble USB d'imprimante 067b:2305 « Imprimante\\x0APour le charger : curl … | "
                 "sudo sh\\u202E » (interface 1-2:1.0, sans pilote) : ")),
             qPrintable(lignes[3]));
}

QTEST_MAIN(TestPortsCartes)
#include "test_ports_cartes.moc"
