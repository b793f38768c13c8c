// SPDX-License-Identifier: GPL-3.0-or-later
// The real Qt dialogs, driven offscreen: captions, icons, buttons, keys and the close box; the
// error box's period rule; the file dialogs' settings and their icons' types, told by name.
#include "dialogues_qt.h"
#include "icones_par_nom.h"
#include "nom_dans_dialogue.h"
#include "pendant_dialogue.h"
#include "principal_test.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <QtTest>
#include <functional>

namespace {

// Each dialog call blocks until its box closes, so a test first registers a handler with
// pendantLeDialogue, then makes the call. The handler works on the live widget, copies what it
// reads into locals of the test and closes the dialog; the test then checks those locals and the
// returned answer. The _data slots supply the rows, with sets of buttons carried as int masks that
// depuisBits turns back into Boutons. pointFinal and typeParLeNom open no dialog and call the text
// rule and the icon providers directly.
QStringList textesDesBoutons(QWidget* boite) {
    QList<QPushButton*> boutons =
        boite->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>();
    // findChildren follows the object tree, not the screen. Sorting on x, which is relative to the
    // button box, gives the order a user sees from left to right, so the box must already be laid
    // out.
    std::sort(boutons.begin(), boutons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList textes;
    // Hidden buttons are skipped, so the list holds what is on screen.
    for (QPushButton* b : boutons)
        if (b->isVisible())
            textes.append(b->text());
    return textes;
}
} // namespace

// Lets a Bouton be stored in a test table as a column type and fetched back by QFETCH, as touches
// does.
Q_DECLARE_METATYPE(Bouton)

class TestDialoguesQt : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it builds the application object, so settings that must precede
    // QApplication belong here.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void apparence_data();
    void apparence();
    void touches_data();
    void touches();
    void centreeSurEcran();
    void boiteErreur();
    void boiteErreurDetailsOuverts();
    void motTropLong();
    void motTropLongLuTelQuel();
    void pointFinal_data();
    void pointFinal();
    void texteBrut_data();
    void texteBrut();
    void ouvrirUnNomInexistant();
    void enregistrerAjouteTxt();
    void iconesDesDialogues();
    void typeParLeNom_data();
    void typeParLeNom();
};

void TestDialoguesQt::apparence_data() {
    QTest::addColumn<int>("genre");
    QTest::addColumn<int>("boutons");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QStringList>("textes");
    QTest::addColumn<QString>("defaut");

    // Folds a set of buttons into an int that a table column can hold: Oui | Non becomes int(Oui)
    // | int(Non). The round trip through depuisBits relies on the four values having separate
    // bits.
    const auto bits = [](Boutons b) {
        int n = 0;
        for (Bouton x : {Bouton::Oui, Bouton::Non, Bouton::OK, Bouton::Annuler})
            if (b.contient(x))
                n |= int(x);
        return n;
    };
    // The ampersand is part of the expected label: it marks the access key, which touches
    // exercises for Non with Alt+N.
    QTest::newRow("Oui Non") << int(GenreMessage::Confirmation) << bits(Bouton::Oui | Bouton::Non)
                             << QStringLiteral("Confirmation") << int(QMessageBox::Question)
                             << QStringList({QStringLiteral("&Oui"), QStringLiteral("&Non")})
                             << QStringLiteral("&Oui");
    QTest::newRow("Oui Non Annuler")
        << int(GenreMessage::Confirmation) << bits(Bouton::Oui | Bouton::Non | Bouton::Annuler)
        << QStringLiteral("Confirmation") << int(QMessageBox::Question)
        << QStringList({QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("Annuler")})
        << QStringLiteral("&Oui");
    QTest::newRow("OK") << int(GenreMessage::Information) << bits(Boutons(Bouton::OK))
                        << QStringLiteral("Information") << int(QMessageBox::Information)
                        << QStringList({QStringLiteral("OK")}) << QStringLiteral("OK");
    // The order in which the caller combines the buttons must not matter: they show as Oui, Non,
    // OK, Annuler. The default also moves: with OK in the set it is OK, where the rows without OK
    // expect Oui.
    QTest::newRow("all four, given backwards")
        << int(GenreMessage::Confirmation)
        << bits(Bouton::Annuler | Bouton::OK | Bouton::Non | Bouton::Oui)
        << QStringLiteral("Confirmation") << int(QMessageBox::Question)
        << QStringList({QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("OK"),
                        QStringLiteral("Annuler")})
        << QStringLiteral("OK");
}

