// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technologies read of the window through Qt's accessibility: names, roles,
// states, areas, the switches' toggle action, the events that tell a change and the run's
// announcements.
#include "annonce.h"
#include "banc_fenetre.h"
#include "dialogues_qt.h"
#include "jauge.h"
#include "ligne_etape.h"
#include "pendant_dialogue.h"
#include "principal_test.h"
#include "registres.h"
#include "tic_controle.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <functional>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QPlatformAccessibility* plateforme() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

// Looks a control up by its object name. qFatal ends the program when no interface exists, so
// callers use the result without a null check. Qt's accessibility cache owns the interface, so
// nobody here deletes it.
QAccessibleInterface* accessible(const BancFenetre& banc, const QString& nom) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(banc.controle(nom));
    if (!interface)
        qFatal("no accessible for %s", qPrintable(nom));
    return interface;
}

// Every event sent while it lives, as what it concerns and what it says.
struct Evenements {
    struct Evenement {
        QObject* objet;
        QAccessible::Event type;
        bool coche;
        bool desactive;
        QVariant valeur;
        // What the event concerns is named so when it is sent, for a focus and a show.
        QString nom;
    };
    // The update handler is a plain function pointer, so its lambda can capture nothing and finds
    // the recording through this pointer. One recorder at a time: a second would take over the
    // pointer, and its end would remove the handler for both.
    static inline QList<Evenement>* courant = nullptr;
    QList<Evenement> liste;

    Evenements() {
        courant = &liste;
        QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            bool coche = false, desactive = false;
            QVariant valeur;
            if (e->type() == QAccessible::StateChanged) {
                const QAccessible::State etat =
                    static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
                coche = etat.checked;
                desactive = etat.disabled;
            }
            if (e->type() == QAccessible::ValueChanged)
                valeur = static_cast<QAccessibleValueChangeEvent*>(e)->value();
            QString nom;
            if (e->type() == QAccessible::Focus || e->type() == QAccessible::ObjectShow)
                if (QAccessibleInterface* interface = e->accessibleInterface())
                    nom = interface->text(QAccessible::Name);
            courant->append({e->object(), e->type(), coche, desactive, valeur, nom});
        });
    }
    ~Evenements() {
        QAccessible::installUpdateHandler(nullptr);
        courant = nullptr;
    }
    // The names of the objects that sent an event of this type, in order.
    QStringList de(QAccessible::Event type) const {
        QStringList noms;
        for (const Evenement& e : liste)
            if (e.type == type && e.objet)
                noms << e.objet->objectName();
        return noms;
    }
    // The names told by the events of this type from that object, in order.
    QStringList noms(QAccessible::Event type, const QObject* objet) const {
        QStringList noms;
        for (const Evenement& e : liste)
            if (e.type == type && e.objet == objet)
                noms << e.nom;
        return noms;
    }
    // What the last focus event names.
    QString dernierFocus() const {
        for (auto e = liste.crbegin(); e != liste.crend(); ++e)
            if (e->type == QAccessible::Focus)
                return e->nom;
        return {};
    }
    QStringList cochesChanges() const {
        QStringList noms;
        for (const Evenement& e : liste)
            if (e.type == QAccessible::StateChanged && e.coche)
                noms << e.objet->objectName();
        return noms;
    }
};

// The File menu's item for the action named `nom`, found from the menu bar down as an assistive
// technology finds it: the menu bar, its "Fichier", the menu, its item.
QAccessibleInterface* elementDuMenu(const BancFenetre& banc, const char* nom) {
    const QAction* action = banc.fenetre->findChild<QAction*>(QString::fromLatin1(nom));
    const std::function<QAccessibleInterface*(QAccessibleInterface*)> chercher =
        [&](QAccessibleInterface* a) -> QAccessibleInterface* {
        if (a->object() == action)
            return a;
        for (int i = 0; i < a->childCount(); ++i)
            if (QAccessibleInterface* trouve = chercher(a->child(i)))
                return trouve;
        return nullptr;
    };
    QAccessibleInterface* element =
        chercher(QAccessible::queryAccessibleInterface(banc.fenetre->menuBar()));
    if (!element)
        qFatal("no accessible menu item for %s", nom);
    return element;
}

// Toggles switch k, counted from 1, as an assistive technology would, through the action interface
// and without a mouse event. A failed check here leaves this helper and not the calling test,
// though QtTest still records the failure.
void basculerParAction(const BancFenetre& banc, int k) {
    QAccessibleInterface* inter = accessible(banc, QStringLiteral("Inter%1").arg(k));
    QVERIFY(inter->actionInterface());
    inter->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The click runs once the action has had its answer.
    QCoreApplication::processEvents();
}

// Something an assistive technology does through the window's accessible interfaces.
using Acte = std::function<void(const BancFenetre&)>;
// What a user does in the window, from the mouse or the keyboard.
using Geste = std::function<void(BancFenetre&)>;

} // namespace

Q_DECLARE_METATYPE(Acte)
Q_DECLARE_METATYPE(Geste)

class TestAccessibilite : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void initTestCase();
    void nomsEtRoles_data();
    void nomsEtRoles();
    void descriptions_data();
    void descriptions();
    void nomsDesVoyants_data();
    void nomsDesVoyants();
    void nomsDesLignes_data();
    void nomsDesLignes();
    void ligneCouranteAuFocus_data();
    void ligneCouranteAuFocus();
    void listeVide();
    void etatsDesInterrupteurs();
    void actionCommeUnClic_data();
    void actionCommeUnClic();
    void actionPendantUneExecution();
    void appuiSurExecuter();
    void champTempo();
    void figuresDuChamp_data();
    void figuresDuChamp();
    void caretEtSelectionDuChamp_data();
    void caretEtSelectionDuChamp();
    void champSansLigneALArbre();
    void refusPendantUneExecution_data();
    void refusPendantUneExecution();
    void etatsPendantUneExecution();
    void zonesALEcran();
    void evenementsDesSorties();
    void nomDuPanneau();
    void evenementsDeLExecution();
    void annoncesDeLExecution_data();
    void annoncesDeLExecution();
    void annonceSansPixel();
    void annoncesDesEtapes();
    void annonceDeLAbandon();
    void annoncesAuPlusParSeconde();
    void annoncesDesGestes_data();
    void annoncesDesGestes();
    void descriptionDeLaQuestion();
    void valeurDeLaJauge();
    void clavierALActivation();
    void evenementsDeFocusDUneExecution_data();
    void evenementsDeFocusDUneExecution();
    void ligneCouranteAuxFleches();
    void detailsDeLaBoite();
    void compteEtJaugeAuClavier();
    void compteEtJaugeHorsDeLaTabulation();
};

