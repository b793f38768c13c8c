// SPDX-License-Identifier: GPL-3.0-or-later
// The step-line rules, the hold-time conversion, the register encoding, the port table and the
// words a screen reader says of lines and counts.
#include "ansi.h"
#include "conversion.h"
#include "echappement.h"
#include "en_mots.h"
#include "erreur.h"
#include "ligne_etape.h"
#include "principal_test.h"
#include "registres.h"
#include "sortie.h"

#include <QtTest>

// Checks free functions that turn bytes and numbers into other bytes, addresses or French text.
// Most tests come as a pair: the slot ending in _data declares typed columns and adds named rows,
// then the slot of the same name runs once per row, fetches the columns by name and compares the
// result with the expected one. The others build their input in place. The class has no fields, so
// a row or a test leaves nothing behind for the next and they can run in any order.
class TestRegles : public QObject {
    Q_OBJECT
public:
    // Qt Test finds this static function by its name and calls it before the test object exists,
    // so the preparation is done ahead of the first slot.
    static void initMain() { principal_test::preparer(); }

private Q_SLOTS:
    // Qt Test ties a data slot to its test by the _data suffix alone. Rename both together: a data
    // slot without its partner would leave the test with no columns to fetch.
    void conversion_data();
    void conversion();
    void messageDeConversion();
    void lecture_data();
    void lecture();
    void composition();
    void reecriture_data();
    void reecriture();
    void encodage_data();
    void encodage();
    void tableDesPorts_data();
    void tableDesPorts();
    void nomsDesSorties();
    void panneauEnMots_data();
    void panneauEnMots();
    void ansi();
    void echappement_data();
    void echappement();
    void ligneEnMots_data();
    void ligneEnMots();
    void etapeEnMots_data();
    void etapeEnMots();
    void progressionEnMots_data();
    void progressionEnMots();
    void tempsRestantEnMots_data();
    void tempsRestantEnMots();
};

// Rows marked invalid carry 0 as a filler in the last column; conversion() does not compare it for
// them.
void TestRegles::conversion_data() {
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<int>("valeur");

    QTest::newRow("1") << QByteArray("1") << true << 1;
    // The dollar sign, 0x and a bare x all introduce hexadecimal, in either letter case: 1E is 1 *
    // 16 + 14 = 30.
    QTest::newRow("$1E") << QByteArray("$1E") << true << 30;
    QTest::newRow("0x1E") << QByteArray("0x1E") << true << 30;
    QTest::newRow("0X1e") << QByteArray("0X1e") << true << 30;
    QTest::newRow("x1E") << QByteArray("x1E") << true << 30;
    QTest::newRow("X1e") << QByteArray("X1e") << true << 30;
    QTest::newRow("007") << QByteArray("007") << true << 7;
    QTest::newRow("-5") << QByteArray("-5") << true << -5;
    QTest::newRow("+5") << QByteArray("+5") << true << 5;
    // Blanks are skipped in front of the number only. The same blank after it, or between the sign
    // and the digits, makes the text invalid.
    QTest::newRow("two leading blanks") << QByteArray("  7") << true << 7;
    QTest::newRow("trailing blank") << QByteArray("7 ") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 5") << false << 0;
    QTest::newRow("tab is not a blank") << QByteArray("\t7") << false << 0;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // One past the largest 32-bit value is refused, not wrapped to a negative number.
    QTest::newRow("max + 1") << QByteArray("2147483648") << false << 0;
    // The LL suffix gives the literal a type wide enough for 2147483648 before the minus sign
    // applies; the cast to int then keeps the exact value.
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("min - 1") << QByteArray("-2147483649") << false << 0;
    // Overflow is judged on the value and not on the number of digits. The leading zero does not
    // mean octal either, which would give 34 here.
    QTest::newRow("long zeros") << QByteArray("000000000000000000042") << true << 42;
    // Hexadecimal may fill all 32 bits and is read as two's complement, so 4294967295 becomes -1
    // and $80000000 the smallest int. The decimal text 2147483648, the same bits as $80000000, is
    // refused above.
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("$80000000") << QByteArray("$80000000") << true << int(-2147483648LL);
    // A ninth significant digit needs a 33rd bit, so the text is refused and its high bit is not
    // dropped.
    QTest::newRow("$100000000") << QByteArray("$100000000") << false << 0;
    QTest::newRow("$ alone") << QByteArray("$") << false << 0;
    QTest::newRow("0x alone") << QByteArray("0x") << false << 0;
    // A sign goes with decimal digits only; in front of a hexadecimal prefix it makes the text
    // invalid.
    QTest::newRow("signed hex") << QByteArray("-$1") << false << 0;
    QTest::newRow("hex digit in decimal") << QByteArray("1E") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("abc") << QByteArray("abc") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
}

