// SPDX-License-Identifier: GPL-3.0-or-later
// The window in place: names, places, sizes, texts, hints, tab order and menu.
#include "banc_fenetre.h"
#include "jauge.h"
#include "modele_sequence.h"
#include "principal_test.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <QtTest>

// Checks the main window from outside, through a bench object that owns a window and finds its
// controls by object name. Data functions fill tables of expected places, texts or stops, and the
// matching test runs once per row. Each test builds its own bench, so no state passes from one row
// or test to the next. Tests that send keys first activate the window, because key presses go to
// the application's focus widget. Part of the checks concern the window as it opens; the others
// call ouvrirAuClavier(), which brings buttons and panels into the Tab order.
class TestFenetre : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls a static initMain() before it constructs the application object, so the
    // preparation here can still affect how that object starts up.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
    // runs before its namesake and supplies the rows, so the two names must stay matched.
    void geometrie_data();
    void geometrie();
    void textes_data();
    void textes();
    void fenetre();
    void bulles();
    void ordreDeTabulation();
    void tabulationSauteUnControleInactif();
    void ordreDeTabulationAuClavier_data();
    void ordreDeTabulationAuClavier();
    void espaceCommeUnClic_data();
    void espaceCommeUnClic();
    void clicSansFocus_data();
    void clicSansFocus();
    void focusVisible_data();
    void focusVisible();
    void menu();
    void lignesInitiales();
    void policesEtCouleurs();
    void colonnes();
    void voyantSansLissage_data();
    void voyantSansLissage();
    void imagesDesBoutons_data();
    void imagesDesBoutons();
};

void TestFenetre::geometrie_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");

    // The control's name doubles as the row's name, so a failure report says which control is out
    // of place.
    const auto ligne = [](const char* nom, const char* parent, int x, int y, int l, int h) {
        QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromLatin1(parent)
                           << QRect(x, y, l, h);
    };
    ligne("grpSeq", "client", 8, 200, 481, 161);
    ligne("Panel1", "client", 8, 8, 481, 73);
    ligne("GroupBox1", "client", 8, 88, 481, 105);
    // Lights and switches share a pitch of 24 pixels: k = 1 gives x = 16 and k = 12 gives x = 16 +
    // 24 * 11 = 280. Their parents both start at x 8, which is what lines the two rows up in the
    // window.
    for (int k = 1; k <= 12; ++k) {
        const QByteArray led = "Led" + QByteArray::number(k);
        const QByteArray inter = "Inter" + QByteArray::number(k);
        QTest::newRow(led.constData()) << QString::fromLatin1(led) << QStringLiteral("Panel1")
                                       << QRect(16 + 24 * (k - 1), 40, 17, 17);
        QTest::newRow(inter.constData())
            << QString::fromLatin1(inter) << QStringLiteral("GroupBox1")
            << QRect(16 + 24 * (k - 1), 24, 17, 49);
    }
    // A label is 13 wide and starts 2 pixels right of its 17-wide light, so it is centred over it:
    // for k = 8 the light covers 184 to 200 and the label 186 to 198.
    for (int k = 1; k <= 8; ++k) {
        const QByteArray label = "Label" + QByteArray::number(k);
        QTest::newRow(label.constData()) << QString::fromLatin1(label) << QStringLiteral("Panel1")
                                         << QRect(18 + 24 * (k - 1), 24, 13, 13);
    }
    ligne("Label12", "Panel1", 200, 8, 31, 13);
    ligne("Label11", "Panel1", 224, 24, 34, 13);
    ligne("Label10", "Panel1", 256, 8, 15, 13);
    ligne("Label9", "Panel1", 272, 24, 30, 13);
    ligne("Bevel1", "Panel1", 216, 16, 9, 17);
    ligne("Bevel3", "Panel1", 264, 16, 9, 17);
    ligne("cbListeActionPort", "Panel1", 320, 32, 145, 21);
    ligne("Label13", "GroupBox1", 320, 16, 147, 13);
    ligne("seTempo", "GroupBox1", 320, 32, 57, 22);
    ligne("Label14", "GroupBox1", 392, 40, 43, 13);
    ligne("btnTousIntersOff", "GroupBox1", 320, 72, 73, 25);
    // Neighbouring buttons overlap by one pixel: btnTousIntersOff covers columns 320 to 392 and
    // this one starts at 392. The stacked buttons do the same, 24 + 25 = 49 against a next top of
    // 48. Changing a width or a step by one would open a gap or double the edge.
    ligne("btnTousIntersOn", "GroupBox1", 392, 72, 73, 25);
    ligne("cbModifDirecteSeq", "GroupBox1", 16, 80, 281, 17);
    // This gauge and lblTempo below it lie over Label13, seTempo and Label14, so the two sets
    // can't be seen at once. fenetre() checks that the gauge and lblTempo start hidden.
    ligne("Gauge1", "GroupBox1", 320, 16, 145, 11);
    ligne("lblTempo", "GroupBox1", 320, 32, 145, 25);
    ligne("ListeSeq", "grpSeq", 16, 24, 281, 129);
    ligne("btnInsererLigne", "grpSeq", 320, 24, 89, 25);
    ligne("btnAjouterLigne", "grpSeq", 320, 48, 89, 25);
    ligne("btnSupprimerLigne", "grpSeq", 320, 72, 89, 25);
    ligne("btnDeselectionner", "grpSeq", 320, 96, 89, 25);
    ligne("cbConfirmerSuppression", "grpSeq", 320, 136, 153, 17);
    ligne("btnExecuter", "grpSeq", 424, 24, 41, 49);
    ligne("btnStop", "grpSeq", 424, 72, 41, 49);
}

