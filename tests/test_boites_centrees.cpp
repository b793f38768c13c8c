// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box in the middle of the screen, and holding the keyboard, however it came: the
// start-up question, and the close question whichever way the close was asked (Alt+F4 and the
// title bar's close button, which the window manager turns into a close request, Fichier >
// Quitter from the keyboard, the desktop's log-out from the test's own session manager). Real
// window, real boxes, real input through the X server (xdotool); where each box stands is read
// from the X server itself (xwininfo, xprop), not from Qt. Run under a window manager (metacity)
// and without one.
#include "dialogues_qt.h"
#include "ecrivain_enregistreur.h"
#include "principal_test.h"
#include "session_xsmp.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString QuestionImprimante =
    QStringLiteral("Une imprimante est-elle connectée à votre ordinateur?");
const QString QuestionQuitter = QStringLiteral("Sauver les changements avant de quitter?");

QString sortieDe(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool gestionnaireDeFenetres() {
    return sortieDe(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

// A window with its frame, as the X server places it: the client's own area widened by what the
// window manager says its frame takes (_NET_FRAME_EXTENTS; nothing without one).
QRect cadreSurLEcran(WId id) {
    const QString numero = QString::number(id);
    const QString info = sortieDe(QStringLiteral("xwininfo"), {QStringLiteral("-id"), numero});
    const auto valeur = [&](const char* nom) {
        const QRegularExpression motif(QLatin1String(nom) + QLatin1String(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch m = motif.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    QRect rect(valeur("Absolute upper-left X"), valeur("Absolute upper-left Y"), valeur("Width"),
               valeur("Height"));
    const QString bords = sortieDe(QStringLiteral("xprop"), {QStringLiteral("-id"), numero,
                                                             QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(bords);
    if (m.hasMatch())
        rect.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
    return rect;
}

QSize tailleEcran() {
    const QString info = sortieDe(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const auto valeur = [&](const char* nom) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(nom) + QLatin1String(":\\s*(\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {valeur("Width"), valeur("Height")};
}

// What was seen of a box once it stood still on the screen.
struct Vue {
    QString texte;
    QRect cadre;
    bool active = false;
};

// Once a message box is up and stands still, notes it, then presses `touche` through the X
// server; the box must close on it, which only the box holding the keyboard does.
class Observateur {
public:
    explicit Observateur(const QString& touche)
        : touche_(touche) {
        minuterie_.setInterval(20);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { regarder(); });
        minuterie_.start();
    }
    QList<Vue> vues;
    bool fermeeParLaTouche = true;

private:
    void regarder() {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite || !boite->isVisible() || !boite->windowHandle() ||
            !boite->windowHandle()->isExposed() || boite == vue_)
            return;
        minuterie_.stop();
        // The window manager may place it after it was mapped: where it ends up is what counts.
        QRect cadre = cadreSurLEcran(boite->winId());
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(100);
            const QRect suivant = cadreSurLEcran(boite->winId());
            if (suivant == cadre && boite->isActiveWindow())
                break;
            cadre = suivant;
        }
        vues.append({boite->text(), cadre, boite->isActiveWindow()});
        vue_ = boite;
        QPointer<QMessageBox> garde(boite);
        xdotool({QStringLiteral("key"), touche_});
        if (!QTest::qWaitFor([&] { return !garde || !garde->isVisible(); }, 3000)) {
            fermeeParLaTouche = false;
            garde->reject();
        }
        minuterie_.start();
    }

    QString touche_;
    QTimer minuterie_;
    QPointer<QMessageBox> vue_;
};

enum class Fermeture { AltF4, BoutonDuCadre, Quitter, Deconnexion };

} // namespace

Q_DECLARE_METATYPE(Fermeture)

class TestBoitesCentrees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fermeture_data();
    void fermeture();

private:
    void verifierCentree(const Vue& vue);
    bool gestionnaire_ = false;
};

void TestBoitesCentrees::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    gestionnaire_ = gestionnaireDeFenetres();
    QCOMPARE(session::ligneSuivante(), QStringLiteral("client"));
}

void TestBoitesCentrees::verifierCentree(const Vue& vue) {
    const QSize ecran = tailleEcran();
    const QPoint milieu(ecran.width() / 2, ecran.height() / 2);
    const QPoint centre =
        vue.cadre.topLeft() + QPoint(vue.cadre.width() / 2, vue.cadre.height() / 2);
    QVERIFY2((centre - milieu).manhattanLength() <= 2,
             qPrintable(QStringLiteral("\"%1\": centre at %2,%3 (frame %4,%5 %6x%7) on a %8x%9 "
                                       "screen")
                            .arg(vue.texte)
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(vue.cadre.x())
                            .arg(vue.cadre.y())
                            .arg(vue.cadre.width())
                            .arg(vue.cadre.height())
                            .arg(ecran.width())
                            .arg(ecran.height())));
    QVERIFY2(vue.active,
             qPrintable(QStringLiteral("\"%1\" does not hold the keyboard").arg(vue.texte)));
}

void TestBoitesCentrees::fermeture_data() {
    QTest::addColumn<Fermeture>("fermeture");
    QTest::newRow("Alt+F4") << Fermeture::AltF4;
    QTest::newRow("bouton de fermeture du cadre") << Fermeture::BoutonDuCadre;
    QTest::newRow("Fichier > Quitter") << Fermeture::Quitter;
    QTest::newRow("fin de session") << Fermeture::Deconnexion;
}

void TestBoitesCentrees::fermeture() {
    QFETCH(Fermeture, fermeture);
    if ((fermeture == Fermeture::AltF4 || fermeture == Fermeture::BoutonDuCadre) && !gestionnaire_)
        QSKIP("only a window manager turns this into a close request");

    EcrivainEnregistreur port;
    DialoguesQt dialogues;
    HorlogeSysteme tic;
    QTemporaryDir systeme;
    std::unique_ptr<TfmPrincipale> fenetre;
    {
        // Non: the start-up question's Escape.
        Observateur observateur(QStringLiteral("Escape"));
        fenetre = std::make_unique<TfmPrincipale>(Services{port, dialogues, tic, systeme.path()});
        QCOMPARE(observateur.vues.size(), 1);
        QCOMPARE(observateur.vues.constFirst().texte, QuestionImprimante);
        verifierCentree(observateur.vues.constFirst());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(observateur.fermeeParLaTouche);
    }
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    const QString id = QString::number(fenetre->winId());
    QVERIFY(
        xdotool({gestionnaire_ ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"),
                 QStringLiteral("--sync"), id}));
    QVERIFY(QTest::qWaitForWindowActive(fenetre.get()));
    // A change, so that closing asks.
    QTest::mouseClick(fenetre->findChild<QWidget*>(QStringLiteral("btnAjouterLigne")),
                      Qt::LeftButton);
    QVERIFY(fenetre->Modifie());

    // Annuler: the window stays.
    Observateur observateur(QStringLiteral("Escape"));
    switch (fermeture) {
    case Fermeture::AltF4:
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}));
        break;
    case Fermeture::BoutonDuCadre: {
        const QRect cadre = cadreSurLEcran(fenetre->winId());
        const QRect client = fenetre->geometry();
        const int barre = client.top() - cadre.top();
        const QPoint bouton(cadre.right() - barre / 2, cadre.top() + barre / 2);
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QString::number(bouton.x()),
                     QString::number(bouton.y()), QStringLiteral("click"), QStringLiteral("1")}));
        break;
    }
    case Fermeture::Quitter:
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+f")}));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("q")}));
        break;
    case Fermeture::Deconnexion:
        // Annuler stops the log-off.
        QCOMPARE(session::deconnecter("sauver any"),
                 (QStringList{"interaction", "fin-interaction 1", "sauve 0"}));
        session::envoyer("annuler");
        break;
    }
    QVERIFY(QTest::qWaitFor([&] { return !observateur.vues.isEmpty(); }, 10000));
    QCOMPARE(observateur.vues.constFirst().texte, QuestionQuitter);
    verifierCentree(observateur.vues.constFirst());
    QVERIFY(observateur.fermeeParLaTouche);
    QVERIFY(fenetre->isVisible());
}

// The session manager is started before the application, which connects to it as it starts.
int main(int argc, char* argv[]) {
    principal_test::preparer();
    int resultat = 1;
    if (session::demarrer()) {
        QApplication application(argc, argv);
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);
        TestBoitesCentrees test;
        resultat = QTest::qExec(&test, argc, argv);
    }
    return session::arreter(resultat);
}

#include "test_boites_centrees.moc"
