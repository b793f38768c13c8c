// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list through its controls: selecting a line by mouse and keys, insert, add,
// delete with and without confirmation, deselect, the hold-time field, the list's capacity.
#include "banc_fenetre.h"
#include "conversion.h"
#include "dialogues_qt.h"
#include "erreur.h"
#include "interrupteur.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "pendant_dialogue.h"
#include "principal_test.h"
#include "registres.h"
#include "voyant.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListView>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>
#include <functional>

using Lignes = QList<QByteArray>;

// Drives the main window's sequence list by clicks and keys, and checks what an action does to the
// lines, the selection, the port, the outputs and the modified flag. A window test builds its own
// window, usually through Banc, brings it to a known state, acts, then compares. Sorties gathers
// switches, lights and hold field into one comparable value, and paire gives the two writes
// expected for a line. Port writes accumulate, so tests clear the record before the action they
// measure. The macro lets data rows carry a Bouton.
Q_DECLARE_METATYPE(Bouton)

namespace {
constexpr quint16 Donnees = 0x378; // LPT2, the port the bench starts on
constexpr quint16 Controle = 0x37A;

// The two writes that apply a pattern.
QList<Ecriture> paire(QByteArrayView motif) {
    // Data register first, then control: the recorded writes are compared in order. Callers pass a
    // whole line, hold time included. The bytes come from registres, so the coding itself is
    // pinned by the tests that spell the bytes out.
    return {{Donnees, registres::octetDonnees(motif)}, {Controle, registres::octetControle(motif)}};
}

// Lines with distinct patterns and hold times, none of them 1 (the field's value at start).
Lignes lignesDistinctes(int nombre) {
    Lignes lignes;
    for (int i = 0; i < nombre; ++i) {
        QByteArray motif;
        // 397 is odd, so the patterns don't repeat within 4096 lines. Bit 0 becomes the first
        // character: i = 0 gives 1234, hence "010010110010, T = 2".
        const int bits = (i * 397 + 1234) % 4096;
        for (int k = 0; k < 12; ++k)
            motif.append(bits & (1 << k) ? '1' : '0');
        // Line i holds for i + 2 seconds, and the tests work out the expected field value from the
        // index that way.
        lignes.append(motif + ", T = " + QByteArray::number(i + 2));
    }
    return lignes;
}

// The window with the list's own helpers; every action goes through a control.
struct Banc : BancFenetre {
    using BancFenetre::BancFenetre;
    // The folder and the file written by ouvrir() go away with the bench.
    QTemporaryDir dossier;

    QListView* liste() const { return controle<QListView>(QStringLiteral("ListeSeq")); }
    QSpinBox* champ() const { return controle<QSpinBox>(QStringLiteral("seTempo")); }
    // Returned by reference, so a test that needs the earlier lines copies them into a value
    // before it acts.
    const Lignes& lignes() const { return fenetre->modele().lignes(); }
    // -1 when no line is selected.
    int selection() const { return fenetre->indexSelectionne(); }

    void cliquer(const QString& bouton) { QTest::mouseClick(controle(bouton), Qt::LeftButton); }
    // Switches count from 1: Inter1 is the first character of the pattern, Inter12 the last.
    void cliquerInter(int k) { cliquer(QStringLiteral("Inter%1").arg(k)); }

    void touche(Qt::Key touche) { QTest::keyClick(liste(), touche); }

    void cocher(const QString& nom, bool coche) {
        auto* boite = controle<QCheckBox>(nom);
        // A click toggles, so it is sent only when the state differs. It lands near the left edge,
        // on the box itself, not at the centre of the widget.
        if (boite->isChecked() != coche)
            QTest::mouseClick(boite, Qt::LeftButton, {}, QPoint(6, boite->height() / 2));
        // A failed check in a helper returns from the helper only. The test is marked as failed
        // but goes on to its next line.
        QCOMPARE(boite->isChecked(), coche);
    }

    // Opens a file holding these lines through File > Open; the document is then unmodified.
    void ouvrir(const Lignes& contenu) {
        const QString chemin = dossier.filePath(QStringLiteral("sequence.dat"));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray& l : contenu)
            fichier.write(l + "\r\n");
        // Closed before the window reads it, so that buffered lines are on disk.
        fichier.close();
        // The answer has to be queued first: trigger() runs the opening at once, and the opening
        // asks for a file.
        dialogues.fichiersAOuvrir.enqueue(chemin);
        fenetre->findChild<QAction*>(QStringLiteral("mnuOuvrir"))->trigger();
        // The lines must come back exactly as written, which lets tests load malformed ones too.
        QCOMPARE(lignes(), contenu);
        QVERIFY(!fenetre->Modifie());
        QVERIFY(dialogues.erreurs.isEmpty());
        // Whatever the opening asked or wrote is dropped, so that a test counts what its own
        // action causes.
        dialogues.questions.clear();
        port.ecritures.clear();
    }
};