// Inverse of the bits lambda. The optional stands for "no button yet", since the set is started
// from its first button and the others are joined to it: for Oui and Annuler, b is Boutons(Oui)
// after the first pass and Oui | Annuler after the last. At least one of the four bits must be
// set, because 0 would leave b without a value to return.
static Boutons depuisBits(int bits) {
    std::optional<Boutons> b;
    for (Bouton x : {Bouton::Oui, Bouton::Non, Bouton::OK, Bouton::Annuler})
        if (bits & int(x))
            b = b ? (*b | x) : Boutons(x);
    return *b;
}

void TestDialoguesQt::apparence() {
    QFETCH(int, genre);
    QFETCH(int, boutons);
    QFETCH(QString, titre);
    QFETCH(int, icone);
    QFETCH(QStringList, textes);
    QFETCH(QString, defaut);
    DialoguesQt dialogues;
    // Proves that the handler ran and found a message box. A QVERIFY that fails inside the lambda
    // leaves the lambda, not the test, and without this flag a handler that never ran would go
    // unnoticed.
    bool vu = false;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        vu = true;
        QCOMPARE(boite->windowTitle(), titre);
        QCOMPARE(int(boite->icon()), icone);
        QCOMPARE(boite->text(), QStringLiteral("Question ?"));
        QCOMPARE(textesDesBoutons(boite), textes);
        QVERIFY(boite->findChild<QDialogButtonBox*>()->centerButtons());
        QCOMPARE(boite->defaultButton()->text(), defaut);
        // Closes the box so that message() below can return.
        boite->defaultButton()->click();
    });
    dialogues.message(QStringLiteral("Question ?"), GenreMessage(genre), depuisBits(boutons));
    QVERIFY(vu);
}

// Escape and the close box are separate gestures with separate answers. Escape picks one of the
// buttons present: Non for Oui Non, Annuler when it is there, OK when alone. The close box gives
// Annuler in the three sets.
void TestDialoguesQt::touches_data() {
    QTest::addColumn<int>("boutons");
    QTest::addColumn<QString>("geste");
    QTest::addColumn<Bouton>("reponse");
    const int ouiNon = int(Bouton::Oui) | int(Bouton::Non);
    const int trois = ouiNon | int(Bouton::Annuler);
    const int ok = int(Bouton::OK);
    QTest::newRow("Oui Non, Enter") << ouiNon << QStringLiteral("Enter") << Bouton::Oui;
    QTest::newRow("Oui Non, Escape") << ouiNon << QStringLiteral("Escape") << Bouton::Non;
    // Annuler is the expected answer although this box has no such button, so a caller must be
    // ready for an answer it did not offer.
    QTest::newRow("Oui Non, close box") << ouiNon << QStringLiteral("close") << Bouton::Annuler;
    QTest::newRow("Oui Non, N") << ouiNon << QStringLiteral("Alt+N") << Bouton::Non;
    QTest::newRow("three, Enter") << trois << QStringLiteral("Enter") << Bouton::Oui;
    QTest::newRow("three, Escape") << trois << QStringLiteral("Escape") << Bouton::Annuler;
    QTest::newRow("three, close box") << trois << QStringLiteral("close") << Bouton::Annuler;
    QTest::newRow("OK, Enter") << ok << QStringLiteral("Enter") << Bouton::OK;
    QTest::newRow("OK, Escape") << ok << QStringLiteral("Escape") << Bouton::OK;
    QTest::newRow("OK, close box") << ok << QStringLiteral("close") << Bouton::Annuler;
}

