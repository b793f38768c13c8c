// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the sequence list: the squares, the text and its background, the selected
// line, a disabled list during a run, and the group box caption that counts the lines.
#include "banc_fenetre.h"
#include "modele_sequence.h"
#include "principal_test.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

using Lignes = QList<QByteArray>;

namespace {
const QColor Rouge(0xFF, 0x00, 0x00);
const QColor Vert(0x00, 0xFF, 0x00);
const QColor Noir(0x00, 0x00, 0x00);
const QColor Blanc(0xFF, 0xFF, 0xFF);
const QColor Bleu(0x00, 0x00, 0xFF);
// System colours the test chooses, so that each surface can be told apart. The list draws with
// the active ones whatever its state.
const QColor Fenetre(0xFF, 0xF8, 0xDC);
const QColor Surligne(0x00, 0x00, 0x80);
const QColor TexteSurligne(0xFF, 0xFF, 0x00);
const QColor SurligneInactif(0x80, 0x80, 0x80);
const QColor TexteSurligneInactif(0x40, 0x40, 0x40);
const QColor FenetreInactive(0xC0, 0xC0, 0xC0);

void choisirCouleurs(QListView* liste) {
    QPalette p = liste->palette();
    p.setColor(QPalette::Base, Fenetre);
    p.setColor(QPalette::Active, QPalette::Highlight, Surligne);
    p.setColor(QPalette::Active, QPalette::HighlightedText, TexteSurligne);
    for (QPalette::ColorGroup g : {QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, FenetreInactive);
        p.setColor(g, QPalette::Highlight, SurligneInactif);
        p.setColor(g, QPalette::HighlightedText, TexteSurligneInactif);
    }
    liste->setPalette(p);
}

const QString Titre = QStringLiteral("Contrôle par séquenceur");
QString titreCompte(int n) {
    return QStringLiteral("Contrôle par séquenceur (%1 lignes programmées)").arg(n);
}

struct Banc : BancFenetre {
    QListView* liste() const { return controle<QListView>(QStringLiteral("ListeSeq")); }
    QString titre() const { return controle<QGroupBox>(QStringLiteral("grpSeq"))->title(); }
    ModeleSequence& modele() const { return fenetre->modele(); }