void TestAccessibilite::initTestCase() {
    // Events reach the test's handler only while the platform counts accessibility as active, as
    // when a screen reader listens.
    QVERIFY(plateforme());
    plateforme()->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibilite::nomsEtRoles_data() {
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("role");
    const char* const sorties[] = {"D0", "D1", "D2",     "D3",     "D4",   "D5",
                                   "D6", "D7", "Strobe", "A.Feed", "Init", "Select"};
    for (int k = 1; k <= 12; ++k) {
        const QString sortie = QString::fromLatin1(sorties[k - 1]);
        QTest::addRow("Inter%d", k)
            << QStringLiteral("Inter%1").arg(k) << QStringLiteral("Interrupteur ") + sortie
            << int(QAccessible::CheckBox);
        QTest::addRow("Led%d", k) << QStringLiteral("Led%1").arg(k)
                                  << QStringLiteral("Voyant ") + sortie + QStringLiteral(", éteint")
                                  << int(QAccessible::Graphic);
    }
    QTest::newRow("start") << "btnExecuter"
                           << "Exécuter" << int(QAccessible::Button);
    QTest::newRow("stop") << "btnStop"
                          << "Arrêter" << int(QAccessible::Button);
    QTest::newRow("hold time") << "seTempo"
                               << "Durée de maintien de cet état (secondes)"
                               << int(QAccessible::SpinBox);
    // At start no line is selected, which the list's name says.
    QTest::newRow("list") << "ListeSeq"
                          << "Séquence, aucune ligne sélectionnée" << int(QAccessible::List);
    QTest::newRow("port") << "cbListeActionPort"
                          << "Port" << int(QAccessible::ComboBox);
    QTest::newRow("gauge") << "Gauge1"
                           << "Progression du maintien" << int(QAccessible::ProgressBar);
    QTest::newRow("countdown") << "lblTempo"
                               << "Temps restant" << int(QAccessible::StaticText);
    QTest::newRow("bevel") << "Bevel1"
                           << "" << int(QAccessible::Separator);
    QTest::newRow("announcement") << "lblAnnonce"
                                  << "" << int(QAccessible::Notification);
}

// A new window for each row, so names and roles are read in the state the window has at start,
// with nothing selected and nothing run.
void TestAccessibilite::nomsEtRoles() {
    QFETCH(QString, objet);
    QFETCH(QString, nom);
    QFETCH(int, role);
    BancFenetre banc;
    QAccessibleInterface* a = accessible(banc, objet);
    QCOMPARE(a->text(QAccessible::Name), nom);
    QCOMPARE(int(a->role()), role);
}

// The lights' descriptions carry their state, so the rows cover one light that is off and one that
// is on. The texts are compared exactly, accents and the space before the colon included.
void TestAccessibilite::descriptions_data() {
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("description");
    QTest::newRow("light at 0") << "Led3"
                                << "Sortie D2 : desactivée";
    QTest::newRow("light at 1") << "Led10"
                                << "Sortie A.Feed : activée";
    QTest::newRow("start") << "btnExecuter"
                           << "Démarrer la séquence";
    QTest::newRow("stop") << "btnStop"
                          << "Arrêter la séquence";
    QTest::newRow("port") << "cbListeActionPort"
                          << "Envoyer sur LPT2";
}

void TestAccessibilite::descriptions() {
    QFETCH(QString, objet);
    QFETCH(QString, description);
    BancFenetre banc;
    // The tenth character is the one that is on: Led10 (A.Feed) must say it is active and Led3
    // (D2) that it is not. The rows about buttons and the port list do not depend on the pattern.
    banc.fenetre->AfficherLeds("000000000100");
    QCOMPARE(accessible(banc, objet)->text(QAccessible::Description), description);
}

void TestAccessibilite::nomsDesVoyants_data() {
    QTest::addColumn<QByteArray>("motif");
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("nom");
    QTest::newRow("D0 at 1") << QByteArray("100000000000") << "Led1"
                             << "Voyant D0, allumé";
    QTest::newRow("D0 at 0") << QByteArray("010000000000") << "Led1"
                             << "Voyant D0, éteint";
    QTest::newRow("A.Feed at 1") << QByteArray("000000000100") << "Led10"
                                 << "Voyant A.Feed, allumé";
    QTest::newRow("Select at 1") << QByteArray("000000000001") << "Led12"
                                 << "Voyant Select, allumé";
    // Off on the screen, as every character but "1" is.
    QTest::newRow("Strobe at 2") << QByteArray("000000002000") << "Led9"
                                 << "Voyant Strobe, éteint";
}

void TestAccessibilite::nomsDesVoyants() {
    QFETCH(QByteArray, motif);
    QFETCH(QString, objet);
    QFETCH(QString, nom);
    BancFenetre banc;
    banc.fenetre->AfficherLeds(motif);
    QCOMPARE(accessible(banc, objet)->text(QAccessible::Name), nom);
    // The tooltip keeps its own words.
    QCOMPARE(accessible(banc, objet)->text(QAccessible::Description),
             banc.controle(objet)->toolTip());
}

void TestAccessibilite::nomsDesLignes_data() {
    QTest::addColumn<QList<QByteArray>>("lignes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("nom");
    const QList<QByteArray> initiales = {
        "000000000000, T = 1", "110000000011, T = 1", "001100001100, T = 1", "000011110000, T = 1",
        "001100001100, T = 1", "110000000011, T = 1", "000000000000, T = 1"};
    QTest::newRow("first line") << initiales << 0
                                << "Ligne 1 sur 7 : aucune sortie à 1 ; 1 seconde";
    QTest::newRow("second line") << initiales << 1
                                 << "Ligne 2 sur 7 : D0, D1, Init, Select à 1 ; 1 seconde";
    QTest::newRow("fourth line") << initiales << 3
                                 << "Ligne 4 sur 7 : D4, D5, D6, D7 à 1 ; 1 seconde";
    const QList<QByteArray> fichier = {"110000000011, T = 2", "001100001100, T = 0",
                                       "0011x0001100, T = 1", "000011110000, T = abc"};
    QTest::newRow("2 seconds") << fichier << 0
                               << "Ligne 1 sur 4 : D0, D1, Init, Select à 1 ; 2 secondes";
    QTest::newRow("0 second") << fichier << 1
                              << "Ligne 2 sur 4 : D2, D3, Strobe, A.Feed à 1 ; "
                                 "0 seconde";
    QTest::newRow("odd character") << fichier << 2 << "Ligne 3 sur 4 : 0011x0001100, T = 1";
    QTest::newRow("hold not a number") << fichier << 3 << "Ligne 4 sur 4 : 000011110000, T = abc";
}

void TestAccessibilite::nomsDesLignes() {
    QFETCH(QList<QByteArray>, lignes);
    QFETCH(int, index);
    QFETCH(QString, nom);
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout(lignes);
    QAccessibleInterface* liste = accessible(banc, QStringLiteral("ListeSeq"));
    QVERIFY(liste->tableInterface());
    QAccessibleInterface* ligne = liste->tableInterface()->cellAt(index, 0);
    QVERIFY(ligne);
    QCOMPARE(ligne->text(QAccessible::Name), nom);
    QCOMPARE(int(ligne->role()), int(QAccessible::ListItem));
    // What the list shows stays the line's text.
    QCOMPARE(banc.fenetre->modele().index(index).data().toString(),
             QString::fromLatin1(lignes.at(index)));
}

void TestAccessibilite::ligneCouranteAuFocus_data() {
    QTest::addColumn<int>("choisie");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("nomDeLaListe");
    QTest::newRow("line 3 selected")
        << 2 << "Ligne 3 sur 7 : D2, D3, Strobe, A.Feed à 1 ; 1 seconde"
        << "Séquence";
    QTest::newRow("last line selected") << 6 << "Ligne 7 sur 7 : aucune sortie à 1 ; 1 seconde"
                                        << "Séquence";
    // The first line becomes the current one as the list takes the focus, under the focus
    // rectangle, but it is not selected: the list is what is told, saying so.
    QTest::newRow("none selected") << -1 << "Séquence, aucune ligne sélectionnée"
                                   << "Séquence, aucune ligne sélectionnée";
}

void TestAccessibilite::ligneCouranteAuFocus() {
    QFETCH(int, choisie);
    QFETCH(QString, nom);
    QFETCH(QString, nomDeLaListe);
    BancFenetre banc;
    banc.afficher();
    if (choisie >= 0)
        banc.choisirLigne(choisie);
    else
        QTest::mouseClick(banc.controle(QStringLiteral("btnDeselectionner")), Qt::LeftButton);
    auto* liste = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    banc.controle(QStringLiteral("cbConfirmerSuppression"))->setFocus(Qt::TabFocusReason);
    QVERIFY(!liste->hasFocus());

    Evenements evenements;
    liste->setFocus(Qt::TabFocusReason);
    QVERIFY(liste->hasFocus());
    QCoreApplication::processEvents();
    // A screen reader reads what the last focus event names: the selected line, not the list.
    QCOMPARE(evenements.dernierFocus(), nom);
    QCOMPARE(accessible(banc, QStringLiteral("ListeSeq"))->text(QAccessible::Name), nomDeLaListe);
    QCOMPARE(liste->currentIndex().row(), std::max(choisie, 0));
    // Nothing was selected on the way.
    QCOMPARE(banc.fenetre->indexSelectionne(), choisie);
    QVERIFY(banc.port.ecritures.isEmpty());
}

void TestAccessibilite::listeVide() {
    // Emptied, the list says so; the group's caption keeps the count it had, as drawn last.
    BancFenetre banc;
    banc.afficher();
    QAccessibleInterface* liste = accessible(banc, QStringLiteral("ListeSeq"));
    QCOMPARE(liste->text(QAccessible::Name), QStringLiteral("Séquence, aucune ligne sélectionnée"));
    banc.choisirLigne(0);
    QCOMPARE(liste->text(QAccessible::Name), QStringLiteral("Séquence"));
    Evenements evenements;
    auto* groupe = banc.controle<QGroupBox>(QStringLiteral("grpSeq"));
    QCoreApplication::processEvents();
    const QString titre = groupe->title();
    QCOMPARE(titre, QStringLiteral("Contrôle par séquenceur (7 lignes programmées)"));
    banc.fenetre->mnuNouveauClick();
    QCOMPARE(banc.fenetre->modele().nombre(), 0);
    QCOMPARE(liste->text(QAccessible::Name), QStringLiteral("Séquence, liste vide"));
    QCOMPARE(evenements.de(QAccessible::NameChanged).count(QStringLiteral("ListeSeq")), 1);
    QCoreApplication::processEvents();
    QCOMPARE(groupe->title(), titre);
    // A line added, selected: its own words say it.
    QTest::mouseClick(banc.controle(QStringLiteral("btnAjouterLigne")), Qt::LeftButton);
    QCOMPARE(liste->text(QAccessible::Name), QStringLiteral("Séquence"));
    // During a run, which selects a line at each step, the name stays as it is.
    evenements.liste.clear();
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    QCOMPARE(evenements.de(QAccessible::NameChanged).count(QStringLiteral("ListeSeq")), 0);
}

void TestAccessibilite::etatsDesInterrupteurs() {
    BancFenetre banc;
    banc.fenetre->AfficherInters("110000000011");
    for (int k = 1; k <= 12; ++k) {
        const QAccessible::State etat = accessible(banc, QStringLiteral("Inter%1").arg(k))->state();
        QVERIFY(etat.checkable);
        QCOMPARE(bool(etat.checked), k <= 2 || k >= 11);
        // With an assistive technology on, the arrows reach each of them.
        QVERIFY(etat.focusable);
    }
    QCOMPARE(accessible(banc, QStringLiteral("Inter1"))->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::toggleAction()});
}

void TestAccessibilite::actionCommeUnClic_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("ligneChoisie");
    QTest::newRow("D2, no line selected") << 3 << false;
    QTest::newRow("D2, line 2 selected") << 3 << true;
    QTest::newRow("Select, line 2 selected") << 12 << true;
}