// What the outputs show: the switches, the lights and the hold-time field.
struct Sorties {
    // Both strings hold one character per output, twelve in all, in the order of a line's pattern.
    QString inters;
    QString leds;
    int tempo;
    bool operator==(const Sorties&) const = default;
};
Sorties sorties(const Banc& banc) {
    return {banc.inters(), banc.leds(), banc.champ()->value()};
}
// The outputs once a line has been applied.
Sorties sortiesDe(const QByteArray& ligne, int tempo) {
    // Once a line is applied, switches and lights both show its first twelve characters. The hold
    // time is passed apart because the field limits it: a line with T = 5000 shows 3600.
    return {QString::fromLatin1(ligne.left(12)), QString::fromLatin1(ligne.left(12)), tempo};
}

// QCOMPARE finds this overload through the type's namespace, so it must stay beside Sorties. Qt
// Test frees the returned string.
char* toString(const Sorties& s) {
    return QTest::toString(
        QStringLiteral("inters %1, leds %2, tempo %3").arg(s.inters, s.leds).arg(s.tempo));
}

// The printer question gets "Non"; every later question goes to the real message box.
class DialoguesAuClavier final : public Dialogues {
public:
    // Shows real message boxes, which block until something closes them.
    DialoguesQt reels;
    QStringList questions;
    QStringList erreurs;

    Bouton message(const QString& texte, GenreMessage genre, Boutons boutons,
                   const QString& description) override {
        // Recorded before the count is read, so the first question makes the size 1 and gets Non
        // without a box. From the second on, the real box appears.
        questions.append(texte);
        return questions.size() == 1 ? Bouton::Non
                                     : reels.message(texte, genre, boutons, description);
    }
    // Recorded without showing a box, which would otherwise wait for a key nobody sends.
    void erreur(const QString& message, const QString&) override { erreurs.append(message); }
    std::optional<QString> fichierAOuvrir() override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const QString&) override { return std::nullopt; }
};

const QString QuestionSuppression =
    QStringLiteral("Etes-vous sûr de vouloir effacer la ligne sélectionnée?");
const QString ErreurInsertion = QStringLiteral("Impossible d'insérer une ligne");
} // namespace

// A slot whose name ends in _data fills the table for the test of the same name, which then runs
// once per row. A QFETCH must name the type its column was declared with.
class TestListe : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void selectionEcritLeBancEtLePort_data();
    void selectionEcritLeBancEtLePort();
    void selectionAuClavier_data();
    void selectionAuClavier();
    void clavierApresDeselection();
    void selectionParProgrammeSansReaction();
    void tempoBorne_data();
    void tempoBorne();
    void tempoIncorrect_data();
    void tempoIncorrect();
    void selectionPortRefuse();
    void inserer_data();
    void inserer();
    void insererPortRefuse();
    void supprimer_data();
    void supprimer();
    void supprimerAuClavier_data();
    void supprimerAuClavier();
    void supprimerSansSelection();
    void supprimerPuisLigneIncorrecte();
    void supprimerPortRefuse();
    void deselectionner();
    void capacite_data();
    void capacite();
    void capaciteParDefaut();
    void nombresEnFrancais();
};

void TestListe::selectionEcritLeBancEtLePort_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<Ecriture>>("ecritures");
    // The first eight characters are data bits 0 to 7, lowest first: 11000000 gives 0x03. The last
    // four are control bits 0 to 3, of which the parallel port inverts 0, 1 and 3: 0011 is 0x0C,
    // and 0x0C xor 0x0B gives 0x07.
    QTest::newRow("110000000011") << 1 << QList<Ecriture>({{0x378, 0x03}, {0x37A, 0x07}});
    QTest::newRow("001100001100") << 2 << QList<Ecriture>({{0x378, 0x0C}, {0x37A, 0x08}});
    QTest::newRow("000011110000") << 3 << QList<Ecriture>({{0x378, 0xF0}, {0x37A, 0x0B}});
}