    // Shows the window with the test's colours, the keyboard focus away from the list.
    void preparer(const Lignes& lignes) {
        choisirCouleurs(liste());
        modele().remplacerTout(lignes);
        afficher();
        controle(QStringLiteral("cbConfirmerSuppression"))->setFocus();
    }
    void cliquerLigne(int index) {
        const QModelIndex position = modele().index(index);
        QTest::mouseClick(liste()->viewport(), Qt::LeftButton, {},
                          liste()->visualRect(position).center());
    }
    // What the list shows once it has caught up with the model's changes.
    QImage image() const {
        QCoreApplication::processEvents();
        return liste()->viewport()->grab().toImage();
    }
    int haut(int index) const { return liste()->visualRect(modele().index(index)).top(); }
};

// Checks one drawn row: its fill, the twelve squares, and the text's place and colours.
// Returns an empty string when all is right, else what is wrong.
QString verifierRangee(const QImage& image, int haut, const QByteArray& ligne, bool selectionnee,
                       const QFont& police) {
    const QColor fond = selectionnee ? Surligne : Fenetre;
    const QColor fondTexte = selectionnee ? Surligne : Blanc;
    const QColor encre = selectionnee ? TexteSurligne : Bleu;
    const auto pixel = [&](int x, int y) {
        return image.pixelColor(x, haut + y);
    };
    const auto ecart = [&](int x, int y, const QColor& attendue, const char* quoi) {
        return QStringLiteral("%1 at (%2, top + %3): %4, expected %5")
            .arg(QLatin1String(quoi))
            .arg(x)
            .arg(y)
            .arg(pixel(x, y).name(), attendue.name());
    };

    // The row's fill, left of the squares and between them.
    for (int y = 0; y < 18; ++y)
        for (int x : {0, 5, 16})
            if (pixel(x, y) != fond)
                return ecart(x, y, fond, "row fill");
    for (int k = 1; k <= 12; ++k) {
        const int gauche = 12 * k + 5;
        const QColor interieur = k <= ligne.size() && ligne[k - 1] == '1' ? Rouge : Vert;
        for (int i = 0; i < 8; ++i) {
            for (const QPoint p : {QPoint(gauche + i, 5), QPoint(gauche + i, 12),
                                   QPoint(gauche, 5 + i), QPoint(gauche + 7, 5 + i)})
                if (pixel(p.x(), p.y()) != Noir)
                    return ecart(p.x(), p.y(), Noir, "outline");
            // Just outside the square.
            for (const QPoint p : {QPoint(gauche + i, 4), QPoint(gauche + i, 13),
                                   QPoint(gauche - 1, 5 + i), QPoint(gauche + 8, 5 + i)})
                if (pixel(p.x(), p.y()) != fond)
                    return ecart(p.x(), p.y(), fond, "around a square");
        }
        for (int y = 6; y < 12; ++y)
            for (int x = gauche + 1; x < gauche + 7; ++x)
                if (pixel(x, y) != interieur)
                    return ecart(x, y, interieur, "square");
    }
    // Nothing between the last square and the text.
    for (int y = 0; y < 18; ++y)
        for (int x = 157; x < 181; ++x)
            if (pixel(x, y) != fond)
                return ecart(x, y, fond, "gap before the text");

    const QString texte = QString::fromLatin1(ligne.mid(14));
    const QFontMetrics mesures(police);
    const int largeur = texte.isEmpty() ? 0 : mesures.horizontalAdvance(texte);
    const int hauteur = mesures.height();
    const int finVisible = std::min(181 + largeur, image.width());
    // The text's background: from x 181 and y top + 2, as wide as the text and as high as the
    // font; the row's fill around it.
    for (int x = 181; x < finVisible; ++x) {
        for (int y = 0; y < 2; ++y)
            if (pixel(x, y) != fond)
                return ecart(x, y, fond, "above the text");
        for (int y = 2 + hauteur; y < 18; ++y)
            if (pixel(x, y) != fond)
                return ecart(x, y, fond, "below the text");
    }
    if (181 + largeur < image.width())
        for (int y = 0; y < 18; ++y)
            for (int x = 181 + largeur; x < image.width(); ++x)
                if (pixel(x, y) != fond)
                    return ecart(x, y, fond, "after the text");

    // The ink: the same glyphs as the text drawn alone with its top-left corner at (0, 0), in
    // the list's colour, on the text background.
    if (!texte.isEmpty()) {
        QImage seul(largeur, hauteur, QImage::Format_RGB32);
        seul.fill(fondTexte);
        {
            QPainter peintre(&seul);
            peintre.setFont(police);
            peintre.setPen(encre);
            peintre.drawText(0, mesures.ascent(), texte);
        }
        for (int y = 0; y < hauteur; ++y)
            for (int x = 0; 181 + x < finVisible; ++x)
                if (pixel(181 + x, 2 + y) != seul.pixelColor(x, y))
                    return ecart(181 + x, 2 + y, seul.pixelColor(x, y), "text");
        // The glyphs compared above must show something, or the check says nothing.
        bool visible = false;
        for (int y = 0; y < hauteur && !visible; ++y)
            for (int x = 0; x < largeur && !visible; ++x)
                visible = seul.pixelColor(x, y) != fondTexte;
        if (!visible && !texte.trimmed().isEmpty())
            return QStringLiteral("the text \"%1\" draws no pixel").arg(texte);
    }
    return {};
}
} // namespace

class TestDessinListe : public QObject {
    Q_OBJECT
public:
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void rangee_data();
    void rangee();
    void texteLimite();
    void listeInactivePendantUneExecution();
    void titreApresDessin();
    void rectangleDeFocus_data();
    void rectangleDeFocus();
    void sansDefilementLateral_data();
    void sansDefilementLateral();
    void titreGardeQuandLaListeSeVide_data();
    void titreGardeQuandLaListeSeVide();
};

void TestDessinListe::rangee_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<bool>("selectionnee");
    const auto deux = [](const char* nom, const char* ligne) {
        QTest::newRow(QByteArray(nom).append(", not selected").constData())
            << QByteArray(ligne) << false;
        QTest::newRow(QByteArray(nom).append(", selected").constData())
            << QByteArray(ligne) << true;
    };
    deux("110000000011", "110000000011, T = 1");
    deux("all on", "111111111111, T = 3600");
    deux("other characters", "0a1 2-1x1Z10?, T = 7");
    deux("short line", "1x1");
    deux("14 characters", "10101010101,  ");
    deux("15 characters", "01010101010, TX");
    deux("empty line", "");
    deux("long hold time", "000000000001, T = 123456789012345678901234567890");
}