// Holds the two entry points to the same rules: essayerConvertirEntier reports a bad text as an
// empty optional, convertirEntier throws Erreur for it, and both give the same number for a good
// one.
void TestRegles::conversion() {
    QFETCH(QByteArray, texte);
    QFETCH(bool, valide);
    QFETCH(int, valeur);
    const std::optional<qint32> resultat = essayerConvertirEntier(texte);
    // A failed QCOMPARE leaves the slot at once, so the optional is dereferenced below only when
    // it holds a value.
    QCOMPARE(resultat.has_value(), valide);
    if (valide) {
        QCOMPARE(*resultat, valeur);
        QCOMPARE(convertirEntier(texte), valeur);
    } else {
        QVERIFY_THROWS_EXCEPTION(Erreur, convertirEntier(texte));
    }
}

void TestRegles::messageDeConversion() {
    // Returns the text of the exception. If nothing is thrown it returns an empty string, which
    // matches none of the messages expected below, so a missing exception fails the comparison.
    const auto message = [](QByteArrayView texte) {
        try {
            convertirEntier(texte);
        } catch (const Erreur& e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(message("abc"), QStringLiteral("'abc' n'est pas une valeur entière correcte"));
    // An empty text still gives a pair of quotes with nothing between them, and the blank in the
    // next case stays visible inside the quotes.
    QCOMPARE(message(""), QStringLiteral("'' n'est pas une valeur entière correcte"));
    QCOMPARE(message("7 "), QStringLiteral("'7 ' n'est pas une valeur entière correcte"));
    // A byte of the file's code page shows as its character.
    QCOMPARE(message("\xE9t\xE9"), QStringLiteral("'été' n'est pas une valeur entière correcte"));

    // A long text is quoted by its start and an ellipsis; up to the limit it stays whole.
    const QByteArray limite(CitationMaximale, 'a');
    QCOMPARE(message(limite),
             QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(QString(limite)));
    // Far beyond the limit: the message holds CitationMaximale sevens and the ellipsis, so its
    // length does not grow with the 8 MiB text.
    const QByteArray huitMega = QByteArray(8 * 1024 * 1024, '7') + 'x';
    QCOMPARE(message(huitMega), QStringLiteral("'%1…' n'est pas une valeur entière correcte")
                                    .arg(QString(CitationMaximale, u'7')));
    // One character over the limit is enough for the cut: the last character gives way to the
    // ellipsis, which comes on top of the CitationMaximale characters kept.
    QCOMPARE(message(limite + "\xE9"),
             QStringLiteral("'%1…' n'est pas une valeur entière correcte").arg(QString(limite)));
}

// A line is read by position. Indexes 0 to 11 are the pattern, 12 to 17 the separator whatever it
// contains, and the hold text starts at 18. The display text starts at 14, inside the separator,
// so that the usual line shows as "T = 1".
void TestRegles::lecture_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<QByteArray>("motif");
    QTest::addColumn<QByteArray>("tempo");
    QTest::addColumn<QByteArray>("affiche");

    QTest::newRow("format") << QByteArray("110000000011, T = 1") << QByteArray("110000000011")
                            << QByteArray("1") << QByteArray("T = 1");
    QTest::newRow("other separator")
        << QByteArray("110000000011XXXXXX7") << QByteArray("110000000011") << QByteArray("7")
        << QByteArray("XXXX7");
    // Without its blanks the line has 16 characters and ends before index 18: the hold text is
    // empty although a 7 is there, and the display text is what remains from index 14.
    QTest::newRow("no blanks in separator")
        << QByteArray("110000000011,T=7") << QByteArray("110000000011") << QByteArray()
        << QByteArray("=7");
    // The second blank falls on index 18 and so belongs to the hold text. The conversion accepts
    // it, since it skips leading blanks.
    QTest::newRow("two blanks") << QByteArray("110000000011, T =  7") << QByteArray("110000000011")
                                << QByteArray(" 7") << QByteArray("T =  7");
    QTest::newRow("18 characters") << QByteArray("110000000011, T = ") << QByteArray("110000000011")
                                   << QByteArray() << QByteArray("T = ");
    // A line shorter than the pattern gives what it has, and the two later parts are empty.
    QTest::newRow("short") << QByteArray("1100") << QByteArray("1100") << QByteArray()
                           << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    // 418 characters: 12 of pattern, 6 of separator and 400 digits. The hold text comes back
    // whole, while the display text stops at 255 characters, which are "T = " and 251 nines.
    const QByteArray longue = QByteArray("000000000000, T = ") + QByteArray(400, '9');
    QTest::newRow("long display text")
        << longue << QByteArray("000000000000") << QByteArray(400, '9') << longue.mid(14, 255);
}

void TestRegles::lecture() {
    QFETCH(QByteArray, ligne);
    QFETCH(QByteArray, motif);
    QFETCH(QByteArray, tempo);
    QFETCH(QByteArray, affiche);
    QCOMPARE(ligne::motif(ligne).toByteArray(), motif);
    QCOMPARE(ligne::texteTempo(ligne).toByteArray(), tempo);
    QCOMPARE(ligne::texteAffiche(ligne).toByteArray(), affiche);
}

void TestRegles::composition() {
    QCOMPARE(ligne::composer("110000000011", 3600), QByteArray("110000000011, T = 3600"));
    // 12 characters of pattern, 6 of separator and 4 digits.
    QCOMPARE(ligne::composer("110000000011", 3600).size(), 22);
    QCOMPARE(ligne::composer(ligne::ToutAZero, 1), QByteArray("000000000000, T = 1"));
}

// Rewriting keeps the pattern and the hold text and puts the standard separator between them,
// whatever stood there before.
void TestRegles::reecriture_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("composed line")
        << QByteArray("001000000000, T = 12") << QByteArray("001000000000, T = 12");
    QTest::newRow("other separator")
        << QByteArray("001000000000XXXXXX12") << QByteArray("001000000000, T = 12");
    // The hold is carried over as text, not as a number: 300 digits would overflow any int, yet
    // the first 255 come through unchanged.
    QTest::newRow("tail cut at 255") << QByteArray("000000000000, T = ") + QByteArray(300, '1')
                                     << QByteArray("000000000000, T = ") + QByteArray(255, '1');
}