// Does the same toggle in two separate windows, by mouse in one and by the accessible action in
// the other, then compares everything the toggle can touch: port writes, switches, lights, lines
// and the modified mark.
void TestAccessibilite::actionCommeUnClic() {
    QFETCH(int, k);
    QFETCH(bool, ligneChoisie);
    BancFenetre parClic, parAction;
    // Both windows get the same preparation, so a difference found later comes from the way the
    // switch was toggled. choisirLigne counts from 0: index 1 is the second line.
    for (BancFenetre* banc : {&parClic, &parAction}) {
        banc->afficher();
        if (ligneChoisie)
            banc->choisirLigne(1);
    }
    QTest::mouseClick(parClic.controle(QStringLiteral("Inter%1").arg(k)), Qt::LeftButton);
    basculerParAction(parAction, k);

    // The count is checked on its own first: two empty lists would also be equal, and the
    // comparison below would pass without a toggle having happened.
    QCOMPARE(parAction.port.ecritures.size(), 2);
    QCOMPARE(parAction.port.ecritures, parClic.port.ecritures);
    QCOMPARE(parAction.inters(), parClic.inters());
    QCOMPARE(parAction.leds(), parClic.leds());
    QCOMPARE(parAction.fenetre->modele().lignes(), parClic.fenetre->modele().lignes());
    QCOMPARE(parAction.fenetre->Modifie(), parClic.fenetre->Modifie());
    // The accessible state must follow the switch itself: for k = 3 it is compared with the
    // character at index 2 of the pattern.
    QCOMPARE(bool(accessible(parAction, QStringLiteral("Inter%1").arg(k))->state().checked),
             parAction.inters().at(k - 1) == u'1');
}

void TestAccessibilite::actionPendantUneExecution() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout({ligne::composer("000000000000", 1)});
    int vues = 0;
    qsizetype ecrituresAvant = -1;
    QString intersAvant;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        ecrituresAvant = banc.port.ecritures.size();
        intersAvant = banc.inters();
        // A refused port would show a box if the action wrote anything.
        banc.port.refuser = true;
        basculerParAction(banc, 3);
        QCOMPARE(banc.port.ecritures.size(), ecrituresAvant);
        QCOMPARE(banc.inters(), intersAvant);
        banc.port.refuser = false;
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(vues > 0);
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QCOMPARE(banc.inters(), QStringLiteral("000000000000"));
    // Once the run is over, the same action toggles the switch.
    banc.port.ecritures.clear();
    basculerParAction(banc, 3);
    QCOMPARE(banc.inters(), QStringLiteral("001000000000"));
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x04}, {0x37A, 0x0B}}));
}

void TestAccessibilite::appuiSurExecuter() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 1)});
    QAccessibleInterface* executer = accessible(banc, QStringLiteral("btnExecuter"));
    QCOMPARE(executer->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    QVERIFY(
        accessible(banc, QStringLiteral("btnStop"))->actionInterface()->actionNames().isEmpty());
    // The press answers at once; the run, the button's click, follows.
    executer->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(banc.tic.attentes, 0);
    QVERIFY(banc.port.ecritures.isEmpty());
    QCoreApplication::processEvents();
    attendreFinExecution(*banc.fenetre);
    QVERIFY(banc.tic.attentes > 0);
    QCOMPARE(banc.port.ecritures, QList<Ecriture>({{0x378, 0x03}, {0x37A, 0x0B}}));
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
}

// The hold-time field reads as a spin box: its number as value and text. An assistive technology
// sets it as the arrows do, and cannot edit its text.
void TestAccessibilite::champTempo() {
    BancFenetre banc;
    banc.afficher();
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    QAccessibleInterface* a = accessible(banc, QStringLiteral("seTempo"));
    QAccessibleValueInterface* valeur = a->valueInterface();
    QVERIFY(valeur);
    QCOMPARE(valeur->minimumValue().toInt(), 1);
    QCOMPARE(valeur->maximumValue().toInt(), 3600);
    QCOMPARE(valeur->minimumStepSize().toInt(), 1);
    QVERIFY(!a->editableTextInterface());

    banc.choisirLigne(1);
    valeur->setCurrentValue(25);
    QCOMPARE(champ->value(), 25);
    QCOMPARE(valeur->currentValue().toInt(), 25);
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("25"));
    // With "Modification directe" ticked, the selected line takes the new hold time.
    QCOMPARE(banc.fenetre->modele().ligne(1), QByteArray("110000000011, T = 25"));

    QAccessibleTextInterface* texte = a->textInterface();
    QVERIFY(texte);
    QCOMPARE(texte->characterCount(), 2);
    QCOMPARE(texte->text(0, 2), QStringLiteral("25"));
    // Each figure stands within the field, the second right of the first.
    const QRect champALEcran(champ->mapToGlobal(QPoint(0, 0)), champ->size());
    const QRect premier = texte->characterRect(0);
    const QRect second = texte->characterRect(1);
    QVERIFY(!premier.isEmpty());
    QVERIFY(champALEcran.contains(premier));
    QVERIFY(champALEcran.contains(second));
    QVERIFY(second.left() >= premier.right());
    QCOMPARE(texte->characterRect(2), QRect());
}

// Each figure of the hold-time field reads where the field draws it: its rectangle holds the
// figure's ink, and a point just inside it gives the figure back. The number reads as one word.
void TestAccessibilite::figuresDuChamp_data() {
    QTest::addColumn<int>("valeur");
    QTest::newRow("one figure") << 7;
    QTest::newRow("two figures") << 25;
    QTest::newRow("four figures") << 3600;
}