void TestDessinListe::rangee() {
    QFETCH(QByteArray, ligne);
    QFETCH(bool, selectionnee);
    Banc banc;
    banc.preparer({"000000000000, T = 1", ligne, "111111111111, T = 2"});
    if (selectionnee) {
        banc.cliquerLigne(1);
        // The click gives the list the focus; its rectangle has a test of its own.
        banc.controle(QStringLiteral("cbConfirmerSuppression"))->setFocus();
    }
    QCOMPARE(banc.fenetre->indexSelectionne(), selectionnee ? 1 : -1);
    const QImage image = banc.image();
    const QFont police = banc.liste()->font();
    QCOMPARE(banc.haut(1), 18);
    const QString ecart = verifierRangee(image, banc.haut(1), ligne, selectionnee, police);
    QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
    // Its neighbours are drawn as unselected lines.
    for (int index : {0, 2}) {
        const QString voisine =
            verifierRangee(image, banc.haut(index), banc.modele().ligne(index), false, police);
        QVERIFY2(voisine.isEmpty(), qPrintable(voisine));
    }
}

void TestDessinListe::texteLimite() {
    // At most 255 characters from the 15th on are written; the rest of the line is not.
    Banc banc;
    const QByteArray ligne = "110000000011, T = " + QByteArray(300, '7');
    banc.preparer({ligne});
    QListView* liste = banc.liste();
    QStyleOptionViewItem option;
    option.initFrom(liste);
    option.font = liste->font();
    option.palette = liste->palette();
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 3000, 18);
    QImage image(3000, 18, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter peintre(&image);
        liste->itemDelegate()->paint(&peintre, option, banc.modele().index(0));
    }
    const QString ecart = verifierRangee(image, 0, ligne.left(14 + 255), false, liste->font());
    QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
}

void TestDessinListe::listeInactivePendantUneExecution() {
    // During a run the list is disabled, yet its lines look as usual and the running step is
    // highlighted in the active colours.
    Banc banc;
    const Lignes lignes = {"110000000011, T = 1", "001100001100, T = 2", "000011110000, T = 1"};
    banc.preparer(lignes);
    QImage image;
    bool inactive = false;
    banc.tic.apresAttente = [&] {
        if (banc.fenetre->indexSelectionne() == 1 && image.isNull()) {
            inactive = !banc.liste()->isEnabled();
            image = banc.image();
        }
    };
    QTest::mouseClick(banc.controle(QStringLiteral("btnExecuter")), Qt::LeftButton);
    attendreFinExecution(*banc.fenetre);
    QVERIFY(!image.isNull());
    QVERIFY(inactive);
    const QFont police = banc.liste()->font();
    for (int index = 0; index < lignes.size(); ++index) {
        const QString ecart =
            verifierRangee(image, banc.haut(index), lignes.at(index), index == 1, police);
        QVERIFY2(ecart.isEmpty(), qPrintable(QStringLiteral("line %1: ").arg(index) + ecart));
    }
}

void TestDessinListe::rectangleDeFocus_data() {
    QTest::addColumn<int>("lignes");
    QTest::addColumn<bool>("selectionnee");
    QTest::newRow("current line, not selected") << 3 << false;
    QTest::newRow("current line, selected") << 3 << true;
    QTest::newRow("empty list") << 0 << false;
}

void TestDessinListe::rectangleDeFocus() {
    // The focused item, or the place of the first one in an empty list, gets a dotted rectangle
    // along its edge: every other pixel inverted, the others left as they are.
    QFETCH(int, lignes);
    QFETCH(bool, selectionnee);
    Banc banc;
    banc.preparer(Lignes(lignes, "110000000011, T = 1"));
    const int courante = lignes > 0 ? 1 : 0;
    if (selectionnee)
        banc.cliquerLigne(courante);
    else if (lignes > 0)
        banc.liste()->selectionModel()->setCurrentIndex(banc.modele().index(courante),
                                                        QItemSelectionModel::NoUpdate);
    banc.liste()->setFocus();
    QTRY_VERIFY(banc.liste()->hasFocus());
    QCOMPARE(banc.fenetre->indexSelectionne(), selectionnee ? courante : -1);
    const QImage image = banc.image();
    const int haut = 18 * courante;
    const int droite = image.width() - 1;
    const QColor fond = selectionnee ? Surligne : Fenetre;
    const QColor inverse(255 - fond.red(), 255 - fond.green(), 255 - fond.blue());
    QList<QPoint> bord;
    for (int x = 0; x <= droite; ++x)
        bord << QPoint(x, haut) << QPoint(x, haut + 17);
    for (int y = haut + 1; y < haut + 17; ++y)
        bord << QPoint(0, y) << QPoint(droite, y);
    for (const QPoint& p : bord) {
        const QColor attendue = (p.x() + p.y() - haut) % 2 == 0 ? inverse : fond;
        QVERIFY2(image.pixelColor(p) == attendue,
                 qPrintable(QStringLiteral("(%1, %2): %3, expected %4")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(image.pixelColor(p).name(), attendue.name())));
    }
    // Just inside it, the row as drawn.
    QCOMPARE(image.pixelColor(1, haut + 1), fond);
    QCOMPARE(image.pixelColor(droite - 1, haut + 16), fond);
    // Without the focus it goes.
    banc.controle(QStringLiteral("cbConfirmerSuppression"))->setFocus();
    QTRY_COMPARE(banc.image().pixelColor(0, haut), fond);
}