void TestListe::selectionEcritLeBancEtLePort() {
    QFETCH(int, index);
    QFETCH(QList<Ecriture>, ecritures);
    Banc banc;
    banc.afficher();
    const Lignes avant = banc.lignes();
    // The lines tested here hold for 1 s, which is also the field's starting value. Moving it to 2
    // first proves that the selection sets it.
    banc.champ()->setFocus();
    QTest::keyClick(banc.champ(), Qt::Key_Up); // no line selected: only the field changes
    QCOMPARE(banc.champ()->value(), 2);
    banc.port.ecritures.clear();

    banc.cliquerLigne(index);
    QCOMPARE(banc.selection(), index);
    QCOMPARE(banc.port.ecritures, ecritures);
    QCOMPARE(sorties(banc), sortiesDe(avant.at(index), 1));
    // Setting the switches and the field from a line must not be taken for an edit and written
    // back to it.
    QCOMPARE(banc.lignes(), avant);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

void TestListe::selectionAuClavier_data() {
    QTest::addColumn<int>("depart");
    QTest::addColumn<int>("touche");
    // The key's target; a page key's step depends on the view's height, so it is a range.
    QTest::addColumn<int>("premier");
    QTest::addColumn<int>("dernier");
    QTest::newRow("Down") << 5 << int(Qt::Key_Down) << 6 << 6;
    QTest::newRow("Up") << 5 << int(Qt::Key_Up) << 4 << 4;
    QTest::newRow("Home") << 5 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("End") << 5 << int(Qt::Key_End) << 19 << 19;
    QTest::newRow("PageDown") << 5 << int(Qt::Key_PageDown) << 7 << 19;
    QTest::newRow("PageUp") << 15 << int(Qt::Key_PageUp) << 0 << 13;
}

void TestListe::selectionAuClavier() {
    QFETCH(int, depart);
    QFETCH(int, touche);
    QFETCH(int, premier);
    QFETCH(int, dernier);
    Banc banc;
    banc.afficher();
    const Lignes lignes = lignesDistinctes(20);
    banc.ouvrir(lignes);
    banc.cliquerLigne(depart);
    QCOMPARE(banc.selection(), depart);
    // The starting line is applied already, so the changes seen after the key come from the key
    // alone.
    QCOMPARE(sorties(banc), sortiesDe(lignes.at(depart), depart + 2));
    banc.port.ecritures.clear();

    banc.touche(Qt::Key(touche));
    const int choisie = banc.selection();
    QVERIFY2(choisie >= premier && choisie <= dernier, qPrintable(QString::number(choisie)));
    // The new line is applied, as by a click.
    QCOMPARE(banc.port.ecritures, paire(lignes.at(choisie)));
    QCOMPARE(sorties(banc), sortiesDe(lignes.at(choisie), choisie + 2));
    QCOMPARE(banc.lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());

    // Each further press applies the line it reaches.
    if (touche == Qt::Key_Down || touche == Qt::Key_Up) {
        banc.touche(Qt::Key(touche));
        const int suivante = choisie + (touche == Qt::Key_Down ? 1 : -1);
        QCOMPARE(banc.selection(), suivante);
        QCOMPARE(banc.port.ecritures.mid(2), paire(lignes.at(suivante)));
        QCOMPARE(sorties(banc), sortiesDe(lignes.at(suivante), suivante + 2));
    }
}

void TestListe::clavierApresDeselection() {
    // With no line selected, an arrow key starts again from the first line.
    Banc banc;
    banc.afficher();
    const Lignes lignes = lignesDistinctes(5);
    banc.ouvrir(lignes);
    banc.cliquerLigne(3);
    banc.cliquer(QStringLiteral("btnDeselectionner"));
    QCOMPARE(banc.selection(), -1);
    banc.port.ecritures.clear();
    banc.touche(Qt::Key_Down);
    QCOMPARE(banc.selection(), 0);
    QCOMPARE(banc.port.ecritures, paire(lignes.at(0)));
    QCOMPARE(sorties(banc), sortiesDe(lignes.at(0), 2));
}

void TestListe::selectionParProgrammeSansReaction() {
    // A run selects each line itself: the field keeps its value while it runs and each step
    // writes its pattern once, as it would not if the click reaction ran too. Once it is over,
    // the field shows the hold of the line left selected.
    Banc banc;
    banc.afficher();
    const Lignes lignes = lignesDistinctes(3);
    banc.ouvrir(lignes);
    QList<int> champPendant;
    // Samples the field during the run. It has to be in place before the button is clicked.
    banc.tic.apresAttente = [&] {
        champPendant << banc.champ()->value();
    };
    banc.cliquer(QStringLiteral("btnExecuter"));
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(banc.selection(), 2);
    // Without a single sample, the comparison below would match two empty lists.
    QVERIFY(!champPendant.isEmpty());
    // Each sample must be 1, the field's starting value. No line holds for 1 s, so a field that
    // followed the selection would show.
    QCOMPARE(champPendant, QList<int>(champPendant.size(), 1));
    QCOMPARE(banc.champ()->value(), convertirEntier(ligne::texteTempo(lignes.at(2))));
    // Six writes, two per line. If the click reaction ran as well, a line's pair would appear more
    // than once.
    QCOMPARE(banc.port.ecritures, paire(lignes.at(0)) + paire(lignes.at(1)) + paire(lignes.at(2)));
    QCOMPARE(banc.lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

void TestListe::tempoBorne_data() {
    QTest::addColumn<QByteArray>("tempo");
    QTest::addColumn<int>("affiche");
    // The field runs from 1 to 3600. 3600 and 3601 pin the upper edge, and 2147483647, the largest
    // 32-bit int, still converts and is then limited.
    QTest::newRow("5000") << QByteArray("5000") << 3600;
    QTest::newRow("3601") << QByteArray("3601") << 3600;
    QTest::newRow("2147483647") << QByteArray("2147483647") << 3600;
    QTest::newRow("0") << QByteArray("0") << 1;
    QTest::newRow("-12") << QByteArray("-12") << 1;
    QTest::newRow("3600") << QByteArray("3600") << 3600;
}

void TestListe::tempoBorne() {
    QFETCH(QByteArray, tempo);
    QFETCH(int, affiche);
    Banc banc;
    banc.afficher();
    // The direct rewrite is on: were the field's change reaction attached while the field is
    // set, the line would take the clamped value.
    QVERIFY(banc.controle<QCheckBox>(QStringLiteral("cbModifDirecteSeq"))->isChecked());
    const Lignes lignes = {"000000000000, T = 2", "110000000011, T = " + tempo};
    banc.ouvrir(lignes);
    banc.cliquerLigne(1);
    QCOMPARE(banc.champ()->value(), affiche);
    // The list keeps the hold time as the file gave it: "T = 5000" stays in the line while the
    // field shows 3600.
    QCOMPARE(banc.lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x03}, {0x37A, 0x07}}));
    QCOMPARE(sorties(banc), sortiesDe(lignes.at(1), affiche));
}

