// SPDX-License-Identifier: GPL-3.0-or-later
// The port list with the ports of PCI and PCIe cards: the items after the four fixed ones come
// from the kernel's port table, and their writes go through their ppdev device only.
#include "arbre_ports.h"
#include "dialogues_scriptees.h"
#include "ecrivain_enregistreur.h"
#include "ecrivain_linux.h"
#include "modele_sequence.h"
#include "tfmprincipale.h"
#include "tic_controle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QToolButton>
#include <QtTest>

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

    explicit BancCartes(const QList<PortArbre>& ports) {
        for (const PortArbre& p : ports) {
            arbre.port(p.numero, p.base);
            if (p.peripherique)
                arbre.creerPeripherique(p.numero);
        }
        auto enregistreur = std::make_unique<EcrivainEnregistreur>();
        brut = enregistreur.get();
        port = std::make_unique<EcrivainLinux>(
            std::make_unique<EcrivainPpdev>(arbre.parports(), arbre.dev(),
                                            std::make_unique<CommandesEspion>(journal)),
            std::move(enregistreur));
        dialogues.reponses.enqueue(Bouton::Non);
        fenetre = std::make_unique<TfmPrincipale>(Services{*port, dialogues, tic});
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
private Q_SLOTS:
    void items_data();
    void items();
    void carteChoisieAuClavier();
    void carteChoisieALaSouris();
    void listeLueAChaqueOuverture();
    void carteChoisieDisparue();
    void refusDeLaCarte_data();
    void refusDeLaCarte();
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

    // From LPT2, two steps down: LPT3, then the card. Choosing writes nothing.
    banc.choisirAuClavier(2);
    QCOMPARE(banc.liste()->currentIndex(), 4);
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0xD010));
    QCOMPARE(banc.fenetre->PortControle(), quint16(0xD012));
    QVERIFY(banc.journal.appels.isEmpty());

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

    // Back up to LPT2: the card keeps its bytes, the next pattern goes to LPT2 only.
    banc.journal.appels.clear();
    QTest::keyClick(banc.liste(), Qt::Key_Up);
    QTest::keyClick(banc.liste(), Qt::Key_Up);
    banc.cliquer("btnTousIntersOff");
    QCOMPARE(banc.journal.appels, QStringList({ecriture("PPWDATA", legacy, 0x00),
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
    banc.journal.appels.clear();
    banc.choisirAuClavier(3); // LPT3, parport1, parport2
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
    banc.journal.appels.clear();
    banc.journal.refusReclamation = refusReclamation;
    banc.journal.reclamationsARefuser = refusReclamation ? 1000 : 0;
    banc.choisirAuClavier(2);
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

QTEST_MAIN(TestPortsCartes)
#include "test_ports_cartes.moc"