void TestAccessibilite::figuresDuChamp() {
    QFETCH(int, valeur);
    BancFenetre banc;
    banc.afficher();
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    champ->setValue(valeur);
    auto* ligne = champ->findChild<QLineEdit*>();
    QVERIFY(ligne);
    ligne->deselect();
    QAccessibleTextInterface* texte = accessible(banc, QStringLiteral("seTempo"))->textInterface();
    QVERIFY(texte);
    const QString nombre = QString::number(valeur);
    QCOMPARE(texte->characterCount(), nombre.size());
    QCOMPARE(texte->text(0, int(nombre.size())), nombre);
    int debut = -1, fin = -1;
    QCOMPARE(texte->textAtOffset(0, QAccessible::WordBoundary, &debut, &fin), nombre);
    QCOMPARE(debut, 0);
    QCOMPARE(fin, nombre.size());

    QList<QRect> places;
    for (int i = 0; i < nombre.size(); ++i) {
        const QRect place = texte->characterRect(i);
        QVERIFY(!place.isEmpty());
        // Left to right, sharing at most the column that rounding gives both.
        if (i > 0)
            QVERIFY(place.left() > places.last().left() && place.left() >= places.last().right());
        QCOMPARE(texte->offsetAtPoint(QPoint(place.left() + 1, place.center().y())), i);
        places << place;
    }
    QCOMPARE(texte->characterRect(int(nombre.size())), QRect());

    // The line as drawn, black on white: every dark pixel lies in a figure's rectangle, and
    // every rectangle holds some.
    const QImage image = ligne->grab().toImage();
    const qreal echelle = image.devicePixelRatio();
    QList<int> encre(places.size(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            const QPoint ecran = ligne->mapToGlobal(QPoint(int(x / echelle), int(y / echelle)));
            int rang = -1;
            for (int i = 0; i < places.size() && rang < 0; ++i)
                if (places[i].contains(ecran))
                    rang = i;
            QVERIFY2(rang >= 0, qPrintable(QStringLiteral("ink at (%1, %2) outside every figure")
                                               .arg(ecran.x())
                                               .arg(ecran.y())));
            ++encre[rang];
        }
    QVERIFY(!encre.contains(0));
}

using ActeTexte = std::function<void(QAccessibleTextInterface*)>;
Q_DECLARE_METATYPE(ActeTexte)

void TestAccessibilite::caretEtSelectionDuChamp_data() {
    QTest::addColumn<ActeTexte>("acte");
    QTest::addColumn<int>("debutSelection");
    QTest::addColumn<int>("longueurSelection");
    QTest::addColumn<int>("caret");
    // A step selects the number, as Qt's spin box does, the caret before it; the other acts start
    // from there.
    QTest::newRow("a step") << ActeTexte([](QAccessibleTextInterface*) {}) << 0 << 2 << 0;
    QTest::newRow("the second figure selected")
        << ActeTexte([](QAccessibleTextInterface* t) { t->setSelection(0, 1, 2); }) << 1 << 1 << 2;
    QTest::newRow("the first figure added") << ActeTexte([](QAccessibleTextInterface* t) {
        t->removeSelection(0);
        t->addSelection(0, 1);
    }) << 0 << 1 << 1;
    QTest::newRow("the selection removed")
        << ActeTexte([](QAccessibleTextInterface* t) { t->removeSelection(0); }) << -1 << 0 << 0;
    QTest::newRow("the caret moved")
        << ActeTexte([](QAccessibleTextInterface* t) { t->setCursorPosition(1); }) << -1 << 0 << 1;
    QTest::newRow("scrolled to its first figure")
        << ActeTexte([](QAccessibleTextInterface* t) { t->scrollToSubstring(0, 1); }) << -1 << 0
        << 0;
}

// The field's caret and selection are its line's, read and set through the field; no act on
// them changes the value.
void TestAccessibilite::caretEtSelectionDuChamp() {
    QFETCH(ActeTexte, acte);
    QFETCH(int, debutSelection);
    QFETCH(int, longueurSelection);
    QFETCH(int, caret);
    BancFenetre banc;
    banc.afficher();
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    auto* ligne = champ->findChild<QLineEdit*>();
    QVERIFY(ligne);
    champ->setValue(24);
    champ->stepUp();
    QAccessibleTextInterface* texte = accessible(banc, QStringLiteral("seTempo"))->textInterface();
    QVERIFY(texte);
    acte(texte);

    QCOMPARE(ligne->selectionStart(), debutSelection);
    QCOMPARE(ligne->selectionLength(), longueurSelection);
    QCOMPARE(ligne->cursorPosition(), caret);
    QCOMPARE(texte->selectionCount(), longueurSelection > 0 ? 1 : 0);
    if (longueurSelection > 0) {
        int debut = -1, fin = -1;
        texte->selection(0, &debut, &fin);
        QCOMPARE(debut, debutSelection);
        QCOMPARE(fin, debutSelection + longueurSelection);
    }
    QCOMPARE(texte->cursorPosition(), caret);
    QCOMPARE(champ->value(), 25);
    QCOMPARE(texte->text(0, 2), QStringLiteral("25"));
}

// The field stands once in the window's tree, with no child, and its line nowhere; a step's text
// change and caret moves are told as the field's, where Orca, which follows the focus, hears them.
void TestAccessibilite::champSansLigneALArbre() {
    BancFenetre banc;
    banc.afficher();
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    auto* ligne = champ->findChild<QLineEdit*>();
    QVERIFY(ligne);
    QList<QObject*> vus;
    const std::function<void(QAccessibleInterface*)> parcourir = [&](QAccessibleInterface* a) {
        vus << a->object();
        for (int i = 0; i < a->childCount(); ++i)
            if (QAccessibleInterface* enfant = a->child(i))
                parcourir(enfant);
    };
    parcourir(QAccessible::queryAccessibleInterface(banc.fenetre.get()));
    QCOMPARE(vus.count(champ), 1);
    QCOMPARE(vus.count(ligne), 0);
    QCOMPARE(accessible(banc, QStringLiteral("seTempo"))->childCount(), 0);

    Evenements evenements;
    champ->stepUp();
    const auto de = [&](QAccessible::Event type, const QObject* objet) {
        qsizetype n = 0;
        for (const Evenements::Evenement& e : evenements.liste)
            n += e.type == type && e.objet == objet;
        return n;
    };
    QCOMPARE(de(QAccessible::TextUpdated, champ), 1);
    QVERIFY(de(QAccessible::TextCaretMoved, champ) > 0);
    for (const auto type : {QAccessible::TextInserted, QAccessible::TextRemoved,
                            QAccessible::TextUpdated, QAccessible::TextCaretMoved})
        QCOMPARE(de(type, ligne), 0);
}

void TestAccessibilite::refusPendantUneExecution_data() {
    QTest::addColumn<Acte>("acte");
    const auto cellule = [](const BancFenetre& banc, int ligne) {
        return accessible(banc, QStringLiteral("ListeSeq"))->child(ligne);
    };
    QTest::newRow("list: a line's toggle") << Acte([cellule](const BancFenetre& banc) {
        cellule(banc, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    });
    QTest::newRow("list: a row selected in the table") << Acte([](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("ListeSeq"))->tableInterface()->selectRow(2);
    });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QTest::newRow("list: a line selected") << Acte([cellule](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("ListeSeq"))
            ->selectionInterface()
            ->select(cellule(banc, 2));
    });
    QTest::newRow("list: the selection cleared") << Acte([](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("ListeSeq"))->selectionInterface()->clear();
    });
#endif
    QTest::newRow("hold time: a value set") << Acte([](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("seTempo"))->valueInterface()->setCurrentValue(9);
    });
    QTest::newRow("hold time: its text rewritten") << Acte([](const BancFenetre& banc) {
        if (auto* texte = accessible(banc, QStringLiteral("seTempo"))->editableTextInterface())
            texte->replaceText(0, 1, QStringLiteral("7"));
    });
    // Its line too, which an assistive client learns of from the line's own events.
    QTest::newRow("hold time: its line's text rewritten") << Acte([](const BancFenetre& banc) {
        auto* ligne = banc.controle(QStringLiteral("seTempo"))->findChild<QLineEdit*>();
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(ligne))
            if (auto* texte = a->editableTextInterface())
                texte->replaceText(0, 1, QStringLiteral("7"));
    });
    for (const char* nom : {"mnuNouveau", "mnuOuvrir", "mnuInsererFichier", "mnuEnregistrer",
                            "mnuEnregistrerSous", "mnuQuitter"})
        QTest::addRow("menu: %s", nom) << Acte([nom](const BancFenetre& banc) {
            elementDuMenu(banc, nom)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        });
    QTest::newRow("port: its list shown") << Acte([](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("cbListeActionPort"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::showMenuAction());
    });
    QTest::newRow("port: LPT3 toggled in its list") << Acte([](const BancFenetre& banc) {
        accessible(banc, QStringLiteral("cbListeActionPort"))
            ->child(0)
            ->child(3)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
    });
}

// During a run, each act that the disabled controls forbid does nothing: the run writes its own
// steps only, to the port it started on, and goes to its end over the same list; no dialog opens.
void TestAccessibilite::refusPendantUneExecution() {
    QFETCH(Acte, acte);
    BancFenetre banc;
    banc.afficher();
    const QList<QByteArray> motifs = {"110000000011", "001100001100", "000011110000"};
    QList<QByteArray> lignes;
    for (const QByteArray& m : motifs)
        lignes << ligne::composer(m, 2);
    banc.fenetre->modele().remplacerTout(lignes);
    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    auto* choix = banc.controle<QComboBox>(QStringLiteral("cbListeActionPort"));
    const int tempo = champ->value();
    int vues = 0;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        acte(banc);
        // What the act queued runs now.
        QCoreApplication::processEvents();
        QCOMPARE(banc.fenetre->indexSelectionne(), 0);
        QCOMPARE(champ->value(), tempo);
        QCOMPARE(choix->currentIndex(), 2);
        QVERIFY(!choix->view()->isVisible());
        QVERIFY(banc.controle(QStringLiteral("btnStop"))->isEnabled());
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(vues > 0);

    QList<Ecriture> attendues;
    for (const QByteArray& m : motifs)
        attendues << Ecriture{0x378, registres::octetDonnees(m)}
                  << Ecriture{0x37A, registres::octetControle(m)};
    QCOMPARE(banc.port.ecritures, attendues);
    QCOMPARE(banc.fenetre->modele().lignes(), lignes);
    QVERIFY(!banc.fenetre->Modifie());
    QCOMPARE(banc.fenetre->NomFichier(), QStringLiteral("Sans_Nom.dat"));
    QCOMPARE(banc.fenetre->PortDonnees(), quint16(0x378));
    QCOMPARE(banc.dialogues.dialoguesOuvrir, 0);
    QVERIFY(banc.dialogues.nomsProposes.isEmpty());
    QVERIFY(banc.dialogues.questions.isEmpty());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    QVERIFY(banc.fenetre->isVisible());
}