void TestListe::tempoIncorrect_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << QByteArray("110000000011, T = abc")
                             << QStringLiteral("'abc' n'est pas une valeur entière correcte");
    QTest::newRow("empty") << QByteArray("110000000011, T = ")
                           << QStringLiteral("'' n'est pas une valeur entière correcte");
    // A line too short to have a hold time yields an empty text, hence the same message as for an
    // empty one.
    QTest::newRow("short line") << QByteArray("1100")
                                << QStringLiteral("'' n'est pas une valeur entière correcte");
    // The whole text must be a number. The leading 12 is not taken on its own.
    QTest::newRow("trailing") << QByteArray("110000000011, T = 12 s")
                              << QStringLiteral("'12 s' n'est pas une valeur entière correcte");
    // One above the largest 32-bit int, so the conversion fails. One less is accepted and limited,
    // as tempoBorne shows.
    QTest::newRow("too large") << QByteArray("110000000011, T = 2147483648")
                               << QStringLiteral(
                                      "'2147483648' n'est pas une valeur entière correcte");
}

void TestListe::tempoIncorrect() {
    QFETCH(QByteArray, ligne);
    QFETCH(QString, message);
    Banc banc;
    banc.afficher();
    const Lignes lignes = {"001100001100, T = 2", ligne};
    banc.ouvrir(lignes);
    // Puts known values in the outputs, so that the failed selection can be seen to leave them
    // alone.
    banc.cliquerLigne(0);
    const Sorties avant = sorties(banc);
    QCOMPARE(avant, sortiesDe(lignes.at(0), 2));
    banc.port.ecritures.clear();

    banc.cliquerLigne(1);
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList({message}));
    QCOMPARE(banc.selection(), 1);
    QCOMPARE(sorties(banc), avant);
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());

    // The field's change reaction is in place again: an arrow press rewrites the selected line
    // from the switches, which still show line 0's pattern.
    banc.champ()->setFocus();
    QTest::keyClick(banc.champ(), Qt::Key_Up);
    QCOMPARE(banc.champ()->value(), 3);
    QCOMPARE(banc.lignes(), Lignes({lignes.at(0), "001100001100, T = 3"}));
    QVERIFY(banc.fenetre->Modifie());
    // Rewriting the line from the field changes the document only. Nothing goes to the port.
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
}