void TestRegles::reecriture() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, attendu);
    QCOMPARE(ligne::reecrire(source), attendu);
}

// Characters 1 to 8 give data bits 0 to 7. Characters 9 to 12 give control bits 0 to 3, where
// Strobe, A.Feed and Select are inverted, so that a "0" sets their bit, and Init is not.
void TestRegles::encodage_data() {
    QTest::addColumn<QByteArray>("motif");
    QTest::addColumn<int>("donnees");
    QTest::addColumn<int>("controle");

    // With all outputs at 0 the three inverted lines set their bits: 1 + 2 + 8 = 0x0B. With all at
    // 1 only Init's bit is left, 0x04.
    QTest::newRow("all 0") << QByteArray("000000000000") << 0x00 << 0x0B;
    QTest::newRow("all 1") << QByteArray("111111111111") << 0xFF << 0x04;
    // Strobe and A.Feed at 0 give 1 + 2, Init at 1 gives 4, and Select at 1 leaves its bit clear:
    // 0x07.
    QTest::newRow("110000000011") << QByteArray("110000000011") << 0x03 << 0x07;
    QTest::newRow("001100001100") << QByteArray("001100001100") << 0x0C << 0x08;
    QTest::newRow("000011110000") << QByteArray("000011110000") << 0xF0 << 0x0B;
    // The encoding stops after twelve characters, so a complete step line can be passed as it is;
    // the 1 of its hold time changes nothing.
    QTest::newRow("whole line") << QByteArray("110000000011, T = 1") << 0x03 << 0x07;
    // The 2 is not a "0", so Strobe's bit stays clear; A.Feed and Select give 2 + 8 = 0x0A.
    QTest::newRow("2 in position 9") << QByteArray("000000002000") << 0x00 << 0x0A;
    // Only "0" clears Strobe, A.Feed and Select; only "1" sets a data bit or Init.
    QTest::newRow("odd characters") << QByteArray("x2 1abc?x2y ") << 0x08 << 0x00;
    // A missing character is not a "0": the control byte is 0x00 here and not the 0x0B of twelve
    // zeros.
    QTest::newRow("empty") << QByteArray() << 0x00 << 0x00;
    QTest::newRow("short: data only") << QByteArray("10100000") << 0x05 << 0x00;
    QTest::newRow("D7") << QByteArray("000000010000") << 0x80 << 0x0B;
    // Init adds its 4 to the 0x0B of the three inverted lines at 0.
    QTest::newRow("Init") << QByteArray("000000000010") << 0x00 << 0x0F;
}