// A disabled control and the items of the disabled File menu say so; the port list offers no
// action then.
void TestAccessibilite::etatsPendantUneExecution() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000011", 1)});
    const char* const elements[] = {"mnuNouveau",     "mnuOuvrir",          "mnuInsererFichier",
                                    "mnuEnregistrer", "mnuEnregistrerSous", "mnuQuitter"};
    QAccessibleInterface* port = accessible(banc, QStringLiteral("cbListeActionPort"));
    int vues = 0;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        for (const char* nom : elements)
            QVERIFY2(elementDuMenu(banc, nom)->state().disabled, nom);
        QVERIFY(elementDuMenu(banc, "mnuNouveau")->parent()->state().disabled);
        QVERIFY(port->state().disabled);
        QCOMPARE(port->actionInterface()->actionNames(), QStringList());
        for (const char* nom : {"ListeSeq", "seTempo", "btnInsererLigne", "btnExecuter"})
            QVERIFY2(accessible(banc, QString::fromLatin1(nom))->state().disabled, nom);
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(vues > 0);
    for (const char* nom : elements)
        QVERIFY2(!elementDuMenu(banc, nom)->state().disabled, nom);
    QCOMPARE(port->actionInterface()->actionNames(),
             QStringList({QAccessibleActionInterface::showMenuAction(),
                          QAccessibleActionInterface::pressAction()}));
}

void TestAccessibilite::zonesALEcran() {
    BancFenetre banc;
    banc.afficher();
    // Found by name from the window down, as a screen reader finds them.
    QHash<QString, QAccessibleInterface*> parNom;
    const std::function<void(QAccessibleInterface*)> parcourir = [&](QAccessibleInterface* a) {
        parNom.insert(a->text(QAccessible::Name), a);
        for (int i = 0; i < a->childCount(); ++i)
            parcourir(a->child(i));
    };
    parcourir(QAccessible::queryAccessibleInterface(banc.fenetre.get()));
    const std::pair<const char*, const char*> controles[] = {
        {"Interrupteur D0", "Inter1"}, {"Interrupteur Select", "Inter12"},
        {"Voyant D0, éteint", "Led1"}, {"Voyant Select, éteint", "Led12"},
        {"Exécuter", "btnExecuter"},   {"Durée de maintien de cet état (secondes)", "seTempo"},
        {"Port", "cbListeActionPort"}, {"Séquence, aucune ligne sélectionnée", "ListeSeq"}};
    for (const auto& [nom, objet] : controles) {
        QAccessibleInterface* a = parNom.value(QString::fromUtf8(nom));
        QVERIFY2(a, nom);
        QWidget* w = banc.controle(QString::fromLatin1(objet));
        QCOMPARE(a->object(), w);
        QCOMPARE(a->rect(), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    }
}

void TestAccessibilite::evenementsDesSorties() {
    BancFenetre banc;
    banc.afficher();
    Evenements evenements;
    QTest::mouseClick(banc.controle(QStringLiteral("Inter3")), Qt::LeftButton);
    QCOMPARE(evenements.cochesChanges(), QStringList{QStringLiteral("Inter3")});
    QCOMPARE(evenements.de(QAccessible::DescriptionChanged), QStringList{QStringLiteral("Led3")});
    // The light and the panel, which says the whole pattern.
    QCOMPARE(evenements.de(QAccessible::NameChanged),
             (QStringList{QStringLiteral("Led3"), QStringLiteral("Panel1")}));
    QCOMPARE(accessible(banc, QStringLiteral("Led3"))->text(QAccessible::Name),
             QStringLiteral("Voyant D2, allumé"));

    // A pattern applied again tells nothing; one that changes tells each output that changed.
    evenements.liste.clear();
    banc.fenetre->AfficherLeds("001000000000");
    banc.fenetre->AfficherInters("001000000000");
    QCOMPARE(evenements.de(QAccessible::DescriptionChanged), QStringList());
    QCOMPARE(evenements.de(QAccessible::NameChanged), QStringList());
    QCOMPARE(evenements.cochesChanges(), QStringList());
    QTest::mouseClick(banc.controle(QStringLiteral("btnTousIntersOn")), Qt::LeftButton);
    QCOMPARE(evenements.cochesChanges().size(), 11);
    QVERIFY(!evenements.cochesChanges().contains(QStringLiteral("Inter3")));
    QCOMPARE(evenements.de(QAccessible::DescriptionChanged).size(), 11);
    QVERIFY(!evenements.de(QAccessible::DescriptionChanged).contains(QStringLiteral("Led3")));
    // The eleven lights and the panel, beside the announcement of what the button did.
    QStringList nommes = evenements.de(QAccessible::NameChanged);
    QCOMPARE(nommes.removeAll(QStringLiteral("lblAnnonce")), 1);
    QCOMPARE(nommes.size(), 12);
    QVERIFY(!evenements.de(QAccessible::NameChanged).contains(QStringLiteral("Led3")));
    QVERIFY(evenements.de(QAccessible::NameChanged).contains(QStringLiteral("Panel1")));
    QCOMPARE(accessible(banc, QStringLiteral("Led12"))->text(QAccessible::Name),
             QStringLiteral("Voyant Select, allumé"));

    // The chosen port, picked with the keyboard: the list's description tells it.
    evenements.liste.clear();
    auto* choix = banc.controle(QStringLiteral("cbListeActionPort"));
    choix->setFocus();
    QTest::keyClick(choix, Qt::Key_Down);
    QCOMPARE(accessible(banc, QStringLiteral("cbListeActionPort"))->text(QAccessible::Description),
             QStringLiteral("Envoyer sur LPT3"));
    QCOMPARE(evenements.de(QAccessible::DescriptionChanged),
             QStringList{QStringLiteral("cbListeActionPort")});
}

void TestAccessibilite::nomDuPanneau() {
    BancFenetre banc;
    banc.afficher();
    QAccessibleInterface* panneau = accessible(banc, QStringLiteral("Panel1"));
    // A panel within the window, which a screen reader would otherwise call a frame, as a window.
    QCOMPARE(panneau->role(), QAccessible::Pane);
    QCOMPARE(panneau->text(QAccessible::Name), QStringLiteral("Aucune sortie à 1"));
    Evenements evenements;
    QTest::mouseClick(banc.controle(QStringLiteral("Inter4")), Qt::LeftButton);
    QCOMPARE(panneau->text(QAccessible::Name), QStringLiteral("Sorties à 1 : D3"));
    QCOMPARE(evenements.de(QAccessible::NameChanged).filter(QStringLiteral("Panel")),
             QStringList{QStringLiteral("Panel1")});

    // The same pattern again tells nothing.
    evenements.liste.clear();
    banc.fenetre->AfficherLeds("000100000000, T = 1");
    QCOMPARE(evenements.de(QAccessible::NameChanged).filter(QStringLiteral("Panel")),
             QStringList());
    QTest::mouseClick(banc.controle(QStringLiteral("btnTousIntersOn")), Qt::LeftButton);
    QCOMPARE(panneau->text(QAccessible::Name),
             QStringLiteral("Sorties à 1 : D0, D1, D2, D3, D4, D5, D6, D7, Strobe, "
                            "A.Feed, Init, Select"));
    QCOMPARE(evenements.de(QAccessible::NameChanged).filter(QStringLiteral("Panel")),
             QStringList{QStringLiteral("Panel1")});
    evenements.liste.clear();
    QTest::mouseClick(banc.controle(QStringLiteral("btnTousIntersOff")), Qt::LeftButton);
    QCOMPARE(panneau->text(QAccessible::Name), QStringLiteral("Aucune sortie à 1"));
    QCOMPARE(evenements.de(QAccessible::NameChanged).filter(QStringLiteral("Panel")),
             QStringList{QStringLiteral("Panel1")});
}

void TestAccessibilite::evenementsDeLExecution() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout(
        {ligne::composer("110000000000", 2), ligne::composer("001100000000", 1)});
    Evenements evenements;
    int vues = 0;
    banc.tic.reveilMax = 500;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        // During the run: the gauge and the countdown give their values under their names.
        QAccessibleInterface* jauge = accessible(banc, QStringLiteral("Gauge1"));
        QCOMPARE(jauge->text(QAccessible::Name), QStringLiteral("Progression du maintien"));
        QVERIFY(jauge->valueInterface());
        QCOMPARE(jauge->valueInterface()->maximumValue().toInt(), 2000);
        QAccessibleInterface* compte = accessible(banc, QStringLiteral("lblTempo"));
        QCOMPARE(compte->text(QAccessible::Name), QStringLiteral("Temps restant"));
        QCOMPARE(compte->text(QAccessible::Value), QStringLiteral("2000 ms"));
        QVERIFY(!compte->state().invisible);
        // Its text, which a screen reader reads of a label, is the count in words.
        QAccessibleTextInterface* texte = compte->textInterface();
        QVERIFY(texte);
        QCOMPARE(texte->text(0, texte->characterCount()), QStringLiteral("2000 millisecondes"));
        // Orca reads no label's description, and a label's name as its text: the countdown
        // with the focus says its count in its name.
        QCOMPARE(compte->text(QAccessible::Description), QStringLiteral("2000 millisecondes"));
        QVERIFY(!banc.controle(QStringLiteral("lblTempo"))->hasFocus());
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(vues > 0);

    // Running mode, on and off, is told by the controls it disables and enables.
    QStringList desactives;
    for (const Evenements::Evenement& e : evenements.liste)
        if (e.type == QAccessible::StateChanged && e.desactive && e.objet)
            desactives << e.objet->objectName();
    for (const char* nom : {"btnExecuter", "btnStop", "cbListeActionPort", "seTempo", "ListeSeq"})
        QCOMPARE(desactives.count(QString::fromLatin1(nom)), 2);
    // The countdown's new counts are not told, within the keyboard's reach too: they are read
    // when asked.
    for (const auto type : {QAccessible::TextInserted, QAccessible::TextRemoved,
                            QAccessible::TextUpdated, QAccessible::NameChanged})
        QCOMPARE(evenements.de(type).count(QStringLiteral("lblTempo")), 0);
    // Each step's line selected, the gauge's progress and the countdown shown and hidden.
    QCOMPARE(evenements.de(QAccessible::SelectionAdd).count(QStringLiteral("ListeSeq")), 2);
    QVERIFY(evenements.de(QAccessible::ValueChanged).count(QStringLiteral("Gauge1")) >= 2);
    QCOMPARE(evenements.de(QAccessible::ObjectShow).count(QStringLiteral("lblTempo")), 1);
    QCOMPARE(evenements.de(QAccessible::ObjectHide).count(QStringLiteral("lblTempo")), 1);
    // The light panel names each step's pattern.
    QCOMPARE(evenements.de(QAccessible::NameChanged).count(QStringLiteral("Panel1")), 2);
    QCOMPARE(accessible(banc, QStringLiteral("Panel1"))->text(QAccessible::Name),
             QStringLiteral("Sorties à 1 : D2, D3"));
    // The switches follow each step.
    QCOMPARE(evenements.cochesChanges(),
             QStringList({QStringLiteral("Inter1"), QStringLiteral("Inter2"),
                          QStringLiteral("Inter1"), QStringLiteral("Inter2"),
                          QStringLiteral("Inter3"), QStringLiteral("Inter4")}));
}