void TestFenetre::geometrie() {
    QFETCH(QString, nom);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    BancFenetre banc;
    banc.afficher();
    QWidget* w = banc.controle(nom);
    // geometry() is relative to the parent, so the rectangle means nothing until the parent is
    // known to be the expected one.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), place);
}

void TestFenetre::textes_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("texte");
    // The texts carry accents and are decoded as UTF-8; the object names are plain ASCII, for
    // which Latin-1 is enough.
    const auto ligne = [](const char* nom, const char* texte) {
        QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromUtf8(texte);
    };
    // Labels count from 1 and data lines from 0: Label1 reads D0 and Label8 reads D7.
    for (int k = 1; k <= 8; ++k) {
        const QByteArray label = "Label" + QByteArray::number(k);
        QTest::newRow(label.constData())
            << QString::fromLatin1(label) << QStringLiteral("D%1").arg(k - 1);
    }
    ligne("Label12", "Strobe");
    ligne("Label11", "A.Feed");
    ligne("Label10", "Init");
    ligne("Label9", "Select");
    ligne("Label13", "Durée de maintien de cet état :");
    ligne("Label14", "secondes");
    // The trailing space is part of the expected text, as the comparison is exact.
    ligne("lblTempo", "0 ms ");
    ligne("btnTousIntersOff", "Tout à 0");
    ligne("btnTousIntersOn", "Tout à 1");
    ligne("btnInsererLigne", "Insérer");
    ligne("btnAjouterLigne", "Ajouter");
    ligne("btnSupprimerLigne", "Supprimer");
    ligne("btnDeselectionner", "Déselectionner");
    ligne("cbModifDirecteSeq", "Modification directe dans les lignes du séquenceur");
    ligne("cbConfirmerSuppression", "Confirmer avant suppression");
    ligne("GroupBox1", "Contrôle direct");
}

void TestFenetre::textes() {
    QFETCH(QString, nom);
    QFETCH(QString, texte);
    BancFenetre banc;
    QWidget* w = banc.controle(nom);
    // Text is read through a different getter for each family of widgets. QAbstractButton covers
    // both push buttons and check boxes. A row naming any other kind of control fails instead of
    // passing unchecked.
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), texte);
    else if (auto* bouton = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(bouton->text(), texte);
    else if (auto* groupe = qobject_cast<QGroupBox*>(w))
        QCOMPARE(groupe->title(), texte);
    else
        QFAIL("control without a text");
}