void TestRegles::encodage() {
    QFETCH(QByteArray, motif);
    QFETCH(int, donnees);
    QFETCH(int, controle);
    QCOMPARE(int(registres::octetDonnees(motif)), donnees);
    QCOMPARE(int(registres::octetControle(motif)), controle);
}

// The control address is the data address plus 2. Choice 0, the test mode, counts as known and
// gives 0 for both.
void TestRegles::tableDesPorts_data() {
    QTest::addColumn<int>("choix");
    QTest::addColumn<bool>("connu");
    QTest::addColumn<int>("donnees");
    QTest::addColumn<int>("controle");
    QTest::newRow("test") << 0 << true << 0 << 0;
    QTest::newRow("LPT1") << 1 << true << 0x3BC << 0x3BE;
    QTest::newRow("LPT2") << 2 << true << 0x378 << 0x37A;
    QTest::newRow("LPT3") << 3 << true << 0x278 << 0x27A;
    // For a choice outside 0 to 3 the function returns false and must leave the caller's addresses
    // alone, hence the two starting values of tableDesPorts() in the expected columns.
    QTest::newRow("-1") << -1 << false << 0x111 << 0x222;
    QTest::newRow("4") << 4 << false << 0x111 << 0x222;
}

void TestRegles::tableDesPorts() {
    QFETCH(int, choix);
    QFETCH(bool, connu);
    QFETCH(int, donnees);
    QFETCH(int, controle);
    // Starting values that belong to no row of the table, so that an address left untouched can be
    // told from one that was written, even from the zeros of the test mode.
    registres::AdressesPort adresses{0x111, 0x222};
    QCOMPARE(registres::adressesDuChoix(choix, adresses), connu);
    QCOMPARE(int(adresses.donnees), donnees);
    QCOMPARE(int(adresses.controle), controle);
}

void TestRegles::nomsDesSorties() {
    const QStringList attendus = {
        QStringLiteral("D0"),     QStringLiteral("D1"),   QStringLiteral("D2"),
        QStringLiteral("D3"),     QStringLiteral("D4"),   QStringLiteral("D5"),
        QStringLiteral("D6"),     QStringLiteral("D7"),   QStringLiteral("Strobe"),
        QStringLiteral("A.Feed"), QStringLiteral("Init"), QStringLiteral("Select")};
    // Outputs are numbered from 1, as the characters of a pattern are, while the list starts at 0.
    for (unsigned k = 1; k <= 12; ++k)
        QCOMPARE(NomSortie(k), attendus.at(int(k - 1)));
}

// An output is named only when its character is "1". Other characters, and positions the text does
// not reach, count as not set.
void TestRegles::panneauEnMots_data() {
    QTest::addColumn<QByteArray>("motif");
    QTest::addColumn<QString>("attendu");
    const QString aucune = QStringLiteral("Aucune sortie à 1");
    QTest::newRow("all at 0") << QByteArray("000000000000") << aucune;
    QTest::newRow("empty") << QByteArray() << aucune;
    QTest::newRow("data and control")
        << QByteArray("100100001000") << QStringLiteral("Sorties à 1 : D0, D3, Strobe");
    QTest::newRow("one") << QByteArray("000000000100") << QStringLiteral("Sorties à 1 : A.Feed");
    QTest::newRow("all at 1") << QByteArray("111111111111")
                              << QStringLiteral("Sorties à 1 : D0, D1, D2, D3, D4, D5, D6, D7, "
                                                "Strobe, A.Feed, Init, Select");
    // The 1 of the hold time is past the twelfth character and names no output.
    QTest::newRow("step line") << QByteArray("110000000011, T = 1")
                               << QStringLiteral("Sorties à 1 : D0, D1, Init, Select");
    QTest::newRow("short") << QByteArray("0001") << QStringLiteral("Sorties à 1 : D3");
    QTest::newRow("other characters")
        << QByteArray("2x 1 0000001") << QStringLiteral("Sorties à 1 : D3, Select");
    QTest::newRow("past the twelfth") << QByteArray("0000000000001") << aucune;
}

