// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list at a million lines: time to fill, to paint a screenful at the top, middle
// and end, to select the last line with the mouse, and the resident memory per line; the same
// figures for a QListWidget holding the same lines, measured in the same run.
#include "ansi.h"
#include "dialogues.h"
#include "ecrivain_enregistreur.h"
#include "fichier_sequence.h"
#include "modele_sequence.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds a million-line text in memory, loads it into the main window's ListeSeq and then into a
// QListWidget, and prints both sets of figures side by side. The ListeSeq run comes first because
// it fills the Apparence that the second run applies to its own list. Both runs split the same
// bytes, take the memory difference around the fill, and hand their shown and filled view to
// mesurerVue for the scrolling, clicking and End key timings. A goal that is missed shows in the
// printed text; the exit status stays 0.
constexpr int NombreLignes = 1'000'000;
constexpr int Repetitions = 30;

// Goals.
constexpr double RemplirMaxMs = 1000;
// Held against the worst run of the three scroll positions, not against a median.
constexpr double EcranMaxMs = 16;
constexpr double OctetsParLigneMax = 100;

// Answers at once in place of real boxes, so no modal dialog can stop the run; error texts go to
// stderr instead.
class DialoguesMuets final : public Dialogues {
public:
    Bouton message(const QString&, GenreMessage, Boutons, const QString&) override {
        return Bouton::Non;
    }
    void erreur(const QString& message, const QString&) override {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
    }
    std::optional<QString> fichierAOuvrir() override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const QString&) override { return std::nullopt; }
};

// A clock that stands at 0 and waits that return immediately: no pause made through it can enter
// the timings.
class TicMuet final : public SourceTic {
public:
    quint32 maintenant() override { return 0; }
    void patienter(quint32, bool) override {}
};

// The contents of a sequence file of 19-character lines, each pattern and hold time different
// from its neighbours'.
QByteArray contenuFichier() {
    QByteArray contenu;
    // 12 pattern characters, 6 for ", T = ", 1 digit and 2 for the line end make 21 bytes a line;
    // reserving them avoids regrowing the buffer.
    contenu.reserve(qsizetype(NombreLignes) * 21);
    for (int i = 0; i < NombreLignes; ++i) {
        const unsigned bits = unsigned(i) * 2654435761u >> 20;
        for (int k = 0; k < 12; ++k)
            contenu.append(bits & (1u << k) ? '1' : '0');
        contenu.append(", T = ");
        contenu.append(char('1' + i % 9));
        contenu.append("\r\n");
    }
    return contenu;
}