void TestFenetre::fenetre() {
    BancFenetre banc;
    banc.afficher();
    TfmPrincipale& f = *banc.fenetre;
    QCOMPARE(f.objectName(), QStringLiteral("fmPrincipale"));
    // The width is the 481 of the three group panels plus a margin of 8 on either side. The lowest
    // panel ends at 200 + 161 = 361, which leaves 9 pixels under it.
    QCOMPARE(f.centralWidget()->size(), QSize(497, 370));
    // The menu bar lies above the client area and does not count in it.
    QCOMPARE(f.centralWidget()->y(), f.menuBar()->height());
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(f.font().family(), QStringLiteral("Arial"));
    // pixelSize() returns -1 for a font set in points, so this also requires the size to be given
    // in pixels, independent of the screen's resolution.
    QCOMPARE(f.font().pixelSize(), 10);

    auto* port = banc.controle<QComboBox>(QStringLiteral("cbListeActionPort"));
    QCOMPARE(port->count(), 4);
    QCOMPARE(port->itemText(0), QStringLiteral("Ne rien envoyer (test)"));
    QCOMPARE(port->itemText(1), QStringLiteral("Envoyer sur LPT1"));
    QCOMPARE(port->itemText(2), QStringLiteral("Envoyer sur LPT2"));
    QCOMPARE(port->itemText(3), QStringLiteral("Envoyer sur LPT3"));
    QVERIFY(!port->isEditable());

    auto* champ = banc.controle<QSpinBox>(QStringLiteral("seTempo"));
    QCOMPARE(champ->minimum(), 1);
    QCOMPARE(champ->maximum(), 3600);
    QCOMPARE(champ->singleStep(), 1);

    auto* jauge = banc.controle<Jauge>(QStringLiteral("Gauge1"));
    QCOMPARE(jauge->maximum(), qint64(1));
    QCOMPARE(jauge->progression(), qint64(0));
    // isHidden() reports the control's own state. A plain !isVisible() would also hold for a
    // control that merely sits in a parent not yet shown.
    QVERIFY(jauge->isHidden());
    QVERIFY(banc.controle(QStringLiteral("lblTempo"))->isHidden());
    QVERIFY(!banc.controle(QStringLiteral("btnStop"))->isEnabled());
}

void TestFenetre::bulles() {
    BancFenetre banc;
    QStringList avecBulle;
    // The search descends through the whole widget tree, so a hint on an unlisted control, even an
    // unnamed one, makes the comparison fail.
    for (QWidget* w : banc.fenetre->findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            avecBulle.append(w->objectName());
    // findChildren() returns widgets in tree order, so both lists are sorted before they are
    // compared. The sort is by text and puts Led10 before Led2, which does no harm as it applies
    // to both sides.
    avecBulle.sort();
    QStringList attendus = {QStringLiteral("btnAjouterLigne"), QStringLiteral("btnExecuter"),
                            QStringLiteral("btnInsererLigne"), QStringLiteral("btnStop"),
                            QStringLiteral("btnSupprimerLigne")};
    for (int k = 1; k <= 12; ++k)
        attendus.append(QStringLiteral("Led%1").arg(k));
    attendus.sort();
    QCOMPARE(avecBulle, attendus);
    QCOMPARE(banc.controle(QStringLiteral("btnInsererLigne"))->toolTip(),
             QStringLiteral("Insérer une ligne"));
    QCOMPARE(banc.controle(QStringLiteral("btnAjouterLigne"))->toolTip(),
             QStringLiteral("Ajouter une ligne à la fin"));
    QCOMPARE(banc.controle(QStringLiteral("btnSupprimerLigne"))->toolTip(),
             QStringLiteral("Supprimer la ligne sélectionnée"));
    QCOMPARE(banc.controle(QStringLiteral("btnExecuter"))->toolTip(),
             QStringLiteral("Démarrer la séquence"));
    QCOMPARE(banc.controle(QStringLiteral("btnStop"))->toolTip(),
             QStringLiteral("Arrêter la séquence"));
}

void TestFenetre::ordreDeTabulation() {
    BancFenetre banc;
    banc.afficher();
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // key presses below are sent to that widget.
    banc.fenetre->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(banc.fenetre.get()));
    QCOMPARE(QApplication::focusWidget(), banc.controle(QStringLiteral("ListeSeq")));
    // The walk starts on ListeSeq and has five stops, so the fifth Tab comes back to the list. The
    // sixth expects the first stop again, which shows that the order closes into a loop.
    const QStringList attendu = {QStringLiteral("cbConfirmerSuppression"),
                                 QStringLiteral("cbListeActionPort"),
                                 QStringLiteral("cbModifDirecteSeq"),
                                 QStringLiteral("seTempo"),
                                 QStringLiteral("ListeSeq"),
                                 QStringLiteral("cbConfirmerSuppression")};
    QStringList parcours;
    for (int i = 0; i < attendu.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The spin box's line edit holds the focus for it.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        parcours.append(focus ? focus->objectName() : QString());
    }
    QCOMPARE(parcours, attendu);

    // None of the buttons, switches or lights can take the focus.
    for (QWidget* w : banc.fenetre->findChildren<QWidget*>()) {
        // Check boxes are QAbstractButtons too, but they belong to the Tab order above, so they
        // are excluded. This holds for the window as it opens, before ouvrirAuClavier() is called.
        if ((qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w)) ||
            qobject_cast<Interrupteur*>(w) || qobject_cast<Voyant*>(w))
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(banc.controle(QStringLiteral("Panel1"))->focusPolicy(), Qt::NoFocus);
}