void TestRegles::panneauEnMots() {
    QFETCH(QByteArray, motif);
    QFETCH(QString, attendu);
    QCOMPARE(mots::panneau(motif), attendu);
}

void TestRegles::ansi() {
    // Each byte is stored at the index equal to its value, so that texte.at(0xE9) below is the
    // character made from byte 0xE9.
    QByteArray tous(256, '\0');
    for (int i = 0; i < 256; ++i)
        tous[i] = char(i);
    const QString texte = depuisAnsi(tous);
    // One character per byte: were a byte dropped or expanded, the indexes used below would no
    // longer match the byte values.
    QCOMPARE(texte.size(), 256);
    QCOMPARE(texte.at(0x41), QChar(u'A'));
    QCOMPARE(texte.at(0x80), QChar(u'€'));
    QCOMPARE(texte.at(0x9C), QChar(u'œ'));
    QCOMPARE(texte.at(0xE9), QChar(u'é'));
    QCOMPARE(texte.at(0xFF), QChar(u'ÿ'));
    // The five bytes the code page leaves undefined keep their value as C1 controls.
    for (int octet : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(texte.at(octet).unicode(), char16_t(octet));
    // Every byte gives a different character, so nothing is merged in the display.
    QSet<QChar> distincts(texte.begin(), texte.end());
    // The set drops duplicates, so 256 entries left means that no two bytes share a character.
    QCOMPARE(distincts.size(), 256);
}

void TestRegles::echappement_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("miseEnPageGardee");
    QTest::addColumn<QString>("attendu");

    // The text already contains a backslash sequence, and it comes out as it went in: backslashes
    // are not doubled, so an escaped text cannot be turned back into its source with certainty.
    const QString ordinaire = QStringLiteral("Étape 1 : « 0x3BC » œ € \\x1B");
    QTest::newRow("sans contrôle : tel quel") << ordinaire << false << ordinaire;
    QTest::newRow("vide") << QString() << false << QString();
    QTest::newRow("effacement et titre du terminal")
        << QStringLiteral("'\x1b[2J\x1b]0;pwned\x07'") << false
        << QStringLiteral("'\\x1B[2J\\x1B]0;pwned\\x07'");
    // The neighbours just inside the printable range, the blank (0x20) and the tilde (0x7E), stay;
    // 0x00, 0x1F and 0x7F are replaced.
    QTest::newRow("bornes de C0 et DEL") << QStringLiteral("\u0000\u001f \u007e\u007f") << false
                                         << QStringLiteral("\\x00\\x1F ~\\x7F");
    // What the code page's undefined bytes become, among them DCS and OSC.
    QTest::newRow("C1, bornes comprises")
        << QStringLiteral("\u0080\u0090\u009b\u009d\u009f\u00a0") << false
        << QStringLiteral("\\x80\\x90\\x9B\\x9D\\x9F\u00a0");
    QTest::newRow("fins de ligne et tabulation échappées")
        << QStringLiteral("a\nb\r\tc") << false << QStringLiteral("a\\x0Ab\\x0D\\x09c");
    // Keeping the layout spares line feeds and tabs only. The carriage return is escaped even when
    // a line feed follows it, as are the escape and the vertical tab.
    QTest::newRow("mise en page gardée, le reste échappé")
        << QStringLiteral("a\nb\r\n\tc\x1b\v\n") << true
        << QStringLiteral("a\nb\\x0D\n\tc\\x1B\\x0B\n");
    // Each mark, embedding, override and isolate, bounds included; the characters beside them
    // (U+061B, U+200D, U+2029, U+202F, U+2065, U+206A) stay.
    QTest::newRow("contrôles de direction")
        << QStringLiteral("\u061B\u061C\u200D\u200E\u200F\u2029\u202A\u202B\u202C\u202D"
                          "\u202E\u202F\u2065\u2066\u2067\u2068\u2069\u206A")
        << false
        << QStringLiteral("\u061B\\u061C\u200D\\u200E\\u200F\u2029\\u202A\\u202B"
                          "\\u202C\\u202D\\u202E\u202F\u2065\\u2066\\u2067\\u2068"
                          "\\u2069\u206A");
    QTest::newRow("direction échappée même avec la mise en page")
        << QStringLiteral("\u202Eexe.txt\n") << true << QStringLiteral("\\u202Eexe.txt\n");
    // A character outside the basic plane is two UTF-16 units in a QString; both must pass
    // untouched or the character would be broken.
    QTest::newRow("hors du plan de base : tel quel")
        << QStringLiteral("a\U0001F600b") << false << QStringLiteral("a\U0001F600b");
}