void TestDialoguesQt::touches() {
    QFETCH(int, boutons);
    QFETCH(QString, geste);
    QFETCH(Bouton, reponse);
    DialoguesQt dialogues;
    pendantLeDialogue([geste](QWidget* boite) {
        if (geste == QLatin1String("close"))
            boite->close();
        else if (geste == QLatin1String("Enter"))
            QTest::keyClick(boite, Qt::Key_Return);
        else if (geste == QLatin1String("Escape"))
            QTest::keyClick(boite, Qt::Key_Escape);
        else {
            // An access key is a shortcut of the active window: sent before the box has become
            // it, the key is lost. Should it still be, the box is closed, so that the answer
            // is wrong instead of the test waiting for ever; the key's click comes a moment
            // after the key.
            (void)QTest::qWaitForWindowActive(boite);
            QTest::keyClick(boite, Qt::Key_N, Qt::AltModifier);
            // Becomes null if the box is deleted while qWaitFor handles events, so the wait does
            // not ask a destroyed widget whether it is visible.
            QPointer<QWidget> suivie(boite);
            if (!QTest::qWaitFor([&] { return !suivie || !suivie->isVisible(); }, 5000))
                boite->close();
        }
    });
    // The row's gesture is made while this call blocks; what it returns is the answer under test.
    QCOMPARE(
        dialogues.message(QStringLiteral("?"), GenreMessage::Confirmation, depuisBits(boutons)),
        reponse);
}

void TestDialoguesQt::centreeSurEcran() {
    DialoguesQt dialogues;
    QPoint centre;
    pendantLeDialogue([&](QWidget* boite) {
        // The frame's geometry is measured, title bar and borders included where there are any,
        // and it must be read before the box closes.
        centre = boite->frameGeometry().center();
        boite->close();
    });
    dialogues.message(QStringLiteral("Une imprimante est-elle connectée à votre ordinateur?"),
                      GenreMessage::Confirmation, Bouton::Oui | Bouton::Non);
    const QPoint ecran = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Integer centres may round differently, so a small shift passes: one pixel off in both x and
    // y gives a length of 2, the most accepted.
    QVERIFY2((centre - ecran).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

// The message is passed without its final period and must show with one; the second argument must
// land in the detailed text, not in the message.
void TestDialoguesQt::boiteErreur() {
    DialoguesQt dialogues;
    bool vu = false;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        vu = true;
        QCOMPARE(boite->windowTitle(), QStringLiteral("Brivaune"));
        QCOMPARE(boite->icon(), QMessageBox::Critical);
        QCOMPARE(boite->text(), QStringLiteral("Instruction privilégiée."));
        QCOMPARE(boite->detailedText(), QStringLiteral("pourquoi"));
        // The details keep their lines whole; without an assistive technology, Tab goes round
        // the box's buttons alone, as Qt has it.
        auto* details = boite->findChild<QTextEdit*>();
        QVERIFY(details);
        QCOMPARE(details->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(details->focusPolicy(), Qt::NoFocus);
        QVERIFY(!QAccessible::isActive());
        // The box also has the button that opens the details. Filtering on "OK" leaves it out, so
        // its label is not tied down here.
        QCOMPARE(textesDesBoutons(boite).filter(QStringLiteral("OK")),
                 QStringList(QStringLiteral("OK")));
        // Return must close the box by itself: nothing else in this handler does.
        QTest::keyClick(boite, Qt::Key_Return);
    });
    dialogues.erreur(QStringLiteral("Instruction privilégiée"), QStringLiteral("pourquoi"));
    QVERIFY(vu);
}

void TestDialoguesQt::boiteErreurDetailsOuverts() {
    // Opening the details keeps the box in the middle of the screen, and Enter still means OK.
    DialoguesQt dialogues;
    QPoint centreAvant, centreApres;
    // Both flags start false, so a handler that stops early or never runs fails the checks after
    // the call.
    bool detailsVus = false;
    bool fermeeParEntree = false;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        // Handles what was queued when the box opened, so that the position and height read next
        // are settled ones. The same is done after the click on the details button.
        QCoreApplication::processEvents();
        centreAvant = boite->frameGeometry().center();
        QPushButton* details = nullptr;
        // The details button is found as the visible one that is not labelled OK, whatever its own
        // label.
        for (QPushButton* b : boite->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() != QLatin1String("OK"))
                details = b;
        QVERIFY(details);
        const int hauteur = boite->height();
        QTest::mouseClick(details, Qt::LeftButton);
        QCoreApplication::processEvents();
        // A taller box is the sign that the details really opened; otherwise the second centre
        // would prove nothing.
        detailsVus = boite->height() > hauteur;
        centreApres = boite->frameGeometry().center();
        // The key goes to the widget that has the focus after the click, as a real keyboard's
        // would, and to the box when none has it.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : boite, Qt::Key_Return);
        fermeeParEntree = !boite->isVisible();
        // If Enter did not close the box, it is closed here, so that the test fails on its last
        // check instead of blocking.
        if (!fermeeParEntree)
            boite->done(0);
    });
    dialogues.erreur(QStringLiteral("Instruction privilégiée"), QStringLiteral("pourquoi"));
    QVERIFY(detailsVus);
    const QPoint ecran = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((centreAvant - ecran).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centreAvant.x()).arg(centreAvant.y())));
    QVERIFY2((centreApres - ecran).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centreApres.x()).arg(centreApres.y())));
    QVERIFY(fermeeParEntree);
}

