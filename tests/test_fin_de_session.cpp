// SPDX-License-Identifier: GPL-3.0-or-later
// The log-off: the session manager's query gets the close query's answer. The window connects, as
// every program does, to a real session manager (gestionnaire_session, over XSMP) that the test
// drives: a log-off with or without leave to interact, the question and its answers, a run in
// progress, and the end of the session once the log-off goes on.
#include "banc_fenetre.h"
#include "principal_test.h"
#include "session_xsmp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

Q_DECLARE_METATYPE(Bouton)

namespace {

const QString QuestionFermeture = QStringLiteral("Sauver les changements avant de quitter?");

using session::deconnecter;
using session::envoyer;
using session::ligneSuivante;

struct Banc : BancFenetre {
    QTemporaryDir dossier;

    void modifier() {
        QTest::mouseClick(controle(QStringLiteral("btnAjouterLigne")), Qt::LeftButton);
        QVERIFY(fenetre->Modifie());
        port.ecritures.clear();
    }
};

} // namespace

class TestFinDeSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void deconnexion_data();
    void deconnexion();
    void pendantUneExecution();
    // Last: the end of the session ends the application's event loop.
    void finDeSessionSansSecondeQuestion();
};

void TestFinDeSession::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QCOMPARE(ligneSuivante(), QStringLiteral("client"));
}

void TestFinDeSession::deconnexion_data() {
    QTest::addColumn<bool>("modifie");
    QTest::addColumn<QByteArray>("style");
    QTest::addColumn<Bouton>("reponse");
    QTest::addColumn<QStringList>("attendues");
    QTest::addColumn<bool>("question");
    const QByteArray avecInteraction = "sauver any";
    QTest::newRow("unsaved, Annuler")
        << true << avecInteraction << Bouton::Annuler
        << QStringList{"interaction", "fin-interaction 1", "sauve 0"} << true;
    QTest::newRow("unsaved, Oui") << true << avecInteraction << Bouton::Oui
                                  << QStringList{"interaction", "fin-interaction 0", "sauve 1"}
                                  << true;
    QTest::newRow("unsaved, Non") << true << avecInteraction << Bouton::Non
                                  << QStringList{"interaction", "fin-interaction 0", "sauve 1"}
                                  << true;
    QTest::newRow("unsaved, no leave to ask")
        << true << QByteArray("sauver none") << Bouton::Oui << QStringList{"sauve 0"} << false;
    QTest::newRow("saved, nothing to ask")
        << false << avecInteraction << Bouton::Oui << QStringList{"sauve 1"} << false;
}

void TestFinDeSession::deconnexion() {
    QFETCH(bool, modifie);
    QFETCH(QByteArray, style);
    QFETCH(Bouton, reponse);
    QFETCH(QStringList, attendues);
    QFETCH(bool, question);
    Banc banc;
    banc.afficher();
    if (modifie)
        banc.modifier();
    const QString chemin = banc.dossier.filePath(QStringLiteral("sequence.dat"));
    banc.dialogues.reponses.enqueue(reponse);
    banc.dialogues.fichiersAEnregistrer.enqueue(chemin);

    QCOMPARE(deconnecter(style.constData()), attendues);
    QCOMPARE(banc.dialogues.textesQuestions(),
             question ? QStringList{QuestionFermeture} : QStringList());
    // Oui saves before the log-off goes on.
    QCOMPARE(QFile::exists(chemin), question && reponse == Bouton::Oui);
    QVERIFY(banc.fenetre->isVisible());
    QVERIFY(banc.dialogues.erreurs.isEmpty());
    envoyer("annuler");
}

void TestFinDeSession::pendantUneExecution() {
    // A run in progress stops the log-off, silently.
    Banc banc;
    banc.afficher();
    banc.modifier();
    QStringList lignes;
    banc.tic.apresAttente = [&] {
        if (!lignes.isEmpty())
            return;
        lignes = deconnecter("sauver any");
        QTest::mouseClick(banc.controle(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QCOMPARE(lignes, (QStringList{"interaction", "fin-interaction 1", "sauve 0"}));
    QCOMPARE(banc.dialogues.textesQuestions(), QStringList());
    QVERIFY(banc.fenetre->isVisible());
    envoyer("annuler");
}

void TestFinDeSession::finDeSessionSansSecondeQuestion() {
    // Non lets the log-off go on; when the session ends, the window goes without asking again.
    Banc banc;
    banc.afficher();
    banc.modifier();
    banc.dialogues.reponses.enqueue(Bouton::Non);
    banc.dialogues.reponses.enqueue(Bouton::Annuler);
    QCOMPARE(deconnecter("sauver any"),
             (QStringList{"interaction", "fin-interaction 0", "sauve 1"}));
    envoyer("mourir");
    QTRY_VERIFY_WITH_TIMEOUT(!banc.fenetre->isVisible(), 20000);
    QCOMPARE(banc.dialogues.textesQuestions(), QStringList{QuestionFermeture});
}

// The session manager is started before the application, which connects to it as it starts.
int main(int argc, char** argv) {
    principal_test::preparer();
    int resultat = 1;
    if (session::demarrer()) {
        QApplication application(argc, argv);
        TestFinDeSession test;
        resultat = QTest::qExec(&test, argc, argv);
    }
    return session::arreter(resultat);
}

#include "test_fin_de_session.moc"