void TestListe::selectionPortRefuse() {
    // The field is set before the port write fails; the switches and lights keep what they had.
    Banc banc;
    banc.afficher();
    const Lignes lignes = lignesDistinctes(3);
    banc.ouvrir(lignes);
    banc.cliquerLigne(0);
    const Sorties avant = sorties(banc);
    banc.port.refuser = true;
    banc.cliquerLigne(2);
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList({QStringLiteral("Instruction privilégiée")}));
    QCOMPARE(banc.selection(), 2);
    QCOMPARE(sorties(banc), Sorties({avant.inters, avant.leds, 4}));
    QCOMPARE(banc.lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
}

void TestListe::inserer_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("index");
    const QString inserer = QStringLiteral("btnInsererLigne");
    const QString ajouter = QStringLiteral("btnAjouterLigne");
    // The window starts with seven lines, numbered 0 to 6, so 7 means the end. The index is both
    // where the new line goes and what is selected afterwards. "Ajouter" appends whatever the
    // selection.
    QTest::newRow("Insérer, no selection") << inserer << -1 << 7;
    QTest::newRow("Insérer before line 3") << inserer << 3 << 3;
    QTest::newRow("Insérer before the first") << inserer << 0 << 0;
    QTest::newRow("Insérer before the last") << inserer << 6 << 6;
    QTest::newRow("Ajouter, no selection") << ajouter << -1 << 7;
    QTest::newRow("Ajouter, line 3 selected") << ajouter << 3 << 7;
}

void TestListe::inserer() {
    QFETCH(QString, bouton);
    QFETCH(int, selection);
    QFETCH(int, index);
    Banc banc;
    banc.afficher();
    // With the direct rewrite on, the switch clicks below would change the selected line before
    // the button is pressed.
    banc.cocher(QStringLiteral("cbModifDirecteSeq"), false);
    const Lignes avant = banc.lignes();
    if (selection >= 0) {
        banc.cliquerLigne(selection);
        QCOMPARE(banc.selection(), selection);
    }
    // The switch bank now differs from any line: 110000000011 and 2 s.
    banc.cliquer(QStringLiteral("btnTousIntersOff"));
    for (int k : {1, 2, 11, 12})
        banc.cliquerInter(k);
    banc.champ()->setFocus();
    QTest::keyClick(banc.champ(), Qt::Key_Up);
    // Confirms what the button is about to insert, so a later mismatch points at the insertion and
    // not at the setup.
    QCOMPARE(banc.fenetre->LireInters(), QByteArray("110000000011, T = 2"));
    QCOMPARE(banc.lignes(), avant);
    banc.port.ecritures.clear();

    banc.cliquer(bouton);
    Lignes attendues = avant;
    attendues.insert(index, "110000000011, T = 2");
    QCOMPARE(banc.lignes(), attendues);
    QCOMPARE(banc.selection(), index);
    // Sent once by the insertion and once more by applying the selected new line; a program
    // selection adds nothing.
    const QList<Ecriture> pair = {{0x378, 0x03}, {0x37A, 0x07}};
    // Four writes in all. A selection that also set off the click reaction would add more.
    QCOMPARE(banc.port.ecritures, pair + pair);
    QCOMPARE(sorties(banc), sortiesDe("110000000011", 2));
    QVERIFY(banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QVERIFY(banc.dialogues.questions.isEmpty());
}

void TestListe::insererPortRefuse() {
    // The line goes in before the port write fails; the selection that would come after does not
    // happen, but the document is marked, or closing would lose the new line without a question.
    Banc banc;
    banc.afficher();
    const Lignes avant = banc.lignes();
    banc.port.refuser = true;
    banc.cliquer(QStringLiteral("btnInsererLigne"));
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList({QStringLiteral("Instruction privilégiée")}));
    // A fresh window has its switches off and the field at 1, and with no selection the line goes
    // to the end.
    QCOMPARE(banc.lignes(), avant + Lignes({"000000000000, T = 1"}));
    QCOMPARE(banc.selection(), -1);
    QVERIFY(banc.fenetre->Modifie());
}

