// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures built into the program: the two switch pictures pixel by pixel against their
// drawing rules, the button pictures and the icon by what the window relies on.

#include "principal_test.h"

#include <QImage>
#include <QSet>
#include <QTest>

namespace {

// Loads the built-in pictures from the resource root and checks them by pixel colour. charger
// turns each into a 32-bit image, and the tests then compare single pixels, or the set of distinct
// colours that couleurs collects from a rectangle. The two switch pictures are compared whole with
// pixelInter, which computes the colour expected at each position. The others are held to traits
// such as size, corner colour, lamp colours, arrow direction and transparency. The tests share no
// state beyond these constants.
constexpr QRgb blanc = qRgb(255, 255, 255);
constexpr QRgb noir = qRgb(0, 0, 0);
constexpr QRgb argent = qRgb(192, 192, 192);
constexpr QRgb gris = qRgb(128, 128, 128);
// One step below gris, and not interchangeable with it: the disabled half of the list buttons is
// compared with this exact value.
constexpr QRgb grisInactif = qRgb(127, 127, 127);
constexpr QRgb rouge = qRgb(255, 0, 0);
constexpr QRgb rougeSombre = qRgb(128, 0, 0);
constexpr QRgb vertClair = qRgb(0, 255, 0);
constexpr QRgb vertSombre = qRgb(0, 128, 0);
constexpr QRgb olive = qRgb(128, 128, 0);
constexpr QRgb jaune = qRgb(255, 255, 0);
constexpr QRgb bleu = qRgb(0, 0, 255);

// A name that matches no resource gives a null image, not an error, so a test has to check the
// size before it trusts the pixels.
QImage charger(const QString& nom) {
    QImage image(QStringLiteral(":/") + nom);
    // In this format a pixel carries its alpha. qRgb() sets alpha to 255, so equality with one of
    // the constants also demands an opaque pixel.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Colour of pixel (x, y) of a switch picture whose knob starts on row hautBouton.
QRgb pixelInter(int x, int y, int hautBouton, QRgb lampeHaut, QRgb lampeBas) {
    // The tests run from the outside in and the first match wins. Further down, the code relies on
    // the border and the black lines being dealt with already.
    if (y == 0 || y == 48 || x == 0 || x == 16)
        return blanc;
    if (x == 1 || x == 15 || y == 1 || y == 7 || y == 41 || y == 47)
        return noir;
    // Two lamp panels, rows 2 to 6 and 42 to 46. With dy counted from the lamp's row, 4 or 44, one
    // set of rules draws both.
    if (y < 7 || y > 41) {
        const bool haut = y < 7;
        const int dy = y - (haut ? 4 : 44);
        const bool milieu = x >= 7 && x <= 9;
        // The lamp is three pixels wide and one high, at columns 7 to 9. Black pixels above, below
        // and at both ends outline it and leave the diagonal corners silver.
        if ((dy == -1 || dy == 1) && milieu)
            return noir;
        if (dy == 0 && (x == 6 || x == 10))
            return noir;
        if (dy == 0 && milieu)
            return haut ? lampeHaut : lampeBas;
        return argent;
    }
    // The silver frame of the middle part: two rows at top and bottom, one column at each side.
    // What is left is the black slot, columns 3 to 13 and rows 10 to 38.
    if (y <= 9 || y >= 39 || x == 2 || x == 14)
        return argent;
    // Knob: ribs of two rows (white, then white edge and silver) three rows apart.
    const int k = y - hautBouton;
    // Eleven rows make four ribs with a black row between them. With hautBouton 12, row 12 is
    // white, row 13 is white at x = 4 and silver after it, row 14 is black, and the last rib ends
    // on row 22.
    if (k >= 0 && k < 11 && x >= 4 && x <= 12) {
        switch (k % 3) {
        case 0:
            return blanc;
        case 1:
            return x == 4 ? blanc : argent;
        default:
            return noir;
        }
    }
    // The slot around the knob.
    return noir;
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the <= in
// both loops. An empty rectangle gives an empty set.
QSet<QRgb> couleurs(const QImage& image, const QRect& zone) {
    QSet<QRgb> c;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            c.insert(image.pixel(x, y));
    return c;
}

// Eight hex digits, alpha first: opaque red reads ffff0000. The padding keeps the leading zeros of
// a colour with a low alpha.
QByteArray nomCouleur(QRgb c) {
    return QByteArray::number(c, 16).rightJustified(8, '0');
}

} // namespace

class TestImages : public QObject {
    Q_OBJECT
public:
    // Qt Test calls initMain() before it creates the application object, so anything that must
    // precede that object belongs here.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    void inter_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("hautBouton");
        QTest::addColumn<QRgb>("lampeHaut");
        QTest::addColumn<QRgb>("lampeBas");
        // On: knob at the top of the slot and upper lamp red. Off: knob 14 rows lower, on rows 26
        // to 36, and lower lamp green. The unlit lamp is white in both.
        QTest::newRow("marche") << "INTER_MARCHE" << 12 << rouge << blanc;
        QTest::newRow("arret") << "INTER_ARRET" << 26 << blanc << vertClair;
    }

    void inter() {
        QFETCH(QString, nom);
        QFETCH(int, hautBouton);
        QFETCH(QRgb, lampeHaut);
        QFETCH(QRgb, lampeBas);
        const QImage image = charger(nom);
        // Comes before the loops so that a missing picture or one of another size stops here, not
        // at a misleading pixel.
        QCOMPARE(image.size(), QSize(17, 49));
        for (int y = 0; y < 49; ++y) {
            for (int x = 0; x < 17; ++x) {
                const QRgb attendu = pixelInter(x, y, hautBouton, lampeHaut, lampeBas);
                const QRgb lu = image.pixel(x, y);
                QVERIFY2(lu == attendu, QByteArray("pixel (") + QByteArray::number(x) + ", " +
                                            QByteArray::number(y) + "): " + nomCouleur(lu) +
                                            " instead of " + nomCouleur(attendu));
            }
        }
    }

    void dimensions_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QSize>("taille");
        QTest::newRow("inter marche") << "INTER_MARCHE" << QSize(17, 49);
        QTest::newRow("inter arret") << "INTER_ARRET" << QSize(17, 49);
        QTest::newRow("executer") << "EXECUTER" << QSize(32, 32);
        QTest::newRow("stop") << "STOP" << QSize(32, 32);
        QTest::newRow("inserer") << "INSERER" << QSize(32, 16);
        QTest::newRow("supprimer") << "SUPPRIMER" << QSize(32, 16);
        QTest::newRow("icone") << "MAINICON" << QSize(32, 32);
    }