void TestFenetre::tabulationSauteUnControleInactif() {
    BancFenetre banc;
    banc.afficher();
    banc.fenetre->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(banc.fenetre.get()));
    // With the port list disabled, the first Tab from ListeSeq reaches cbConfirmerSuppression and
    // the second must pass over cbListeActionPort to cbModifDirecteSeq.
    banc.controle(QStringLiteral("cbListeActionPort"))->setEnabled(false);
    banc.controle(QStringLiteral("ListeSeq"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), banc.controle(QStringLiteral("cbModifDirecteSeq")));
}

void TestFenetre::menu() {
    BancFenetre banc;
    QMenuBar* barre = banc.fenetre->menuBar();
    QCOMPARE(barre->actions().size(), 1);
    QMenu* fichier = banc.controle<QMenu>(QStringLiteral("Fichier1"));
    // A menu sits in the bar through its menuAction(), so comparing that action proves the single
    // entry is this very menu and not another with the same title.
    QCOMPARE(barre->actions().at(0), fichier->menuAction());
    QCOMPARE(fichier->title(), QStringLiteral("&Fichier"));
    QStringList noms, textes;
    for (QAction* a : fichier->actions()) {
        noms.append(a->objectName());
        // A separator is written as "-" so that its position is checked along with the texts; it
        // has an object name like the other entries.
        textes.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QVERIFY(a->shortcut().isEmpty());
    }
    QCOMPARE(noms,
             QStringList({QStringLiteral("mnuNouveau"), QStringLiteral("mnuOuvrir"),
                          QStringLiteral("mnuInsererFichier"), QStringLiteral("mnuEnregistrer"),
                          QStringLiteral("mnuEnregistrerSous"), QStringLiteral("N2"),
                          QStringLiteral("mnuQuitter")}));
    QCOMPARE(textes, QStringList({QStringLiteral("&Nouveau"), QStringLiteral("&Ouvrir..."),
                                  QStringLiteral("Insérer..."), QStringLiteral("&Enregistrer"),
                                  QStringLiteral("En&registrer sous..."), QStringLiteral("-"),
                                  QStringLiteral("&Quitter")}));
}