void TestDessinListe::sansDefilementLateral_data() {
    QTest::addColumn<int>("lignes");
    QTest::addColumn<bool>("barreVerticale");
    QTest::newRow("7 lines") << 7 << false;
    QTest::newRow("8 lines") << 8 << true;
    QTest::newRow("1000 lines") << 1000 << true;
}

void TestDessinListe::sansDefilementLateral() {
    // The list never scrolls sideways and keeps seven whole rows, with its vertical bar or not.
    QFETCH(int, lignes);
    QFETCH(bool, barreVerticale);
    Banc banc;
    banc.preparer(Lignes(lignes, "110000000011, T = " + QByteArray(80, '9')));
    QListView* liste = banc.liste();
    banc.image();
    QCOMPARE(liste->verticalScrollBar()->isVisible(), barreVerticale);
    QVERIFY(!liste->horizontalScrollBar()->isVisible());
    QVERIFY2(liste->viewport()->height() >= 7 * 18,
             qPrintable(QString::number(liste->viewport()->height())));
    QCOMPARE(liste->horizontalScrollBar()->maximum(), 0);
    // Nor does the keyboard or a selection far down move it sideways.
    liste->setFocus();
    banc.cliquerLigne(0);
    for (Qt::Key touche : {Qt::Key_End, Qt::Key_Right, Qt::Key_Home, Qt::Key_Left})
        QTest::keyClick(liste, touche);
    QCOMPARE(liste->horizontalScrollBar()->value(), 0);
    // The first row is drawn from the list's left edge: its first square at x 17.
    QCOMPARE(banc.image().pixelColor(17 + 3, 5 + 3), Rouge);
}

void TestDessinListe::titreApresDessin() {
    Banc banc;
    // Nothing drawn yet.
    QCOMPARE(banc.titre(), Titre);
    banc.afficher();
    banc.image();
    QCOMPARE(banc.titre(), titreCompte(7));
    // The count follows the list when it is drawn again.
    QTest::mouseClick(banc.controle(QStringLiteral("btnAjouterLigne")), Qt::LeftButton);
    banc.image();
    QCOMPARE(banc.titre(), titreCompte(8));
    // The same wording for a single line.
    banc.modele().remplacerTout({"110000000011, T = 1"});
    banc.image();
    QCOMPARE(banc.titre(), titreCompte(1));
}

void TestDessinListe::titreGardeQuandLaListeSeVide_data() {
    QTest::addColumn<bool>("parNouveau");
    QTest::newRow("File > New") << true;
    QTest::newRow("deleting the only line") << false;
}

void TestDessinListe::titreGardeQuandLaListeSeVide() {
    QFETCH(bool, parNouveau);
    Banc banc;
    banc.afficher();
    if (parNouveau) {
        banc.image();
        QCOMPARE(banc.titre(), titreCompte(7));
        banc.fenetre->findChild<QAction*>(QStringLiteral("mnuNouveau"))->trigger();
    } else {
        banc.modele().remplacerTout({"110000000011, T = 1"});
        banc.image();
        QCOMPARE(banc.titre(), titreCompte(1));
        banc.controle<QCheckBox>(QStringLiteral("cbConfirmerSuppression"))->setChecked(false);
        banc.cliquerLigne(0);
        QTest::mouseClick(banc.controle(QStringLiteral("btnSupprimerLigne")), Qt::LeftButton);
    }
    QCOMPARE(banc.modele().nombre(), 0);
    const QImage vide = banc.image();
    QCOMPARE(banc.titre(), titreCompte(parNouveau ? 7 : 1));
    // And nothing of a line is left on the screen.
    QCOMPARE(vide.pixelColor(17 + 3, 5 + 3), banc.liste()->palette().color(QPalette::Base));
}

QTEST_MAIN(TestDessinListe)
#include "test_dessin_liste.moc"