void TestAccessibilite::annoncesDeLExecution_data() {
    QTest::addColumn<QList<QByteArray>>("lignes");
    QTest::addColumn<int>("choisie");
    QTest::addColumn<bool>("arreter");
    QTest::addColumn<QStringList>("annonces");
    const QList<QByteArray> deux = {"110000000000, T = 2", "001100000000, T = 1"};
    const QString premiere = QStringLiteral(
        "Séquence démarrée : 2 étapes à partir de la ligne 1. Étape 1 sur 2 : D0, D1 à 1 ; 2 "
        "secondes");
    const QString seconde = QStringLiteral("Étape 2 sur 2 : D2, D3 à 1 ; 1 seconde");
    QTest::newRow("to the end") << deux << -1 << false
                                << QStringList{premiere, seconde, "Séquence terminée"};
    QTest::newRow("stopped") << deux << -1 << true << QStringList{premiere, "Séquence arrêtée"};
    QTest::newRow("from the last line")
        << deux << 1 << false
        << QStringList{"Séquence démarrée : 1 étape à partir de la ligne 2. Étape 1 sur 1 : D2, "
                       "D3 à 1 ; 1 seconde",
                       "Séquence terminée"};
    // The error box tells the failure, then what to do is told; the stop that ends running mode
    // then is told.
    QTest::newRow("failed, then stopped")
        << QList<QByteArray>{"110000000000, T = 1", "001100000000, T = abc"} << -1 << false
        << QStringList{"Séquence démarrée : 2 étapes à partir de la ligne 1. Étape 1 sur 2 : D0, "
                       "D1 à 1 ; 1 seconde",
                       "Séquence interrompue par l'erreur ; pour revenir à l'édition, appuyez "
                       "sur Arrêter",
                       "Séquence arrêtée"};
}

void TestAccessibilite::annoncesDeLExecution() {
    QFETCH(QList<QByteArray>, lignes);
    QFETCH(int, choisie);
    QFETCH(bool, arreter);
    QFETCH(QStringList, annonces);
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout(lignes);
    if (choisie >= 0)
        banc.choisirLigne(choisie);
    QWidget* annonce = banc.controle(QStringLiteral("lblAnnonce"));
    QVERIFY(annonce->isHidden());
    Evenements evenements;
    int vues = 0;
    QStringList ditesPendant;
    banc.tic.apresAttente = [&] {
        if (vues++ > 0)
            return;
        ditesPendant = evenements.noms(QAccessible::ObjectShow, annonce);
        if (arreter)
            QTest::mouseClick(banc.controle(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(vues > 0);
    QCOMPARE(ditesPendant, annonces.mid(0, 1));
    auto* stop = banc.controle(QStringLiteral("btnStop"));
    if (stop->isEnabled()) {
        QCOMPARE(banc.dialogues.erreurs.size(), 1);
        QCOMPARE(evenements.noms(QAccessible::ObjectShow, annonce), annonces.mid(0, 2));
        QTest::mouseClick(stop, Qt::LeftButton);
    }
    // Each announcement shows the notification once with its words, hidden again before the next.
    QCOMPARE(evenements.noms(QAccessible::ObjectShow, annonce), annonces);
    QCOMPARE(evenements.noms(QAccessible::ObjectHide, annonce).size(), annonces.size() - 1);
    QAccessibleInterface* interface = accessible(banc, QStringLiteral("lblAnnonce"));
    QCOMPARE(interface->role(), QAccessible::Notification);
    QCOMPARE(interface->text(QAccessible::Name), annonces.last());
    QVERIFY(!interface->state().invisible);
    QVERIFY(interface->text(QAccessible::Description).isEmpty());
}

void TestAccessibilite::annonceSansPixel() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 1)});
    QWidget* annonce = banc.controle(QStringLiteral("lblAnnonce"));
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(annonce->isVisible());
    QCOMPARE(annonce->focusPolicy(), Qt::NoFocus);
    QVERIFY(annonce->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Shown or hidden, the window draws the same pixels.
    const QImage montree = banc.fenetre->grab().toImage();
    annonce->hide();
    const QImage cachee = banc.fenetre->grab().toImage();
    QCOMPARE(montree, cachee);
    QVERIFY(!annonce->isVisible());
}

void TestAccessibilite::annoncesDesEtapes() {
    // Three steps of no hold come at once: the first is said with the run's start, the third,
    // the latest, waits for its second, and the fourth, which comes before that second is up,
    // takes its place and is said once the second is up, during its own hold.
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout(
        {ligne::composer("100000000000", 0), ligne::composer("010000000000", 0),
         ligne::composer("001000000000", 0), ligne::composer("000100000000", 3)});
    banc.choisirLigne(0);
    QWidget* annonce = banc.controle(QStringLiteral("lblAnnonce"));
    Evenements evenements;
    banc.tic.reveilMax = 100;
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(banc.port.ecritures.size(), 8);
    QCOMPARE(evenements.noms(QAccessible::ObjectShow, annonce),
             (QStringList{"Séquence démarrée : 4 étapes à partir de la ligne 1. Étape 1 sur 4 : "
                          "D0 à 1 ; 0 seconde",
                          "Étape 4 sur 4 : D3 à 1 ; 3 secondes", "Séquence terminée"}));
}

void TestAccessibilite::annonceDeLAbandon() {
    // A step that fails leaves the window in running mode: once the error box is closed, what to
    // do is told, and the stop button still ends it.
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 1), "x"});
    QWidget* annonce = banc.controle(QStringLiteral("lblAnnonce"));
    Evenements evenements;
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(banc.dialogues.messagesErreur(),
             QStringList{QStringLiteral("'' n'est pas une valeur entière correcte")});
    QVERIFY(banc.controle(QStringLiteral("btnStop"))->isEnabled());
    const QStringList dites = evenements.noms(QAccessible::ObjectShow, annonce);
    QCOMPARE(dites.size(), 2);
    QCOMPARE(dites.last(), QStringLiteral("Séquence interrompue par l'erreur ; pour revenir à "
                                          "l'édition, appuyez sur Arrêter"));
    QTest::mouseClick(banc.controle(QStringLiteral("btnStop")), Qt::LeftButton);
    QCOMPARE(evenements.noms(QAccessible::ObjectShow, annonce).last(),
             QStringLiteral("Séquence arrêtée"));
}