void TestListe::supprimer_data() {
    QTest::addColumn<Lignes>("lignes");
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("confirmer");
    QTest::addColumn<Bouton>("reponse");
    QTest::addColumn<Lignes>("apres");
    QTest::addColumn<int>("selectionApres");

    const Lignes l = lignesDistinctes(5);
    // Gives the list without line i. It holds l by reference and is used only inside this
    // function, while l is alive.
    const auto sans = [&l](int i) {
        Lignes r = l;
        r.removeAt(i);
        return r;
    };
    // After a deletion the selection keeps its index, where the next line has moved up. When the
    // last line goes, it steps back: 4 becomes 3. When nothing is left, it is -1.
    QTest::newRow("middle") << l << 2 << false << Bouton::Oui << sans(2) << 2;
    QTest::newRow("first") << l << 0 << false << Bouton::Oui << sans(0) << 0;
    QTest::newRow("last of several") << l << 4 << false << Bouton::Oui << sans(4) << 3;
    QTest::newRow("only line") << l.mid(0, 1) << 0 << false << Bouton::Oui << Lignes() << -1;
    QTest::newRow("confirmed Oui") << l << 2 << true << Bouton::Oui << sans(2) << 2;
    QTest::newRow("confirmed Oui, last") << l << 4 << true << Bouton::Oui << sans(4) << 3;
    QTest::newRow("confirmed Non") << l << 2 << true << Bouton::Non << l << 2;
    // Closing the box answers Annuler, which must keep the line just as Non does.
    QTest::newRow("confirmation closed") << l << 2 << true << Bouton::Annuler << l << 2;
}

void TestListe::supprimer() {
    QFETCH(Lignes, lignes);
    QFETCH(int, selection);
    QFETCH(bool, confirmer);
    QFETCH(Bouton, reponse);
    QFETCH(Lignes, apres);
    QFETCH(int, selectionApres);
    Banc banc;
    banc.afficher();
    banc.ouvrir(lignes);
    banc.cocher(QStringLiteral("cbConfirmerSuppression"), confirmer);
    banc.cliquerLigne(selection);
    QCOMPARE(banc.selection(), selection);
    const Sorties avant = sorties(banc);
    banc.port.ecritures.clear();
    // Queued for the unconfirmed rows too. There the answer stays unused, and the check that no
    // question was asked proves it.
    banc.dialogues.reponses.enqueue(reponse);

    banc.cliquer(QStringLiteral("btnSupprimerLigne"));
    if (confirmer) {
        QCOMPARE(banc.dialogues.questions.size(), 1);
        const DialoguesScriptees::Question& q = banc.dialogues.questions.constFirst();
        QCOMPARE(q.texte, QuestionSuppression);
        QVERIFY(q.genre == GenreMessage::Confirmation);
        QVERIFY(q.boutons == (Bouton::Oui | Bouton::Non));
    } else {
        QVERIFY(banc.dialogues.questions.isEmpty());
    }
    QCOMPARE(banc.lignes(), apres);
    QCOMPARE(banc.selection(), selectionApres);
    // Taken from the row's own lists, so a refused deletion also expects an unmodified document.
    const bool supprimee = apres.size() < lignes.size();
    QCOMPARE(banc.fenetre->Modifie(), supprimee);
    if (supprimee && selectionApres >= 0) {
        // The line that took the deleted one's place, or the one before it, is applied.
        const QByteArray appliquee = apres.at(selectionApres);
        QCOMPARE(banc.port.ecritures, paire(appliquee));
        QCOMPARE(sorties(banc), sortiesDe(appliquee, lignes.indexOf(appliquee) + 2));
    } else {
        // Nothing was deleted, or nothing is left to apply. In both cases the port stays quiet and
        // the outputs keep the old line.
        QVERIFY(banc.port.ecritures.isEmpty());
        QCOMPARE(sorties(banc), avant);
    }
    QVERIFY(banc.dialogues.erreurs.isEmpty());
}

void TestListe::supprimerAuClavier_data() {
    QTest::addColumn<int>("touche");
    QTest::addColumn<bool>("supprimee");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
}