void TestRegles::echappement() {
    QFETCH(QString, texte);
    QFETCH(bool, miseEnPageGardee);
    QFETCH(QString, attendu);
    QCOMPARE(echapperControles(texte, miseEnPageGardee ? MiseEnPage::Gardee : MiseEnPage::Echappee),
             attendu);
}

// The index counts from 0 and is spoken from 1: index 1 of 8 gives "Ligne 2 sur 8". The expected
// texts are plain literals, which Qt Test reads as UTF-8 for a QString column.
void TestRegles::ligneEnMots_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("format") << QByteArray("110000000011, T = 1") << 1 << 8
                            << "Ligne 2 sur 8 : D0, D1, Init, Select à 1 ; 1 seconde";
    QTest::newRow("all 0") << QByteArray("000000000000, T = 2") << 0 << 1
                           << "Ligne 1 sur 1 : aucune sortie à 1 ; 2 secondes";
    QTest::newRow("all 1")
        << QByteArray("111111111111, T = 3600") << 6 << 7
        << "Ligne 7 sur 7 : D0, D1, D2, D3, D4, D5, D6, D7, Strobe, A.Feed, Init, Select à 1 ; "
           "3600 secondes";
    // Character k is output k: 9 Strobe, 10 A.Feed, 11 Init, 12 Select.
    QTest::newRow("control lines") << QByteArray("000000001100, T = 1") << 0 << 2
                                   << "Ligne 1 sur 2 : Strobe, A.Feed à 1 ; 1 seconde";
    QTest::newRow("D7 and Select") << QByteArray("000000010001, T = 1") << 0 << 2
                                   << "Ligne 1 sur 2 : D7, Select à 1 ; 1 seconde";
    // French keeps the singular below two, so 0, 1 and -1 take "seconde" and 2 takes "secondes".
    QTest::newRow("0 s") << QByteArray("001000000000, T = 0") << 2 << 3
                         << "Ligne 3 sur 3 : D2 à 1 ; 0 seconde";
    // The hold time as the run reads it, whatever stands in positions 13 to 18.
    QTest::newRow("other separator") << QByteArray("110000000011XXXXXX7") << 0 << 1
                                     << "Ligne 1 sur 1 : D0, D1, Init, Select à 1 ; 7 secondes";
    // The hold follows the same conversion rules as above, so $1E is spoken as 30.
    QTest::newRow("hexadecimal") << QByteArray("100000000000, T = $1E") << 0 << 1
                                 << "Ligne 1 sur 1 : D0 à 1 ; 30 secondes";
    QTest::newRow("negative") << QByteArray("100000000000, T = -1") << 0 << 1
                              << "Ligne 1 sur 1 : D0 à 1 ; -1 seconde";
    // What the rules do not read as twelve 0 and 1 and a whole number is said as it is.
    QTest::newRow("2 in position 9")
        << QByteArray("000000002000, T = 1") << 0 << 1 << "Ligne 1 sur 1 : 000000002000, T = 1";
    QTest::newRow("short pattern")
        << QByteArray("1100, T = 1") << 0 << 1 << "Ligne 1 sur 1 : 1100, T = 1";
    QTest::newRow("hold not a number")
        << QByteArray("110000000011, T = abc") << 3 << 9 << "Ligne 4 sur 9 : 110000000011, T = abc";
    // A valid pattern alone is not a step line: with no hold to read, the text is said as it
    // stands.
    QTest::newRow("no hold") << QByteArray("110000000011") << 0 << 1
                             << "Ligne 1 sur 1 : 110000000011";
    QTest::newRow("code page") << QByteArray("\xE9t\xE9") << 0 << 1 << "Ligne 1 sur 1 : été";
    // With no text there is no colon either, only the position.
    QTest::newRow("empty") << QByteArray() << 4 << 5 << "Ligne 5 sur 5";
    // The x characters follow the 1 directly, so the hold is not a number and the line is quoted
    // raw. The quote stops at CitationMaximale characters, 19 of which are the line's beginning,
    // and an ellipsis follows.
    QTest::newRow("long text") << QByteArray("000000000000, T = 1") + QByteArray(8 * 1024, 'x') << 0
                               << 1
                               << QStringLiteral("Ligne 1 sur 1 : 000000000000, T = 1") +
                                      QString(CitationMaximale - 19, u'x') + u'…';
}