void TestAccessibilite::annoncesAuPlusParSeconde() {
    Annonce annonce;
    Evenements evenements;
    const auto dites = [&] {
        return evenements.noms(QAccessible::ObjectShow, &annonce);
    };
    annonce.annoncerAuPlusParSeconde(QStringLiteral("un"), 5000);
    annonce.annoncerAuPlusParSeconde(QStringLiteral("deux"), 5400);
    annonce.annoncerAuPlusParSeconde(QStringLiteral("trois"), 5600);
    annonce.direEnAttente(5999);
    QCOMPARE(dites(), QStringList{QStringLiteral("un")});
    QCOMPARE(annonce.enAttente(), QStringLiteral("trois"));
    annonce.direEnAttente(6000);
    annonce.direEnAttente(6100);
    QCOMPARE(dites(), (QStringList{QStringLiteral("un"), QStringLiteral("trois")}));
    // A second after the last said, the next is said at once, across the tick's wrap too.
    annonce.annoncerAuPlusParSeconde(QStringLiteral("quatre"), 7000);
    QCOMPARE(dites().last(), QStringLiteral("quatre"));
    // What is said at once drops what waits.
    annonce.annoncerAuPlusParSeconde(QStringLiteral("cinq"), 7500);
    annonce.annoncer(QStringLiteral("fin"));
    annonce.direEnAttente(9000);
    QCOMPARE(dites(), (QStringList{QStringLiteral("un"), QStringLiteral("trois"),
                                   QStringLiteral("quatre"), QStringLiteral("fin")}));
    Annonce autour;
    Evenements autres;
    autour.annoncerAuPlusParSeconde(QStringLiteral("avant"), UINT32_MAX - 200);
    autour.annoncerAuPlusParSeconde(QStringLiteral("trop tôt"), 300);
    autour.annoncerAuPlusParSeconde(QStringLiteral("après"), 900);
    QCOMPARE(autres.noms(QAccessible::ObjectShow, &autour),
             (QStringList{QStringLiteral("avant"), QStringLiteral("après")}));
}

void TestAccessibilite::descriptionDeLaQuestion() {
    // The delete question keeps its text; its description says which line it would delete.
    BancFenetre banc;
    banc.afficher();
    banc.choisirLigne(3);
    banc.dialogues.reponses.enqueue(Bouton::Non);
    QTest::mouseClick(banc.controle(QStringLiteral("btnSupprimerLigne")), Qt::LeftButton);
    QCOMPARE(banc.dialogues.questions.size(), 1);
    QCOMPARE(banc.dialogues.questions.constFirst().texte,
             QStringLiteral("Etes-vous sûr de vouloir effacer la ligne sélectionnée?"));
    QCOMPARE(banc.dialogues.questions.constFirst().description,
             QStringLiteral("Ligne 4 sur 7 : D4, D5, D6, D7 à 1 ; 1 seconde"));
    QCOMPARE(banc.fenetre->modele().nombre(), 7);
}

void TestAccessibilite::annoncesDesGestes_data() {
    QTest::addColumn<int>("choisie");
    QTest::addColumn<Geste>("geste");
    QTest::addColumn<QString>("annonce");
    const auto clic = [](const char* nom) {
        return Geste([nom](BancFenetre& banc) {
            QTest::mouseClick(banc.controle(QString::fromLatin1(nom)), Qt::LeftButton);
        });
    };
    QTest::newRow("Ajouter") << -1 << clic("btnAjouterLigne")
                             << "Ligne 8 sur 8 ajoutée : aucune sortie à 1 ; 1 seconde";
    QTest::newRow("Insérer") << 2 << clic("btnInsererLigne")
                             << "Ligne 3 sur 8 insérée : D2, D3, Strobe, A.Feed à 1 ; 1 seconde";
    QTest::newRow("Supprimer")
        << 3 << clic("btnSupprimerLigne")
        << "Ligne 4 supprimée ; sélection : Ligne 4 sur 6 : D2, D3, Strobe, A.Feed à 1 ; 1 seconde";
    QTest::newRow("Supprimer the last")
        << 6 << clic("btnSupprimerLigne")
        << "Ligne 7 supprimée ; sélection : Ligne 6 sur 6 : D0, D1, Init, Select à 1 ; 1 seconde";
    QTest::newRow("Déselectionner")
        << 1 << clic("btnDeselectionner") << "Sélection effacée : aucune ligne sélectionnée";
    QTest::newRow("Déselectionner with none")
        << -1 << clic("btnDeselectionner") << "Aucune ligne sélectionnée";
    QTest::newRow("Tout à 1 rewriting")
        << 3 << clic("btnTousIntersOn")
        << "Toutes les sorties à 1 ; Ligne 4 réécrite : D0, D1, D2, D3, D4, D5, D6, D7, Strobe, "
           "A.Feed, Init, Select à 1 ; 1 seconde";
    QTest::newRow("Tout à 0 with no line")
        << -1 << clic("btnTousIntersOff") << "Toutes les sorties à 0";
    QTest::newRow("switch rewriting")
        << 3 << clic("Inter1") << "Ligne 4 réécrite : D0, D4, D5, D6, D7 à 1 ; 1 seconde";
    // The switch says its own state; with no line rewritten there is nothing else to tell.
    QTest::newRow("switch alone") << -1 << clic("Inter1") << QString();
    QTest::newRow("hold time rewriting") << 0 << Geste([](BancFenetre& banc) {
        banc.controle<QSpinBox>(QStringLiteral("seTempo"))->stepUp();
    }) << "Ligne 1 réécrite : aucune sortie à 1 ; 2 secondes";
    QTest::newRow("port by the arrows") << -1 << Geste([](BancFenetre& banc) {
        auto* choix = banc.controle(QStringLiteral("cbListeActionPort"));
        choix->setFocus();
        QTest::keyClick(choix, Qt::Key_Up);
    }) << "Port : Envoyer sur LPT1";
}

void TestAccessibilite::annoncesDesGestes() {
    // What an action did to the list, the outputs or the port is said as it is done.
    QFETCH(int, choisie);
    QFETCH(Geste, geste);
    QFETCH(QString, annonce);
    BancFenetre banc;
    banc.afficher();
    banc.controle<QCheckBox>(QStringLiteral("cbConfirmerSuppression"))->setChecked(false);
    if (choisie >= 0)
        banc.choisirLigne(choisie);
    QWidget* notification = banc.controle(QStringLiteral("lblAnnonce"));
    Evenements evenements;
    geste(banc);
    QCOMPARE(banc.dialogues.erreurs.size(), 0);
    QCOMPARE(evenements.noms(QAccessible::ObjectShow, notification),
             annonce.isEmpty() ? QStringList() : QStringList{annonce});
}