void TestListe::supprimerAuClavier() {
    // The real confirmation box: Escape answers Non, Enter the default Oui.
    QFETCH(int, touche);
    QFETCH(bool, supprimee);
    // Built by hand because this test needs real boxes. The three services are declared before the
    // window, so they are destroyed after it.
    EcrivainEnregistreur port;
    DialoguesAuClavier dialogues;
    TicControle tic;
    TfmPrincipale fenetre(Services{port, dialogues, tic});
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    auto* liste = fenetre.findChild<QListView*>(QStringLiteral("ListeSeq"));
    const Lignes avant = fenetre.modele().lignes();
    // An item view takes its clicks on the viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                      liste->visualRect(fenetre.modele().index(3)).center());
    QCOMPARE(fenetre.indexSelectionne(), 3);

    // Arranged before the click, because the click does not return until the box is closed.
    pendantLeDialogue([touche](QWidget* boite) { QTest::keyClick(boite, Qt::Key(touche)); });
    QTest::mouseClick(fenetre.findChild<QWidget*>(QStringLiteral("btnSupprimerLigne")),
                      Qt::LeftButton);
    // The first question is the one answered Non without a box, the second the confirmation.
    QCOMPARE(dialogues.questions.size(), 2);
    QCOMPARE(dialogues.questions.at(1), QuestionSuppression);
    Lignes apres = avant;
    if (supprimee)
        apres.removeAt(3);
    QCOMPARE(fenetre.modele().lignes(), apres);
    QCOMPARE(fenetre.Modifie(), supprimee);
    // Index 3 in both cases: the same line if it was kept, the one that moved up if it was
    // deleted.
    QCOMPARE(fenetre.indexSelectionne(), 3);
    QVERIFY(dialogues.erreurs.isEmpty());
}

void TestListe::supprimerSansSelection() {
    Banc banc;
    banc.afficher();
    const Lignes avant = banc.lignes();
    const Sorties sortiesAvant = sorties(banc);
    QCOMPARE(banc.selection(), -1);
    // With nothing selected the button does nothing at all: no question, no error, no write and no
    // mark on the document.
    banc.cliquer(QStringLiteral("btnSupprimerLigne"));
    QVERIFY(banc.dialogues.questions.isEmpty());
    QCOMPARE(banc.lignes(), avant);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(sorties(banc), sortiesAvant);
    QCOMPARE(banc.selection(), -1);
}

void TestListe::supprimerPuisLigneIncorrecte() {
    // The deletion and the new selection stand and mark the document, although applying the
    // line that moved up fails.
    Banc banc;
    banc.afficher();
    const Lignes lignes = {"001100001100, T = 2", "110000000011, T = abc"};
    banc.ouvrir(lignes);
    // Deletes at once, without the question, so the only message to come is the conversion error.
    banc.cocher(QStringLiteral("cbConfirmerSuppression"), false);
    banc.cliquerLigne(0);
    const Sorties avant = sorties(banc);
    banc.port.ecritures.clear();

    banc.cliquer(QStringLiteral("btnSupprimerLigne"));
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList({QStringLiteral("'abc' n'est pas une valeur entière correcte")}));
    QCOMPARE(banc.lignes(), Lignes({lignes.at(1)}));
    QCOMPARE(banc.selection(), 0);
    QVERIFY(banc.fenetre->Modifie());
    // The hold time is converted before anything is sent, so an unreadable one leaves the port
    // untouched and the outputs as the deleted line set them.
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(sorties(banc), avant);
}

void TestListe::supprimerPortRefuse() {
    Banc banc;
    banc.afficher();
    const Lignes lignes = lignesDistinctes(4);
    banc.ouvrir(lignes);
    banc.cocher(QStringLiteral("cbConfirmerSuppression"), false);
    banc.cliquerLigne(1);
    const Sorties avant = sorties(banc);
    banc.port.refuser = true;

    banc.cliquer(QStringLiteral("btnSupprimerLigne"));
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList({QStringLiteral("Instruction privilégiée")}));
    QCOMPARE(banc.lignes(), Lignes({lignes.at(0), lignes.at(2), lignes.at(3)}));
    QCOMPARE(banc.selection(), 1);
    QVERIFY(banc.fenetre->Modifie());
    // The field took the new line's hold time before the write failed.
    QCOMPARE(sorties(banc), Sorties({avant.inters, avant.leds, 4}));
}