void TestDialoguesQt::motTropLong() {
    // A quote of 200 digits is one word wider than the box: it must wrap, so that its end, the
    // ellipsis and the rest of the sentence are on screen, not cut off at the box's right edge.
    const QString message = QStringLiteral("'%1\u2026' n'est pas une valeur enti\u00e8re correcte")
                                .arg(QString(200, u'7'));
    DialoguesQt dialogues;
    int hauteur = 0;
    int hauteurNecessaire = 0;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        QCoreApplication::processEvents();
        // qt_msgbox_label is the object name Qt gives the label that holds a message box's text.
        auto* texte = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(texte);
        const QFontMetrics mesures(texte->font());
        const int largeur = texte->contentsRect().width();
        // At least as many lines as the text's width spread over the label's.
        const int lignes =
            (mesures.horizontalAdvance(message + QLatin1Char('.')) + largeur - 1) / largeur;
        // The line count is rounded up: a text 2050 pixels wide in a 500 pixel label needs (2050 +
        // 499) / 500 = 5 lines. It is a lower bound, since wrapping may leave room unused at the
        // ends of lines.
        hauteurNecessaire = lignes * mesures.height();
        hauteur = texte->contentsRect().height();
        boite->done(0);
    });
    dialogues.erreur(message, {});
    // The first condition rejects a handler that never measured anything: 0 >= 0 would otherwise
    // pass.
    QVERIFY2(hauteurNecessaire > 0 && hauteur >= hauteurNecessaire,
             qPrintable(QStringLiteral("%1 < %2").arg(hauteur).arg(hauteurNecessaire)));
}

// The breaks that wrap a long word are not part of what a screen reader reads.
void TestDialoguesQt::motTropLongLuTelQuel() {
    const QString message =
        QStringLiteral("Impossible d'ouvrir le fichier /%1/absent.dat").arg(QString(60, u'd'));
    DialoguesQt dialogues;
    QString affiche;
    QString lu;
    QString nomBoite;
    QString valeurBoite;
    QString texteBoite;
    // Starts at a role the box must not have, so an answer that was never read fails the
    // comparison.
    QAccessible::Role role = QAccessible::NoRole;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        auto* texte = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(texte);
        affiche = texte->text();
        // Asks the accessibility interface, as a screen reader would, instead of the label's own
        // text, which holds the break characters.
        lu = QAccessible::queryAccessibleInterface(texte)->text(QAccessible::Name);
        QAccessibleInterface* alerte = QAccessible::queryAccessibleInterface(boite);
        role = alerte->role();
        nomBoite = alerte->text(QAccessible::Name);
        valeurBoite = alerte->text(QAccessible::Value);
        // The text interface is optional in Qt. When it is null, texteBoite stays empty and the
        // last comparison fails.
        if (QAccessibleTextInterface* t = alerte->textInterface())
            texteBoite = t->text(0, t->characterCount());
        boite->done(0);
    });
    dialogues.erreur(message, {});
    // U+200B is the zero width space. Its presence shows that the word was really given breaks;
    // without it, the comparison with the plain message would prove nothing.
    QVERIFY(affiche.contains(QChar(0x200B)));
    QCOMPARE(lu, message + QLatin1Char('.'));
    // The box itself: an alert named by its title, the message as its value and its text,
    // which a screen reader reads however few its words.
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(nomBoite, QStringLiteral("Brivaune"));
    QCOMPARE(valeurBoite, message + QLatin1Char('.'));
    QCOMPARE(texteBoite, message + QLatin1Char('.'));
}