// Drives the gauge alone, without a window bench, to check how often it announces its value. The
// tick is declared before the gauge that refers to it, so it also outlives it.
void TestAccessibilite::valeurDeLaJauge() {
    TicControle tic;
    // The tick wraps to 0 half way.
    tic.t = UINT32_MAX - 1500;
    Jauge jauge(tic);
    jauge.resize(145, 11);
    jauge.setMaximum(60'000);
    Evenements evenements;
    // Collects the values announced by this gauge, in order, from all that was recorded so far.
    // The list is not cleared between the phases, so later checks look at the last value and the
    // total count.
    const auto dites = [&] {
        QList<qint64> valeurs;
        for (const Evenements::Evenement& e : evenements.liste)
            if (e.type == QAccessible::ValueChanged && e.objet == &jauge)
                valeurs << e.valeur.toLongLong();
        return valeurs;
    };
    // Hidden, it tells nothing.
    jauge.setProgression(100);
    QCOMPARE(dites(), QList<qint64>());

    // Shown and refreshed every 100 ms for three seconds: told once a second, a change within the
    // second with the first change after it; the same value again tells nothing.
    jauge.show();
    // The gauge keeps quiet while hidden, so the loop must not start before the window is really
    // on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&jauge));
    // Thirty steps of 100 ms, with the value set twice in each. The tick starts 1500 below its
    // maximum and wraps on the sixteenth step, at value 1700, so the second between 1200 and 2200
    // spans the wrap.
    for (qint64 valeur = 200; valeur <= 3100; valeur += 100) {
        tic.t += 100;
        jauge.setProgression(valeur);
        jauge.setProgression(valeur);
    }
    // 200 is the first value shown, and the next ones follow 1000 ms apart on the tick. 3200 would
    // have been next, but the loop stops at 3100.
    QCOMPARE(dites(), QList<qint64>({200, 1200, 2200}));
    // Read, the value is the exact one, not the last told.
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&jauge);
    QCOMPARE(interface->role(), QAccessible::ProgressBar);
    // 3100 although 2200 was the last value told: limiting the events must not make the readable
    // value stale.
    QCOMPARE(interface->valueInterface()->currentValue().toLongLong(), 3100);
    QCOMPARE(interface->valueInterface()->maximumValue().toLongLong(), 60'000);
    QCOMPARE(interface->valueInterface()->minimumValue().toLongLong(), 0);

    // A second later, the next change is told at once; a new range that leaves the value as it
    // is tells nothing.
    tic.t += 1000;
    jauge.setProgression(0);
    QCOMPARE(dites().last(), 0);
    tic.t += 1000;
    jauge.setMaximum(1000);
    // The four are 200, 1200, 2200 and 0. The value is already 0 when the maximum drops from
    // 60,000 to 1000, so the new range leaves it alone, and the second that has passed does not
    // cause an event by itself.
    QCOMPARE(dites().size(), 4);
}

void TestAccessibilite::clavierALActivation() {
    // Built before Qt's accessibility comes on, the window keeps the Tab order of the five
    // controls; the first event after it comes on, the key pressed here, finds every control
    // within the keyboard's reach, and they stay so.
    plateforme()->setActive(false);
    const auto remettre = qScopeGuard([] { plateforme()->setActive(true); });
    BancFenetre banc;
    banc.activer();
    const auto tabDepuisLeChamp = [&] {
        banc.controle(QStringLiteral("seTempo"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return BancFenetre::focus();
    };
    QCOMPARE(tabDepuisLeChamp(), QStringLiteral("ListeSeq"));
    plateforme()->setActive(true);
    QCOMPARE(tabDepuisLeChamp(), QStringLiteral("Inter1"));
    plateforme()->setActive(false);
    QCOMPARE(tabDepuisLeChamp(), QStringLiteral("Inter1"));
}

void TestAccessibilite::evenementsDeFocusDUneExecution_data() {
    QTest::addColumn<QString>("depart");
    QTest::addColumn<bool>("parEspace");
    QTest::addColumn<QStringList>("focus");
    QTest::newRow("from a check box the run leaves enabled")
        << "cbModifDirecteSeq" << false << QStringList();
    QTest::newRow("from the list")
        << "ListeSeq" << false
        << QStringList({QStringLiteral("btnStop"), QStringLiteral("ListeSeq")});
    QTest::newRow("Space on Exécuter")
        << "btnExecuter" << true
        << QStringList({QStringLiteral("btnStop"), QStringLiteral("btnExecuter")});
}

void TestAccessibilite::evenementsDeFocusDUneExecution() {
    // A run tells of no focus but its own moves: the focus that it takes from a control goes
    // straight to the stop button and comes back at the end; the step's line that it selects in
    // the disabled list is no focus.
    QFETCH(QString, depart);
    QFETCH(bool, parEspace);
    QFETCH(QStringList, focus);
    BancFenetre banc;
    banc.activer();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 1),
                                          ligne::composer("001100000000", 1),
                                          ligne::composer("000011000000", 1)});
    QVERIFY(BancFenetre::tabulerJusqua(depart));
    Evenements evenements;
    if (parEspace)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    else
        QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    // All three steps ran.
    QCOMPARE(banc.port.ecritures.size(), 6);
    QCOMPARE(evenements.de(QAccessible::Focus), focus);
    QCOMPARE(BancFenetre::focus(), depart);
}

void TestAccessibilite::ligneCouranteAuxFleches() {
    // With the focus, the list tells of its current line as the user moves it.
    BancFenetre banc;
    banc.activer();
    banc.choisirLigne(1);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("ListeSeq"));
    Evenements evenements;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(banc.fenetre->indexSelectionne(), 2);
    QCOMPARE(evenements.de(QAccessible::Focus), QStringList{QStringLiteral("ListeSeq")});
}

void TestAccessibilite::detailsDeLaBoite() {
    // In the error box, Space on the details button shows them and gives them the focus, which a
    // screen reader then reads; Tab reaches them; each line stays whole, the widest too.
    const QString commande = QStringLiteral("printf '%s\\n' parport_pc ppdev | sudo tee ") +
                             QString(300, u'x') + QStringLiteral(".conf");
    const QString detail = QStringLiteral("Le module n'est pas chargé.\n") + commande;
    DialoguesQt dialogues;
    QString focusApresEspace, nom, focusApresTab;
    bool entiere = false;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        auto* texte = boite->findChild<QTextEdit*>();
        QVERIFY(texte);
        QPushButton* details = nullptr;
        for (QPushButton* b : boite->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() != QLatin1String("OK"))
                details = b;
        QVERIFY(details);
        details->setFocus(Qt::TabFocusReason);
        QTest::keyClick(details, Qt::Key_Space);
        QTRY_VERIFY(texte->isVisible());
        QTRY_VERIFY(texte->hasFocus());
        focusApresEspace = QStringLiteral("details");
        nom = QAccessible::queryAccessibleInterface(texte)->text(QAccessible::Name);
        // The command is on one line, shown whole or scrolled sideways, never wrapped.
        QCOMPARE(texte->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(texte->document()->blockCount(), 2);
        QCOMPARE(texte->document()->lastBlock().layout()->lineCount(), 1);
        const int largeur = QFontMetrics(texte->font()).horizontalAdvance(commande);
        entiere =
            texte->viewport()->width() >= largeur || texte->horizontalScrollBar()->isVisible();
        QVERIFY(boite->frameGeometry().width() <= boite->screen()->availableGeometry().width());
        // Round the box's controls by Tab, back to the details.
        QTest::keyClick(texte, Qt::Key_Tab);
        QVERIFY(!texte->hasFocus());
        for (int i = 0; i < 4 && !texte->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focusApresTab = texte->hasFocus() ? QStringLiteral("details") : QString();
        // Enter there still means OK.
        QTest::keyClick(texte, Qt::Key_Return);
        if (boite->isVisible())
            boite->done(0);
    });
    dialogues.erreur(QStringLiteral("Instruction privilégiée"), detail);
    QCOMPARE(focusApresEspace, QStringLiteral("details"));
    QCOMPARE(nom, QStringLiteral("Détails"));
    QVERIFY(entiere);
    QCOMPARE(focusApresTab, QStringLiteral("details"));
}

void TestAccessibilite::compteEtJaugeAuClavier() {
    // Within the keyboard's reach, during a run, Tab goes from the stop button to the gauge and
    // the countdown, read in words; the run's end gives the focus back from either.
    BancFenetre banc;
    banc.activer();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 5)});
    QVERIFY(BancFenetre::tabulerJusqua(QStringLiteral("btnExecuter")));
    QStringList parTab;
    QString jaugeDite, compteDit, nomDuCompte;
    banc.tic.reveilMax = 1500;
    banc.tic.apresAttente = [&] {
        if (!parTab.isEmpty())
            return;
        QCOMPARE(BancFenetre::focus(), QStringLiteral("btnStop"));
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            parTab << BancFenetre::focus();
        }
        jaugeDite = accessible(banc, QStringLiteral("Gauge1"))->text(QAccessible::Description);
        QAccessibleTextInterface* texte =
            accessible(banc, QStringLiteral("lblTempo"))->textInterface();
        compteDit = texte->text(0, texte->characterCount());
        nomDuCompte = accessible(banc, QStringLiteral("lblTempo"))->text(QAccessible::Name);
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(parTab, (QStringList{QStringLiteral("Gauge1"), QStringLiteral("lblTempo")}));
    QCOMPARE(jaugeDite, QStringLiteral("0 seconde écoulée sur 5"));
    // With the focus, its name and its text say what it counts and the count.
    QCOMPARE(compteDit, QStringLiteral("Temps restant : 5000 millisecondes"));
    QCOMPARE(nomDuCompte, QStringLiteral("Temps restant : 5000 millisecondes"));
    // The run ended by itself, the focus on the countdown, now hidden: back to the start button.
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
    QCOMPARE(BancFenetre::focus(), QStringLiteral("btnExecuter"));
}

void TestAccessibilite::compteEtJaugeHorsDeLaTabulation() {
    // Without an assistive technology the Tab order is as before: the gauge and the countdown
    // take no focus during a run.
    plateforme()->setActive(false);
    const auto remettre = qScopeGuard([] { plateforme()->setActive(true); });
    BancFenetre banc;
    banc.activer();
    banc.fenetre->modele().remplacerTout({ligne::composer("110000000000", 5)});
    QStringList vus;
    banc.tic.apresAttente = [&] {
        if (!vus.isEmpty())
            return;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            vus << BancFenetre::focus();
        }
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(!vus.isEmpty());
    QVERIFY(!vus.contains(QStringLiteral("Gauge1")));
    QVERIFY(!vus.contains(QStringLiteral("lblTempo")));
    QCOMPARE(banc.controle(QStringLiteral("Gauge1"))->focusPolicy(), Qt::NoFocus);
    QCOMPARE(banc.controle(QStringLiteral("lblTempo"))->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestAccessibilite)
#include "test_accessibilite.moc"