void TestRegles::ligneEnMots() {
    QFETCH(QByteArray, ligne);
    QFETCH(int, index);
    QFETCH(int, nombre);
    QFETCH(QString, attendu);
    QCOMPARE(mots::ligneSequence(ligne, index, nombre), attendu);
}

// Steps follow the wording of sequence lines, including the raw text for a line that cannot be
// read; only the first word differs.
void TestRegles::etapeEnMots_data() {
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<int>("rang");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("one output") << QByteArray("010000000000, T = 2") << 1 << 3
                                << "Étape 2 sur 3 : D1 à 1 ; 2 secondes";
    QTest::newRow("none") << QByteArray("000000000000, T = 1") << 0 << 1
                          << "Étape 1 sur 1 : aucune sortie à 1 ; 1 seconde";
    QTest::newRow("not a step line") << QByteArray("abc") << 6 << 9 << "Étape 7 sur 9 : abc";
    QTest::newRow("empty") << QByteArray() << 0 << 2 << "Étape 1 sur 2";
}

void TestRegles::etapeEnMots() {
    QFETCH(QByteArray, ligne);
    QFETCH(int, rang);
    QFETCH(int, nombre);
    QFETCH(QString, attendu);
    // The line comes last here, while mots::ligneSequence takes it first. The rank also counts
    // from 0.
    QCOMPARE(mots::etape(rang, nombre, ligne), attendu);
}

void TestRegles::progressionEnMots_data() {
    QTest::addColumn<qint64>("ecoule");
    QTest::addColumn<qint64>("duree");
    QTest::addColumn<QString>("attendu");
    // Both times are in milliseconds. The casts matter: a row value must have exactly the type of
    // its column, and a bare literal would be an int.
    QTest::newRow("start") << qint64(0) << qint64(3600'000) << "0 seconde écoulée sur 3600";
    // Tenths are cut, not rounded: 1550 ms is said as 1,5 and not 1,6. The comma is the French
    // decimal mark, and 1,5 is below two, so noun and participle stay singular.
    QTest::newRow("tenths") << qint64(1550) << qint64(2000) << "1,5 seconde écoulée sur 2";
    // A whole number of seconds is said without a decimal part.
    QTest::newRow("plural") << qint64(2000) << qint64(5000) << "2 secondes écoulées sur 5";
    QTest::newRow("tenths, plural")
        << qint64(12'345) << qint64(60'000) << "12,3 secondes écoulées sur 60";
}

void TestRegles::progressionEnMots() {
    QFETCH(qint64, ecoule);
    QFETCH(qint64, duree);
    QFETCH(QString, attendu);
    QCOMPARE(mots::progression(ecoule, duree), attendu);
}

// The input is the displayed text, a number and a unit followed by a blank; the spoken form writes
// the unit out in full and drops that blank.
void TestRegles::tempsRestantEnMots_data() {
    QTest::addColumn<QString>("affiche");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("ms") << "2000 ms "
                        << "2000 millisecondes";
    QTest::newRow("1 ms") << "1 ms "
                          << "1 milliseconde";
    QTest::newRow("0 ms") << "0 ms "
                          << "0 milliseconde";
    // The plural goes by the size of the number without its sign: -12 takes it.
    QTest::newRow("late") << "-12 ms "
                          << "-12 millisecondes";
    QTest::newRow("seconds") << "2147483647 s "
                             << "2147483647 secondes";
    QTest::newRow("1 s") << "1 s "
                         << "1 seconde";
    // A text that is not a number and a unit keeps its words and loses only the final blank.
    QTest::newRow("other") << "abc "
                           << "abc";
}

void TestRegles::tempsRestantEnMots() {
    QFETCH(QString, affiche);
    QFETCH(QString, attendu);
    QCOMPARE(mots::tempsRestant(affiche), attendu);
}

// Runs the tests without creating an application object, so nothing called from this class may
// depend on one or on an event loop.
QTEST_APPLESS_MAIN(TestRegles)
#include "test_regles.moc"