qint64 memoireResidente() {
    // Freed blocks go back to the system first, so only what is held is counted.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field counts resident pages: 1200 pages of 4096 bytes give 4915200. A reading
    // that fails gives 0, which callers do not tell apart from a real figure.
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? champs.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Taken from nanoseconds, since elapsed() would round a fast paint down to whole milliseconds.
double ms(const QElapsedTimer& chrono) {
    return double(chrono.nsecsElapsed()) / 1e6;
}

// Sorts its own copy, so the caller's values stay in run order. With 30 values it returns index
// 15, the upper of the two middle ones.
double mediane(std::vector<double> valeurs) {
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs.empty() ? 0 : valeurs[valeurs.size() / 2];
}

struct Temps {
    double premier = 0; // the first time, with nothing warmed up
    double median = 0;
    double pire = 0;
};

// Runs the preparation before every repetition and outside the clock, so the action starts from
// the same kind of state each time. The first value is kept apart because front() is still the
// first run. Needs at least one repetition.
Temps mesurer(const std::function<void()>& preparer, const std::function<void()>& action) {
    std::vector<double> valeurs;
    for (int i = 0; i < Repetitions; ++i) {
        preparer();
        QElapsedTimer chrono;
        chrono.start();
        action();
        valeurs.push_back(ms(chrono));
    }
    return {valeurs.front(), mediane(valeurs), *std::max_element(valeurs.begin(), valeurs.end())};
}

void attendreAffichage(QWidget& w) {
    w.show();
    QElapsedTimer chrono;
    chrono.start();
    // The window handle may not exist yet, hence the null test first. After 5 seconds the wait
    // ends and the measurement goes on, exposed or not.
    while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && chrono.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

// Sends press and release straight to the viewport, so the reactions they trigger directly have
// run by the time it returns. The row must already be scrolled into view, since the click lands at
// the centre of its visible rectangle.
void cliquer(QAbstractItemView& vue, const QModelIndex& index) {
    const QPointF point = vue.visualRect(index).center();
    const QPointF global = vue.viewport()->mapToGlobal(point);
    QMouseEvent appui(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(vue.viewport(), &appui);
    // The button is named as the cause, but no button is held any more once it is released.
    QMouseEvent relache(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(vue.viewport(), &relache);
}

// Goes to the view itself, not its viewport, and is delivered directly, so it does not depend on
// which widget has the focus.
void touche(QAbstractItemView& vue, Qt::Key code) {
    QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(&vue, &appui);
    QKeyEvent relache(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(&vue, &relache);
}

// Times are in milliseconds. remplir includes decouper, as both are read from one running clock;
// ecran holds top, middle and end in that order.
struct Resultats {
    double decouper = 0;
    double remplir = 0;
    double premierEcran = 0;
    Temps ecran[3];
    Temps selectionFin;
    Temps toucheFin;
    double octetsParLigne = 0;
    int lignes = 0;
};

// What the user meets at the three places of the list and at its end; `vue` is already filled.
void mesurerVue(QAbstractItemView& vue, Resultats& r) {
    QAbstractItemModel& modele = *vue.model();
    // At least two rows are needed, because the click test alternates between n - 1 and n - 2.
    // With 1000000 rows the places are 0, 500000 and 999999.
    const int n = modele.rowCount();
    const struct {
        int ligne;
        QAbstractItemView::ScrollHint ou;
        int ailleurs;
    } places[3] = {{0, QAbstractItemView::PositionAtTop, n / 2},
                   {n / 2, QAbstractItemView::PositionAtCenter, 0},
                   {n - 1, QAbstractItemView::PositionAtBottom, 0}};
    // A screenful: scroll there from elsewhere, then paint what shows.
    for (int p = 0; p < 3; ++p) {
        // Painting the other place first makes the timed scroll a real move with new rows to draw.
        // repaint() draws at once, where update() would leave the work to a later event pass,
        // outside the clock.
        r.ecran[p] = mesurer(
            [&] {
                vue.scrollTo(modele.index(places[p].ailleurs, 0), QAbstractItemView::PositionAtTop);
                vue.viewport()->repaint();
            },
            [&] {
                vue.scrollTo(modele.index(places[p].ligne, 0), places[p].ou);
                vue.viewport()->repaint();
            });
    }

    // A click on one of the last two lines, the other one being selected; then the repaint.
    vue.scrollTo(modele.index(n - 1, 0), QAbstractItemView::PositionAtBottom);
    QCoreApplication::processEvents();
    int cible = n - 1;
    r.selectionFin = mesurer(
        [&] {
            // Switches before each click, so the click always changes the selection: 999998 first,
            // then 999999, and the thirtieth click ends on 999999.
            cible = cible == n - 1 ? n - 2 : n - 1;
            QCoreApplication::processEvents();
        },
        [&] {
            cliquer(vue, modele.index(cible, 0));
            vue.viewport()->repaint();
        });
    // With nothing selected, value(0) is an invalid index whose row is -1, so the test reports it
    // instead of reading past the list.
    if (vue.selectionModel()->selectedIndexes().value(0).row() != cible)
        std::fprintf(stderr, "the click did not select line %d\n", cible);

    // End from the first line.
    r.toucheFin = mesurer(
        [&] {
            // Back to the first row before each key press; otherwise End would find the last line
            // already current. The events this causes are drained before the clock starts.
            vue.scrollTo(modele.index(0, 0), QAbstractItemView::PositionAtTop);
            cliquer(vue, modele.index(0, 0));
            QCoreApplication::processEvents();
        },
        [&] {
            touche(vue, Qt::Key_End);
            vue.viewport()->repaint();
        });
    if (vue.selectionModel()->selectedIndexes().value(0).row() != n - 1)
        std::fprintf(stderr, "End did not select the last line\n");
}

// The look of ListeSeq, given to the comparison list.
struct Apparence {
    QFont police;
    QPalette couleurs;
    QSize taille;
};

Resultats mesurerListeSeq(const QByteArray& contenu, Apparence& apparence) {
    EcrivainEnregistreur port;
    // Declared before the window, so they are destroyed after it.
    DialoguesMuets dialogues;
    TicMuet tic;
    TfmPrincipale fenetre(Services{port, dialogues, tic});
    ModeleSequence& modele = fenetre.modele();
    auto& vue = *fenetre.findChild<QListView*>(QStringLiteral("ListeSeq"));
    // Emptied before the first memory reading, so that the difference counts the lines of the
    // fill.
    modele.vider();
    attendreAffichage(fenetre);
    // Read once the window is shown, when the list has the size its layout gave it.
    apparence = {vue.font(), vue.palette(), vue.size()};

    Resultats r;
    const qint64 avant = memoireResidente();
    QElapsedTimer chrono;
    chrono.start();
    fichier::Lignes lignes = fichier::decouperLignes(contenu);
    r.decouper = ms(chrono);
    modele.remplacerTout(std::move(lignes));
    QCoreApplication::processEvents(); // the view lays out the new rows
    // The clock has not been restarted since the split, so this covers splitting, filling the
    // model and the event pass.
    r.remplir = ms(chrono);
    r.lignes = modele.nombre();
    chrono.restart();
    vue.viewport()->repaint();
    r.premierEcran = ms(chrono);
    // The group title must contain 1000000; it serves as the sign that the window followed the
    // fill.
    const QString titre = fenetre.findChild<QGroupBox*>(QStringLiteral("grpSeq"))->title();
    if (!titre.contains(QString::number(NombreLignes)))
        std::fprintf(stderr, "the list was not drawn: \"%s\"\n", qPrintable(titre));
    // Growth divided by rows: 48000000 bytes more for 1000000 lines would give 48.
    r.octetsParLigne = double(memoireResidente() - avant) / r.lignes;

    // Forgets what the fill wrote, so the count checked below comes from mesurerVue alone.
    port.ecritures.clear();
    mesurerVue(vue, r);
    // Each click on another line ran the click reaction: one pair of writes.
    if (port.ecritures.size() < 2 * Repetitions)
        std::fprintf(stderr, "the clicks wrote %lld bytes, expected at least %d\n",
                     qlonglong(port.ecritures.size()), 2 * Repetitions);
    return r;
}

Resultats mesurerQListWidget(const QByteArray& contenu, const Apparence& apparence) {
    QListWidget liste;
    liste.setFont(apparence.police);
    liste.setPalette(apparence.couleurs);
    // Lets the view take one row's size for all instead of measuring a million items.
    liste.setUniformItemSizes(true);
    liste.setSelectionMode(QAbstractItemView::SingleSelection);
    // The same size and font as ListeSeq, so that a screenful means a comparable amount of
    // painting.
    liste.setFixedSize(apparence.taille);
    attendreAffichage(liste);

    Resultats r;
    const qint64 avant = memoireResidente();
    QElapsedTimer chrono;
    chrono.start();
    fichier::Lignes lignes = fichier::decouperLignes(contenu);
    r.decouper = ms(chrono);
    {
        // The block frees this temporary list before the memory is read; the conversion to text
        // still counts in the fill time.
        QStringList textes;
        textes.reserve(lignes.size());
        for (const QByteArray& l : lignes)
            textes.append(depuisAnsi(l));
        liste.addItems(textes);
    }
    QCoreApplication::processEvents();
    r.remplir = ms(chrono);
    r.lignes = liste.count();
    chrono.restart();
    liste.viewport()->repaint();
    r.premierEcran = ms(chrono);
    // The items hold text only; the split lines are let go before counting.
    lignes.clear();
    r.octetsParLigne = double(memoireResidente() - avant) / r.lignes;

    mesurerVue(liste, r);
    return r;
}

const char* verdict(bool ok) {
    return ok ? "ok" : "MISSED";
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // One fixed style for both lists, so the desktop's own theme does not affect the figures.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QByteArray contenu = contenuFichier();

    Apparence apparence;
    const Resultats seq = mesurerListeSeq(contenu, apparence);
    const Resultats widget = mesurerQListWidget(contenu, apparence);

    std::printf("%d lines of 19 characters, Qt %s, %s platform\n\n", seq.lignes, qVersion(),
                qPrintable(QGuiApplication::platformName()));
    const auto simple = [](const char* nom, double a, double b) {
        std::printf("%-38s %21.1f %21.1f\n", nom, a, b);
    };
    // 6, 6 and 7 characters with two spaces make 21, the width of one column in simple, so both
    // tables line up.
    const auto triple = [](const char* nom, const Temps& a, const Temps& b) {
        std::printf("%-38s %6.2f %6.2f %7.2f %6.2f %6.2f %7.2f\n", nom, a.premier, a.median, a.pire,
                    b.premier, b.median, b.pire);
    };
    std::printf("%-38s %21s %21s\n", "", "ListeSeq", "QListWidget");
    simple("fill (ms)", seq.remplir, widget.remplir);
    simple("  of which splitting the file (ms)", seq.decouper, widget.decouper);
    simple("first paint after the fill (ms)", seq.premierEcran, widget.premierEcran);
    simple("resident memory per line (bytes)", seq.octetsParLigne, widget.octetsParLigne);
    std::printf("\n%-38s %6s %6s %7s %6s %6s %7s\n", "(ms)", "first", "median", "worst", "first",
                "median", "worst");
    triple("scroll to the top and paint", seq.ecran[0], widget.ecran[0]);
    triple("scroll to the middle and paint", seq.ecran[1], widget.ecran[1]);
    triple("scroll to the end and paint", seq.ecran[2], widget.ecran[2]);
    triple("click on a line at the end, paint", seq.selectionFin, widget.selectionFin);
    triple("End key from the first line, paint", seq.toucheFin, widget.toucheFin);

    // The slowest single run over top, middle and end decides the screenful goal.
    double pireEcran = 0;
    for (const Temps& t : seq.ecran)
        pireEcran = std::max(pireEcran, t.pire);
    std::printf("\ngoals for ListeSeq: fill < %.0f ms %s; screenful < %.0f ms %s; "
                "memory < %.0f bytes per line %s\n",
                RemplirMaxMs, verdict(seq.remplir < RemplirMaxMs), EcranMaxMs,
                verdict(pireEcran < EcranMaxMs), OctetsParLigneMax,
                verdict(seq.octetsParLigne < OctetsParLigneMax));
    return 0;
}