void TestListe::deselectionner() {
    Banc banc;
    banc.afficher();
    const Lignes avant = banc.lignes();
    banc.cliquerLigne(2);
    QCOMPARE(banc.selection(), 2);
    const Sorties sortiesAvant = sorties(banc);
    banc.port.ecritures.clear();

    banc.cliquer(QStringLiteral("btnDeselectionner"));
    QCOMPARE(banc.selection(), -1);
    // Dropping the selection applies nothing: the outputs keep the pattern of the line just left.
    QVERIFY(banc.port.ecritures.isEmpty());
    QCOMPARE(sorties(banc), sortiesAvant);
    QVERIFY(!banc.fenetre->Modifie());
    QVERIFY(banc.dialogues.questions.isEmpty());

    // The switches are free of the list now: a click changes the outputs and no line.
    banc.cliquerInter(1);
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x0D}, {0x37A, 0x08}}));
    QCOMPARE(banc.lignes(), avant);
    QVERIFY(!banc.fenetre->Modifie());
    // And "Insérer" appends.
    banc.cliquer(QStringLiteral("btnInsererLigne"));
    // The new line takes the switches as they stand, with the click on switch 1, and the hold time
    // still in the field.
    QCOMPARE(banc.lignes(), avant + Lignes({"101100001100, T = 1"}));
    QCOMPARE(banc.selection(), 7);
}

void TestListe::capacite_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<int>("selection");
    QTest::newRow("Insérer, no selection") << QStringLiteral("btnInsererLigne") << -1;
    QTest::newRow("Insérer, line 2 selected") << QStringLiteral("btnInsererLigne") << 2;
    QTest::newRow("Ajouter, no selection") << QStringLiteral("btnAjouterLigne") << -1;
    QTest::newRow("Ajouter, line 2 selected") << QStringLiteral("btnAjouterLigne") << 2;
}

void TestListe::capacite() {
    QFETCH(QString, bouton);
    QFETCH(int, selection);
    Banc banc;
    banc.afficher();
    // Otherwise the click on switch 5 would rewrite the selected line and mark the document before
    // the insertion is tried.
    banc.cocher(QStringLiteral("cbModifDirecteSeq"), false);
    if (selection >= 0)
        banc.cliquerLigne(selection);
    banc.cliquerInter(5);
    const Lignes avant = banc.lignes();
    const Sorties sortiesAvant = sorties(banc);
    banc.port.ecritures.clear();

    // The seven lines fill a list made to hold seven: nothing else happens.
    banc.fenetre->modele().setCapacite(avant.size());
    banc.cliquer(bouton);
    QCOMPARE(banc.dialogues.messagesErreur(), QStringList({ErreurInsertion}));
    QCOMPARE(banc.lignes(), avant);
    QCOMPARE(banc.selection(), selection);
    QCOMPARE(sorties(banc), sortiesAvant);
    QVERIFY(banc.port.ecritures.isEmpty());
    QVERIFY(!banc.fenetre->Modifie());

    // One place more, and the same click goes through.
    banc.fenetre->modele().setCapacite(avant.size() + 1);
    banc.cliquer(bouton);
    // Still the one error from the refused click. The second click adds none.
    QCOMPARE(banc.dialogues.erreurs.size(), 1);
    QCOMPARE(banc.lignes().size(), avant.size() + 1);
    QVERIFY(banc.fenetre->Modifie());
}

void TestListe::capaciteParDefaut() {
    // A file can bring ten million lines.
    Banc banc;
    // A floor for the default, stated apart from the constant so that lowering the constant fails
    // here.
    QVERIFY(banc.fenetre->modele().capacite() >= 10'000'000);
    QCOMPARE(banc.fenetre->modele().capacite(), ModeleSequence::CapaciteParDefaut);
}

// The refusal's detail writes its numbers the French way, whatever the machine's language.
void TestListe::nombresEnFrancais() {
    // Holds the default locale of this moment, to be put back below.
    const QLocale avant;
    // English would group the digits with commas, as in 1,234,567, so a message that followed the
    // default locale would fail.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ModeleSequence modele;
    modele.setCapacite(1'234'567);
    // Fills the list exactly to its limit, so that one more line is refused. The copies share one
    // byte array, which keeps the million lines cheap.
    modele.remplacerTout(fichier::Lignes(1'234'567, QByteArray("000000000000, T = 1")));
    QString detail;
    try {
        // If nothing is thrown, detail stays empty and the comparison at the end fails.
        modele.inserer(0, "000000000000, T = 1");
    } catch (const Erreur& e) {
        detail = e.detail();
    }
    // Restored before the comparison: a failed QCOMPARE returns at once and would leave English
    // set for whatever runs next.
    QLocale::setDefault(avant);
    // The groups are separated by U+202F, the narrow no-break space. The escape takes exactly four
    // hex digits, so the 234 after it is text.
    QCOMPARE(detail, QStringLiteral("La liste contient déjà 1\u202F234\u202F567 lignes ; elle en "
                                    "accepte au plus 1\u202F234\u202F567."));
}

// Supplies main(), with the application object that widgets need. The .moc include below it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestListe)
#include "test_liste.moc"