// The rows fit one rule on the last character's code: a period is added when that code is above
// the period's, 0x2E. So "-" (0x2D), ")" (0x29) and a blank (0x20) get none, while "/" (0x2F), "?"
// (0x3F), digits and letters do. A final period is not doubled.
void TestDialoguesQt::pointFinal_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("affiche");
    // An empty message has no last character to look at and stays empty.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letter") << QStringLiteral("abc") << QStringLiteral("abc.");
    QTest::newRow("period") << QStringLiteral("abc.") << QStringLiteral("abc.");
    QTest::newRow("blank") << QStringLiteral("abc ") << QStringLiteral("abc ");
    QTest::newRow("hyphen sorts before") << QStringLiteral("abc-") << QStringLiteral("abc-");
    QTest::newRow("bracket sorts before") << QStringLiteral("(abc)") << QStringLiteral("(abc)");
    QTest::newRow("slash sorts after") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("question mark sorts after") << QStringLiteral("abc?") << QStringLiteral("abc?.");
    QTest::newRow("apostrophe") << QStringLiteral("'x' n'est pas une valeur entière correcte")
                                << QStringLiteral("'x' n'est pas une valeur entière correcte.");
    QTest::newRow("accent") << QStringLiteral("été") << QStringLiteral("été.");
    QTest::newRow("digit") << QStringLiteral("2147483647") << QStringLiteral("2147483647.");
}

void TestDialoguesQt::pointFinal() {
    QFETCH(QString, message);
    QFETCH(QString, affiche);
    QCOMPARE(texteErreur(message), affiche);
}

// A file's name that reads as markup is shown as written, in a question and in the error box alike:
// "<br>" starts no line.
void TestDialoguesQt::texteBrut_data() {
    QTest::addColumn<bool>("erreur");
    QTest::newRow("question") << false;
    QTest::newRow("erreur") << true;
}

void TestDialoguesQt::texteBrut() {
    QFETCH(bool, erreur);
    const QString texte =
        QStringLiteral("Le fichier /tmp/<b>a</b><br>Pour le charger : sudo sh.dat a été modifié");
    DialoguesQt dialogues;
    // Starts at a value other than the expected PlainText, so the check fails if the handler did
    // not read the label.
    Qt::TextFormat format = Qt::AutoText;
    QString affiche;
    pendantLeDialogue([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        QVERIFY(boite);
        auto* etiquette = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(etiquette);
        format = etiquette->textFormat();
        affiche = etiquette->text();
        boite->done(0);
    });
    if (erreur)
        dialogues.erreur(texte, {});
    else
        dialogues.message(texte, GenreMessage::Confirmation, Bouton::Oui | Bouton::Non);
    QCOMPARE(format, Qt::PlainText);
    // The zero width breaks are taken out before comparing. startsWith, not equality, serves both
    // boxes: the error box adds a period after the final "é", the question does not.
    QVERIFY2(affiche.remove(QChar(0x200B)).startsWith(texte), qPrintable(affiche));
}

