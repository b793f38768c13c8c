// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on the tests' fakes, and the small acts the window suites share.
#pragma once

#include "dialogues_scriptees.h"
#include "ecrivain_enregistreur.h"
#include "execution.h"
#include "interrupteur.h"
#include "tfmprincipale.h"
#include "tic_controle.h"
#include "voyant.h"

#include "modele_sequence.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using Ecriture = EcrivainEnregistreur::Ecriture;

// A run goes on by itself once started, on its own thread: handles the window's events, and
// with them the run's sleeps that the controllable tick hands over, until the run's thread has
// ended and the window has handled its end. A minute at most.
inline void attendreFinExecution(const TfmPrincipale& fenetre) {
    const QDeadlineTimer limite(60'000);
    QTimer reveil;
    reveil.start(100);
    while (fenetre.execution().enCours() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QVERIFY2(!fenetre.execution().enCours(), "the run does not end");
}

// The real window on fakes at its three seams. The printer question is answered at construction;
// the start-up writes are then cleared, so a test sees only what its own actions write.
struct BancFenetre {
    EcrivainEnregistreur port;
    DialoguesScriptees dialogues;
    TicControle tic;
    // An empty system root: a refusal keeps the writer's own words.
    QTemporaryDir systeme;
    std::unique_ptr<TfmPrincipale> fenetre;

    explicit BancFenetre(Bouton reponseImprimante = Bouton::Non, bool effacerDemarrage = true,
                         bool portRefuse = false) {
        port.refuser = portRefuse;
        dialogues.reponses.enqueue(reponseImprimante);
        fenetre = std::make_unique<TfmPrincipale>(Services{port, dialogues, tic, systeme.path()});
        if (effacerDemarrage) {
            port.ecritures.clear();
            dialogues.questions.clear();
        }
    }

    // A click on Exécuter, and the run it starts, to its end.
    void executer() const {
        QTest::mouseClick(controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
        attendreFinExecution(*fenetre);
    }

    template <typename T = QWidget> T* controle(const QString& nom) const {
        T* w = fenetre->findChild<T*>(nom);
        if (!w)
            qFatal("no control named %s", qPrintable(nom));
        return w;
    }

    // The twelve lights, "1" for red and "0" otherwise, and the twelve switch values.
    QString leds() const {
        QString motif;
        for (int k = 1; k <= 12; ++k)
            motif +=
                controle<Voyant>(QStringLiteral("Led%1").arg(k))->couleur() == QColor(255, 0, 0)
                    ? u'1'
                    : u'0';
        return motif;
    }
    QString inters() const {
        QString motif;
        for (int k = 1; k <= 12; ++k)
            motif +=
                QString::number(controle<Interrupteur>(QStringLiteral("Inter%1").arg(k))->tag());
        return motif;
    }

    // A click on a line of the list, as the user selects it.
    void cliquerLigne(int index) const {
        auto* liste = controle<QListView>(QStringLiteral("ListeSeq"));
        const QModelIndex position = fenetre->modele().index(index);
        liste->scrollTo(position);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualRect(position).center());
    }

    // Selects a line as the user does, then forgets what that wrote.
    void choisirLigne(int index) {
        cliquerLigne(index);
        QCOMPARE(fenetre->indexSelectionne(), index);
        port.ecritures.clear();
    }

    void afficher() {
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    }

    // Shown and active: the keyboard's focus goes only to an active window.
    void activer() {
        afficher();
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
    }

    // The name of the control with the focus; the spin box's line edit holds it for the field.
    static QString focus() {
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    // Presses `touche` until the control named has the focus, at most once round the window's
    // controls; false when it never comes.
    static bool tabulerJusqua(const QString& nom, Qt::Key touche = Qt::Key_Tab) {
        for (int i = 0; i < 40 && focus() != nom; ++i)
            QTest::keyClick(QApplication::focusWidget(), touche);
        return focus() == nom;
    }
};