    // Every picture is a 16-colour image.
    void dimensions() {
        QFETCH(QString, nom);
        QFETCH(QSize, taille);
        const QImage image = charger(nom);
        // Checked apart so that the failure names the picture. A null image has no colours and
        // would pass the limit of 16 below.
        QVERIFY2(!image.isNull(), qPrintable(nom));
        QCOMPARE(image.size(), taille);
        QVERIFY(couleurs(image, image.rect()).size() <= 16);
    }

    // The window draws the bottom-left colour transparent: it must be the ground.
    void fond_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QRgb>("fond");
        QTest::newRow("executer") << "EXECUTER" << argent;
        QTest::newRow("stop") << "STOP" << argent;
        QTest::newRow("inserer") << "INSERER" << olive;
        QTest::newRow("supprimer") << "SUPPRIMER" << olive;
    }

    void fond() {
        QFETCH(QString, nom);
        QFETCH(QRgb, fond);
        const QImage image = charger(nom);
        QCOMPARE(image.pixel(0, image.height() - 1), fond);
        // The ground surrounds the drawing: all four corners show it.
        QCOMPARE(image.pixel(0, 0), fond);
        QCOMPARE(image.pixel(image.width() - 1, 0), fond);
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), fond);
    }

    // The lamps of the traffic lights: columns 12 to 19, rows 3-10, 12-19 and 21-28.
    void lampes_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QRgb>("haut");
        QTest::addColumn<QRgb>("milieu");
        QTest::addColumn<QRgb>("bas");
        QTest::newRow("executer") << "EXECUTER" << rougeSombre << olive << vertClair;
        QTest::newRow("stop") << "STOP" << rouge << olive << vertSombre;
    }

    void lampes() {
        QFETCH(QString, nom);
        QFETCH(QRgb, haut);
        QFETCH(QRgb, milieu);
        QFETCH(QRgb, bas);
        const QImage image = charger(nom);
        const QRgb attendus[] = {haut, milieu, bas};
        for (int i = 0; i < 3; ++i) {
            // The middle four pixels of lamp i, columns 15 and 16. For i = 2 they lie on rows 24
            // and 25 of a lamp that spans rows 21 to 28.
            const QRect centre(15, 6 + 9 * i, 2, 2);
            QCOMPARE(couleurs(image, centre), QSet<QRgb>{attendus[i]});
            // A round lamp: its corners are the housing, not the lamp.
            QVERIFY(image.pixel(12, 3 + 9 * i) != attendus[i]);
            // It is set in the black housing.
            QCOMPARE(image.pixel(20, 6 + 9 * i), noir);
        }
        QVERIFY(couleurs(image, image.rect()).contains(gris));
    }

    // Yellow flecks appear in the green lamp only when it is lit: EXECUTER has them, STOP does
    // not.
    void eclatsDuVert() {
        const QRect lampeBas(12, 21, 8, 8);
        QVERIFY(couleurs(charger("EXECUTER"), lampeBas).contains(jaune));
        QVERIFY(!couleurs(charger("STOP"), lampeBas).contains(jaune));
    }

    void boutonsListe_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("versLaDroite");
        QTest::addColumn<bool>("plus");
        QTest::newRow("inserer") << "INSERER" << true << true;
        QTest::newRow("supprimer") << "SUPPRIMER" << false << false;
    }

    void boutonsListe() {
        QFETCH(QString, nom);
        QFETCH(bool, versLaDroite);
        QFETCH(bool, plus);
        const QImage image = charger(nom);
        // The picture holds two 16 by 16 images side by side, the normal one on the left and the
        // disabled one on the right.
        const QImage normal = image.copy(0, 0, 16, 16);
        const QImage inactif = image.copy(16, 0, 16, 16);
        QVERIFY(normal != inactif);

        const QSet<QRgb> cNormal = couleurs(normal, normal.rect());
        QVERIFY(cNormal.contains(bleu));
        QVERIFY(cNormal.contains(rouge));
        QVERIFY(cNormal.contains(noir));
        // Set equality: a fourth colour fails as surely as a missing one. The extra parentheses
        // keep the macro from splitting the braces at their commas.
        QCOMPARE(couleurs(inactif, inactif.rect()), (QSet<QRgb>{olive, grisInactif, blanc}));

        // The disabled image has the same shapes, in grey.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(inactif.pixel(x, y) == grisInactif, normal.pixel(x, y) != olive);

        // The arrow narrows to its tip: the tip column holds fewer blue pixels than the tail.
        QList<int> bleusParColonne;
        // Columns without blue are skipped, so the first and last entries are the two ends of the
        // arrow, from left to right.
        for (int x = 0; x < 16; ++x) {
            int n = 0;
            for (int y = 0; y < 16; ++y)
                n += normal.pixel(x, y) == bleu;
            if (n > 0)
                bleusParColonne.append(n);
        }
        // With a single column, first and last would be the same entry and a left arrow would pass
        // unproved.
        QVERIFY(bleusParColonne.size() >= 2);
        QCOMPARE(bleusParColonne.last() < bleusParColonne.first(), versLaDroite);

        // The red sign on the lower left: a plus spans several rows, a minus one.
        QSet<int> lignesDuSigne;
        for (int y = 8; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (normal.pixel(x, y) == rouge)
                    lignesDuSigne.insert(y);
        // Without this, a picture with no sign at all would count zero rows and pass as a minus.
        QVERIFY(!lignesDuSigne.isEmpty());
        QCOMPARE(lignesDuSigne.size() > 1, plus);
    }

    void icone() {
        const QImage image = charger("MAINICON");
        QVERIFY(image.hasAlphaChannel());
        int transparents = 0;
        QSet<QRgb> opaques;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // A mask: each pixel is either shown or not.
                QVERIFY(alpha == 0 || alpha == 255);
                if (alpha == 0)
                    ++transparents;
                else
                    opaques.insert(image.pixel(x, y));
            }
        }
        QVERIFY(transparents > 0);
        QVERIFY(!opaques.isEmpty());
        // Fifteen opaque colours leave one of the sixteen for the transparent pixels.
        QVERIFY(opaques.size() <= 15);
        QVERIFY(opaques.contains(rouge));
        QVERIFY(opaques.contains(vertClair));
    }
};

QTEST_MAIN(TestImages)
#include "test_images.moc"