void TestFenetre::lignesInitiales() {
    BancFenetre banc;
    // The rows mirror themselves around the fourth: the fifth to seventh repeat the third to
    // first. Each has twelve digits and then its duration.
    const QList<QByteArray> attendues = {
        "000000000000, T = 1", "110000000011, T = 1", "001100001100, T = 1", "000011110000, T = 1",
        "001100001100, T = 1", "110000000011, T = 1", "000000000000, T = 1"};
    QCOMPARE(banc.fenetre->modele().lignes(), attendues);
    auto* liste = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    QCOMPARE(liste->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(liste->uniformItemSizes());
    QCOMPARE(liste->sizeHintForRow(0), 18);
}

void TestFenetre::policesEtCouleurs() {
    BancFenetre banc;
    auto* liste = banc.controle<QListView>(QStringLiteral("ListeSeq"));
    // family() gives the name that was asked for, whichever face is really used. The QFontInfo
    // checks at the end look at the face chosen, so they need the Liberation fonts to be
    // installed.
    QCOMPARE(liste->font().family(), QStringLiteral("Courier"));
    QCOMPARE(liste->font().pixelSize(), 10);
    QCOMPARE(liste->palette().color(QPalette::Text), QColor(0, 0, 255));
    auto* compte = banc.controle<QLabel>(QStringLiteral("lblTempo"));
    QCOMPARE(compte->font().family(), QStringLiteral("Courier"));
    QCOMPARE(compte->font().pixelSize(), 16);
    QVERIFY(compte->font().bold());
    QCOMPARE(compte->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(compte->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // Only the horizontal bit is tested; the vertical alignment may be anything.
    QVERIFY(compte->alignment() & Qt::AlignRight);
    // The fonts resolve to installed faces of the same metrics.
    QCOMPARE(QFontInfo(banc.fenetre->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(liste->font()).family(), QStringLiteral("Liberation Mono"));
}

void TestFenetre::colonnes() {
    // Each switch stands under its light, and each output name over it.
    BancFenetre banc;
    banc.afficher();
    for (int k = 1; k <= 12; ++k) {
        QWidget* led = banc.controle(QStringLiteral("Led%1").arg(k));
        QWidget* inter = banc.controle(QStringLiteral("Inter%1").arg(k));
        // The light and the switch have different parents, so their own x values can't be compared
        // directly. mapTo() brings both into window coordinates, where for example the fifth pair
        // has 8 + 16 + 24 * 4 = 120.
        QCOMPARE(led->mapTo(banc.fenetre.get(), QPoint()).x(),
                 inter->mapTo(banc.fenetre.get(), QPoint()).x());
    }
}

// What the window shows of one of its controls.
static QImage vue(const BancFenetre& banc, const QWidget* controle) {
    // The window is grabbed, not the control, so the picture includes the parent's background and
    // whatever overlaps the control. The fixed 32-bit format lets pixels be compared by value.
    return banc.fenetre
        ->grab(QRect(controle->mapTo(banc.fenetre.get(), QPoint()), controle->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void TestFenetre::voyantSansLissage_data() {
    QTest::addColumn<QByteArray>("motif");
    QTest::addColumn<QColor>("remplissage");
    QTest::newRow("lime") << QByteArray("000000000000") << QColor(0, 255, 0);
    QTest::newRow("red") << QByteArray("111111111111") << QColor(255, 0, 0);
}

void TestFenetre::voyantSansLissage() {
    // A light's pixels are its outline, its fill and the panel behind it, nothing in between.
    QFETCH(QByteArray, motif);
    QFETCH(QColor, remplissage);
    BancFenetre banc;
    // The pattern has the same digit twelve times, so one fill colour is expected for all the
    // lights of a row.
    banc.fenetre->AfficherLeds(motif);
    banc.afficher();
    for (int k = 1; k <= 12; ++k) {
        const QImage image = vue(banc, banc.controle(QStringLiteral("Led%1").arg(k)));
        QCOMPARE(image.size(), QSize(17, 17));
        // The corner lies outside the circle, so it samples the panel's colour without naming it.
        // The other three corners must later match it.
        const QColor fond = image.pixelColor(0, 0);
        const QColor noir(Qt::black);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) {
                const QColor c = image.pixelColor(x, y);
                QVERIFY2(
                    c == noir || c == remplissage || c == fond,
                    qPrintable(
                        QStringLiteral("Led%1 (%2, %3): %4").arg(k).arg(x).arg(y).arg(c.name())));
            }
        // A circle touching its box's four edges, filled.
        for (const QPoint p : {QPoint(8, 0), QPoint(0, 8), QPoint(16, 8), QPoint(8, 16)})
            QCOMPARE(image.pixelColor(p), noir);
        // The box is 17 pixels wide, so index 8 is its middle and 0 and 16 its edges: the outline
        // is checked at the four middles and the fill at the centre.
        QCOMPARE(image.pixelColor(8, 8), remplissage);
        for (const QPoint p : {QPoint(16, 0), QPoint(0, 16), QPoint(16, 16)})
            QCOMPARE(image.pixelColor(p), fond);
    }
}

void TestFenetre::imagesDesBoutons_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("image");
    QTest::newRow("btnInsererLigne")
        << QStringLiteral("btnInsererLigne") << QStringLiteral(":/INSERER");
    QTest::newRow("btnAjouterLigne")
        << QStringLiteral("btnAjouterLigne") << QStringLiteral(":/INSERER");
    QTest::newRow("btnSupprimerLigne")
        << QStringLiteral("btnSupprimerLigne") << QStringLiteral(":/SUPPRIMER");
}

void TestFenetre::imagesDesBoutons() {
    // The picture 5 pixels from the button's left edge, the caption 6 pixels right of it.
    QFETCH(QString, nom);
    QFETCH(QString, image);
    BancFenetre banc;
    banc.afficher();
    auto* bouton = banc.controle<QAbstractButton>(nom);
    const QImage rendu = vue(banc, bouton);
    const QImage source = QImage(image).convertToFormat(QImage::Format_RGB32);
    // The bottom-left pixel gives the colour treated as transparent. Pixels of that colour are
    // skipped in the comparison, since the button's own background shows there.
    const QRgb transparent = source.pixel(0, source.height() - 1);
    // Only the leftmost 16 by 16 pixels of the source are compared; anything beyond them plays no
    // part.
    const QImage dessin = source.copy(0, 0, 16, 16);

    // The picture's shown pixels, at x 5 and some height.
    const auto picturePlacee = [&](int haut) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (dessin.pixel(x, y) != transparent &&
                    rendu.pixel(5 + x, haut + y) != dessin.pixel(x, y))
                    return false;
        return true;
    };
    bool placee = false;
    // The height isn't fixed by this test: every row where the picture still fits is tried. A
    // button 25 pixels high gives 0 to 9, and the search stops at the first match.
    for (int haut = 0; haut + 16 <= rendu.height() && !placee; ++haut)
        placee = picturePlacee(haut);
    QVERIFY2(placee, "the picture is not at x 5");

    // The caption's first ink, right of the picture's end at 21 plus 6, where the same text drawn
    // alone has its own.
    const auto encre = [](QRgb c) {
        return qGray(c) < 96;
    };
    const auto premiereColonne = [&](const QImage& i, int gauche, int droite, int haut, int bas) {
        // Columns are scanned from left to right, so the first hit is the leftmost ink. The right
        // and bottom limits are exclusive, and -1 means that no ink was found.
        for (int x = gauche; x < droite; ++x)
            for (int y = haut; y < bas; ++y)
                if (encre(i.pixel(x, y)))
                    return x;
        return -1;
    };
    QImage seul(200, 40, QImage::Format_RGB32);
    seul.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter peintre(&seul);
        peintre.setFont(bouton->font());
        peintre.setPen(Qt::black);
        peintre.drawText(0, 20, bouton->text());
    }
    // A glyph's ink seldom begins exactly at the drawing position. This offset is measured on the
    // text drawn at x 0 and added to the expected place, so the check doesn't depend on the first
    // letter.
    const int propre = premiereColonne(seul, 0, 200, 0, 40);
    QVERIFY(propre >= 0);
    // The expected start is 5 + 16 + 6 = 27, plus the offset: an offset of 1 puts the first ink at
    // 28. The scan leaves out 3 pixels at the top, bottom and right, so the button's frame isn't
    // taken for text.
    QCOMPARE(premiereColonne(rendu, 21, rendu.width() - 3, 3, rendu.height() - 3), 27 + propre);
}

void TestFenetre::ordreDeTabulationAuClavier_data() {
    QTest::addColumn<QString>("arret");
    QTest::addColumn<QString>("suivant");
    // The stop button, enabled as a run enables it, stands between the start button and the list.
    QTest::addColumn<bool>("stopActif");
    // Consecutive entries form the rows, so the list appears at both ends to close the loop:
    // fifteen names give fourteen pairs. A new stop has to be inserted at its place here. Inter1
    // is followed directly by Panel1, so the switches count as one stop.
    const char* const arrets[] = {"ListeSeq",
                                  "cbConfirmerSuppression",
                                  "cbListeActionPort",
                                  "cbModifDirecteSeq",
                                  "seTempo",
                                  "Inter1",
                                  "Panel1",
                                  "btnTousIntersOff",
                                  "btnTousIntersOn",
                                  "btnInsererLigne",
                                  "btnAjouterLigne",
                                  "btnSupprimerLigne",
                                  "btnDeselectionner",
                                  "btnExecuter",
                                  "ListeSeq"};
    for (std::size_t i = 0; i + 1 < std::size(arrets); ++i)
        QTest::addRow("%s", arrets[i])
            << QString::fromLatin1(arrets[i]) << QString::fromLatin1(arrets[i + 1]) << false;
    // With the stop button disabled, Tab goes from btnExecuter straight to the list, as the table
    // above expects. These two rows cover the detour taken once it is enabled.
    QTest::newRow("btnExecuter, stop enabled") << "btnExecuter"
                                               << "btnStop" << true;
    QTest::newRow("btnStop") << "btnStop"
                             << "ListeSeq" << true;
}

void TestFenetre::ordreDeTabulationAuClavier() {
    // Every control within the keyboard's reach: Tab goes on to the next stop, Shift+Tab back.
    QFETCH(QString, arret);
    QFETCH(QString, suivant);
    QFETCH(bool, stopActif);
    BancFenetre banc;
    banc.activer();
    banc.fenetre->ouvrirAuClavier();
    // The state is set by hand, without running a sequence. It has to come before setFocus(),
    // because a disabled widget can't take the focus and the btnStop row starts there.
    banc.controle(QStringLiteral("btnStop"))->setEnabled(stopActif);
    banc.controle(arret)->setFocus(Qt::TabFocusReason);
    QCOMPARE(BancFenetre::focus(), arret);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(BancFenetre::focus(), suivant);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(BancFenetre::focus(), arret);
}

namespace {
// What a button's click can change, one entry per item.
QStringList etatApresBouton(const BancFenetre& banc) {
    // The state is flattened into strings so that two benches can be compared in one step, with
    // the first differing entry shown on failure. Port writes keep their order and are printed in
    // hexadecimal.
    QStringList e;
    for (const Ecriture& w : banc.port.ecritures)
        e << QStringLiteral("port %1 = %2").arg(uint(w.adresse), 0, 16).arg(uint(w.octet), 0, 16);
    e << QStringLiteral("inters ") + banc.inters();
    e << QStringLiteral("leds ") + banc.leds();
    for (const QByteArray& l : banc.fenetre->modele().lignes())
        e << QStringLiteral("ligne ") + QString::fromLatin1(l);
    e << QStringLiteral("selection %1").arg(banc.fenetre->indexSelectionne());
    e << QStringLiteral("Modifie %1").arg(banc.fenetre->Modifie());
    e << QStringLiteral("questions ") + banc.dialogues.textesQuestions().join(u'|');
    e << QStringLiteral("attentes %1").arg(banc.tic.attentes);
    return e;
}
} // namespace

void TestFenetre::espaceCommeUnClic_data() {
    QTest::addColumn<QString>("bouton");
    for (const char* nom :
         {"btnTousIntersOff", "btnTousIntersOn", "btnInsererLigne", "btnAjouterLigne",
          "btnSupprimerLigne", "btnDeselectionner", "btnExecuter"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

void TestFenetre::espaceCommeUnClic() {
    // Reached with Tab, a button pressed with Space does what a click does.
    QFETCH(QString, bouton);
    // Two separate benches get the same preparation and differ only in how the button is pressed,
    // so any difference in their final states comes from the click or the Space key.
    BancFenetre parClic, parEspace;
    const auto preparer = [&](BancFenetre& banc) {
        banc.fenetre->ouvrirAuClavier();
        // A selected row and a toggled switch give the buttons something to act on. The queued
        // answer is meant for the deletion; for the other buttons it isn't part of the compared
        // state.
        banc.choisirLigne(1);
        QTest::mouseClick(banc.controle(QStringLiteral("Inter1")), Qt::LeftButton);
        // Deleting asks first.
        banc.dialogues.reponses.enqueue(Bouton::Oui);
    };
    parClic.afficher();
    preparer(parClic);
    QTest::mouseClick(parClic.controle(bouton), Qt::LeftButton);
    // btnExecuter starts a run that must be over before the state is read. The same wait is used
    // for all the buttons, which keeps both paths alike.
    attendreFinExecution(*parClic.fenetre);

    // This bench must be active, as Tab and Space follow the focus. The mouse click above is sent
    // directly to its button and needs no focus.
    parEspace.activer();
    preparer(parEspace);
    const QStringList avant = etatApresBouton(parEspace);
    QVERIFY(BancFenetre::tabulerJusqua(bouton));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    attendreFinExecution(*parEspace.fenetre);
    QCOMPARE(etatApresBouton(parEspace), etatApresBouton(parClic));
    // Without this check, a button that did nothing in either bench would pass the comparison
    // above.
    QVERIFY(etatApresBouton(parEspace) != avant);
}

void TestFenetre::clicSansFocus_data() {
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QPoint>("point");
    // Points are relative to the control: (8, 24) is the middle of a 17 by 49 switch and (8, 8)
    // that of a light.
    QTest::newRow("the switch bank's stop") << "Inter1" << QPoint(8, 24);
    QTest::newRow("another switch") << "Inter3" << QPoint(8, 24);
    QTest::newRow("a light") << "Led3" << QPoint(8, 8);
    // This point lies below the lights, which end at y 56, and left of the port list, which starts
    // at x 320, so the click lands on the bare panel.
    QTest::newRow("the light panel") << "Panel1" << QPoint(300, 60);
    for (const char* nom :
         {"btnTousIntersOff", "btnTousIntersOn", "btnInsererLigne", "btnAjouterLigne",
          "btnSupprimerLigne", "btnDeselectionner", "btnExecuter"})
        QTest::newRow(nom) << QString::fromLatin1(nom) << QPoint(10, 10);
}

void TestFenetre::clicSansFocus() {
    // Within the keyboard's reach too, a click leaves the focus where it was.
    QFETCH(QString, controle);
    QFETCH(QPoint, point);
    BancFenetre banc;
    banc.activer();
    banc.fenetre->ouvrirAuClavier();
    banc.choisirLigne(1);
    // The focus is parked on a control that no row clicks, so a click that took it would show up.
    QVERIFY(BancFenetre::tabulerJusqua(QStringLiteral("cbModifDirecteSeq")));
    QTest::mouseClick(banc.controle(controle), Qt::LeftButton, {}, point);
    QCOMPARE(BancFenetre::focus(), QStringLiteral("cbModifDirecteSeq"));
}

void TestFenetre::focusVisible_data() {
    QTest::addColumn<QString>("controle");
    for (const char* nom :
         {"Inter1", "Panel1", "btnTousIntersOff", "btnTousIntersOn", "btnInsererLigne",
          "btnAjouterLigne", "btnSupprimerLigne", "btnDeselectionner", "btnExecuter"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

void TestFenetre::focusVisible() {
    // The control with the focus shows it; without it, every control draws as it always has.
    // Each is drawn alone: buttons side by side share an edge.
    QFETCH(QString, controle);
    BancFenetre banc;
    banc.activer();
    QWidget* w = banc.controle(controle);
    const auto dessin = [w] {
        return w->grab().toImage();
    };
    // The reference picture is taken before ouvrirAuClavier(), so the next comparison proves that
    // joining the Tab order alone doesn't change how the control is drawn.
    const QImage commeAvant = dessin();
    banc.fenetre->ouvrirAuClavier();
    QCOMPARE(dessin(), commeAvant);
    QVERIFY(BancFenetre::tabulerJusqua(controle));
    QVERIFY(dessin() != commeAvant);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus must really have left the control, or the last comparison would say nothing about
    // its unfocused look.
    QVERIFY(BancFenetre::focus() != controle);
    QCOMPARE(dessin(), commeAvant);
}

// This supplies main() with a QApplication. The class is declared in a .cpp file, so the moc
// output has to be included after it for its meta-object code to be compiled.
QTEST_MAIN(TestFenetre)
#include "test_fenetre.moc"