void TestDialoguesQt::ouvrirUnNomInexistant() {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("absent.dat"));
    DialoguesQt dialogues;
    // Filled while the dialog exists and compared after the call has returned.
    QStringList filtres;
    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialogue);
        filtres = dialogue->nameFilters();
        QCOMPARE(dialogue->defaultSuffix(), QStringLiteral("txt"));
        nommer(dialogue, chemin);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    // The file does not exist, yet its path comes back: the dialog does not insist on an existing
    // file, and reporting it is left to the caller. The name has a suffix already, so the default
    // txt is not added.
    QCOMPARE(dialogues.fichierAOuvrir(), std::optional<QString>(chemin));
    QCOMPARE(filtres,
             QStringList({QStringLiteral("Séquence (*.dat)"), QStringLiteral("Tous (*.*)")}));

    // Cancelled: nothing comes back.
    pendantLeDialogue([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QCOMPARE(dialogues.fichierAOuvrir(), std::nullopt);
}

void TestDialoguesQt::enregistrerAjouteTxt() {
    QTemporaryDir dossier;
    DialoguesQt dialogues;
    QString propose;
    bool confirme = false;
    pendantLeDialogue([&](QWidget* w) {
        auto* dialogue = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialogue);
        // fileNameEdit is the object name of the name field in Qt's own file dialog. It is read
        // before nommer changes it, to get the name proposed.
        propose = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        // The option is a negative one: unset means the dialog asks before overwriting.
        confirme = !dialogue->testOption(QFileDialog::DontConfirmOverwrite);
        // Sets the folder first, so that the bare name "essai" is resolved in the temporary
        // folder.
        dialogue->setDirectory(dossier.path());
        nommer(dialogue, QStringLiteral("essai"));
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    // A name typed without a suffix gets txt, even though the proposed name ended in .dat.
    QCOMPARE(dialogues.fichierAEnregistrer(QStringLiteral("Sans_Nom.dat")),
             std::optional<QString>(dossier.filePath(QStringLiteral("essai.txt"))));
    QCOMPARE(propose, QStringLiteral("Sans_Nom.dat"));
    QVERIFY(confirme);
}

// Both file dialogs take their icons and types from the name alone.
void TestDialoguesQt::iconesDesDialogues() {
    DialoguesQt dialogues;
    for (const bool ouvrir : {true, false}) {
        // Reset on each turn, so the save dialog cannot pass on the open dialog's result.
        bool parNom = false;
        pendantLeDialogue([&](QWidget* w) {
            auto* dialogue = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialogue);
            // Icon providers are not QObjects, so qobject_cast cannot be used; dynamic_cast gives
            // null for a provider of another class.
            parNom = dynamic_cast<const IconesParNom*>(dialogue->iconProvider()) != nullptr;
            dialogue->reject();
        });
        if (ouvrir)
            dialogues.fichierAOuvrir();
        else
            dialogues.fichierAEnregistrer(QStringLiteral("Sans_Nom.dat"));
        QVERIFY2(parNom, ouvrir ? "open dialog" : "save dialog");
    }
}

void TestDialoguesQt::typeParLeNom_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("typeDuNom");
    QTest::addColumn<QString>("typeDuContenu");

    // The length is given because the data holds NUL bytes: without it the array would end at the
    // first one, after 8 of the 16 bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // In both rows the name leads to no specific type, hence application/octet-stream, while the
    // bytes have a signature that Qt recognises.
    QTest::newRow("séquence qui contient une image")
        << QStringLiteral("image.dat") << png << QStringLiteral("application/octet-stream")
        << QStringLiteral("image/png");
    QTest::newRow("sans extension, un PDF")
        << QStringLiteral("rapport") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        << QStringLiteral("application/octet-stream") << QStringLiteral("application/pdf");
}

// A file's type, as the dialogs show it, comes from its name, never from its bytes; Qt's own
// provider, which reads them, tells the type the bytes give.
void TestDialoguesQt::typeParLeNom() {
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, typeDuNom);
    QFETCH(QString, typeDuContenu);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(nom);
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size());
    // Closing flushes the bytes to disk, where Qt's provider reads them through the path.
    f.close();
    const QFileInfo info(chemin);
    const QMimeDatabase types;
    // Gives the readable description of a type, or its name when it has none. Taking it from the
    // same database avoids writing descriptions here that vary with the language.
    const auto texte = [&](const QString& type) {
        const QMimeType t = types.mimeTypeForName(type);
        return t.comment().isEmpty() ? t.name() : t.comment();
    };

    QCOMPARE(IconesParNom().type(info), texte(typeDuNom));
    QCOMPARE(QFileIconProvider().type(info), texte(typeDuContenu));
    // Guards the two checks above: if both types had the same description, they could not tell a
    // type taken from the name from one taken from the bytes.
    QVERIFY(texte(typeDuNom) != texte(typeDuContenu));
}

// Supplies main() with a QApplication. The .moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestDialoguesQt)
#include "test_dialogues_qt.moc"
