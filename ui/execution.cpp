// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence run: running mode, the run's thread, and what the window shows of its steps and
// holds.
#include "execution.h"

#include "annonce.h"
#include "attente_bornee.h"
#include "bouton_souris.h"
#include "compte_a_rebours.h"
#include "deroulement.h"
#include "ecrivain_port.h"
#include "edition_sequence.h"
#include "en_mots.h"
#include "jauge.h"
#include "modele_sequence.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <utility>

namespace {
// The countdown and the gauge are redrawn ten times a second: a person reads a count that
// changes at that pace, where faster its last digits only blur, and each redraw, a trip through
// the display server, costs processor time for nothing. A redraw that would change no text and
// no pixel is skipped.
constexpr quint32 RafraichissementMs = 100;
} // namespace

// The time left in milliseconds, or, when that does not fit the panel (a hold from a file can
// last years), in whole seconds, rounded up while time is left.
class Execution::TexteCompte {
public:
    explicit TexteCompte(const QLabel& panneau)
        : panneau_(panneau) {}

    QString operator()(qint64 resteMs) {
        const QString ms = QString::number(resteMs) + QStringLiteral(" ms ");
        // The panel's digits are all of one width, as in Courier and nearly every font: a text
        // no longer than one that fitted fits too, and measuring it at every refresh would cost
        // as much as drawing it.
        if (ms.size() <= longueurQuiTient_)
            return ms;
        const QFontMetrics mesure = panneau_.fontMetrics();
        // A framed label keeps half an x clear of its edge when it has no indent of its own.
        const int retrait = panneau_.indent() >= 0      ? panneau_.indent()
                            : panneau_.frameWidth() > 0 ? mesure.horizontalAdvance(u'x') / 2
                                                        : 0;
        const int place = panneau_.contentsRect().width() - 2 * panneau_.margin() - retrait;
        if (mesure.horizontalAdvance(ms) <= place) {
            longueurQuiTient_ = ms.size();
            return ms;
        }
        const qint64 secondes = resteMs > 0 ? (resteMs + 999) / 1000 : resteMs / 1000;
        return QString::number(secondes) + QStringLiteral(" s ");
    }

private:
    const QLabel& panneau_;
    qsizetype longueurQuiTient_ = 0;
};

Execution::Execution(Liens liens)
    : f_(std::move(liens))
    , tempsReel_(f_.tic)
    , fil_(f_.tic)
    , texteCompte_(std::make_unique<TexteCompte>(f_.compte)) {
    // The run's thread only, never this one, which draws the window.
    fil_.setPriorite(&tempsReel_);
    // Each comes on this thread, in the run's order, once it is free: never the run's own.
    connect(&fil_, &FilDeroulement::etape, this,
            [this](qint64 rang, qint64 index, const Motif& motif, bool ecrit) {
                montrerEtape(rang, index, motif, ecrit);
            });
    connect(&fil_, &FilDeroulement::maintien, this, [this](quint32 debut, qint64 duree) {
        if (!arret_)
            temporiser(duree, debut);
    });
    connect(&fil_, &FilDeroulement::rafraichir, this, [this] {
        if (arret_)
            return;
        rafraichir();
        armerRafraichissement();
    });
    rafraichissement_.setSingleShot(true);
    rafraichissement_.setTimerType(Qt::PreciseTimer);
    connect(&rafraichissement_, &QTimer::timeout, this, [this] {
        // At the hold's end the next step is written before anything is redrawn.
        if (arret_ || qint64(chrono_.ecoule(f_.tic.maintenant())) >= duree_)
            return;
        rafraichir();
        armerRafraichissement();
    });
    connect(&fil_, &FilDeroulement::fin, this, [this] { finDuFil(); });
    // The application quits (the session ends) during a run: the run ends as on a stop, never
    // inside a pair of writes.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { arreterFil(); });
}

Execution::~Execution() {
    arreterFil();
}

void Execution::modeExecution(bool actif) {
    QWidget& fenetre = f_.fenetre;
    const auto basculer = [&](bool active) {
        for (QWidget* w : f_.commandes)
            w->setEnabled(active);
        // The menu with its title in the menu bar, and its items with it: an assistive
        // technology reaches them past the menu.
        f_.menuFichier.setEnabled(active);
        for (QAction* element : f_.elementsMenu)
            element->setEnabled(active);
        f_.liste.setEnabled(active);
        f_.tempo.setEnabled(active);
    };
    if (actif) {
        focusAvantExecution_ = fenetre.focusWidget();
        focusRetenu_ = f_.auClavier;
        basculer(false);
        focusRetenu_ = false;
        f_.jauge.show();
        f_.compte.show();
        f_.stop.setEnabled(true);
        // Within the keyboard's reach, the focus that the run took from a control goes to the
        // stop button, the one control that then has something to do.
        if (f_.auClavier && fenetre.focusWidget() && !fenetre.focusWidget()->isEnabled())
            f_.stop.setFocus(Qt::OtherFocusReason);
        focusEnExecution_ = fenetre.focusWidget();
    } else {
        basculer(true);
        // The focus goes back where it was when the run started, unless the user has moved it
        // since; from the stop button, which is now disabled, and from the gauge and the
        // countdown, which are now hidden, always; and to the start button when the run began
        // with nowhere better.
        QWidget* const focus = fenetre.focusWidget();
        if (focus == focusEnExecution_ || focus == &f_.stop || focus == &f_.jauge ||
            focus == &f_.compte) {
            QWidget* retour = focusAvantExecution_;
            if (!retour || retour == &f_.stop)
                retour = f_.auClavier ? &f_.executer : nullptr;
            if (retour)
                retour->setFocus(Qt::OtherFocusReason);
        }
        f_.stop.setEnabled(false);
        f_.jauge.hide();
        f_.compte.hide();
    }
}

void Execution::demarrer() {
    // Running mode stays on after a failed step, its thread ended, until the stop button.
    if (f_.stop.isEnabled() || f_.modele.nombre() == 0 || fil_.actif())
        return;
    f_.Arreter = false;
    modeExecution(true);
    const int debut = std::max(f_.edition.indexSelectionne(), 0);
    const int nombre = f_.modele.nombre() - debut;
    nombre_ = nombre;
    // Said with the first step, which follows at once: a screen reader would cut one off with
    // the other. Where it starts is said too: after a run the last line stays selected, and the
    // next run plays that one alone.
    debutAnnonce_ = QStringLiteral("Séquence démarrée : ") +
                    mots::compte(nombre, u"étape", u"étapes") +
                    QStringLiteral(" à partir de la ligne %1").arg(debut + 1);

    FilDeroulement::Plan plan;
    // The list's lines as they stand: running mode lets nothing change them, and whatever did
    // would change its own copy, not the run's.
    plan.lignes = f_.modele.lignes();
    plan.debut = debut;
    minuterie_ = f_.tic.enTempsReel(RafraichissementMs).has_value();
    plan.periode = minuterie_ ? 0 : RafraichissementMs;
    // The port chosen when the run starts, which running mode keeps.
    plan.envoi = f_.envoi();
    fil_.demarrer(std::move(plan));
}

std::exception_ptr Execution::arreterFil() {
    if (!fil_.actif())
        return nullptr;
    arret_ = true;
    rafraichissement_.stop();
    // A port's claim that waits for another program ends now, writing nothing.
    AttenteBornee::interrompre();
    // The step that went out last shows before running mode is left.
    fil_.arreter();
    AttenteBornee::reprendre();
    arret_ = false;
    // A step that failed before the stop was heard (the window was busy when the run's thread
    // ended) is told as if the window had seen it first; the claim that the stop itself cut
    // short is no failure.
    std::exception_ptr echec = fil_.echec();
    if (echec) {
        try {
            std::rethrow_exception(echec);
        } catch (const ReservationInterrompue&) {
            echec = nullptr;
        } catch (...) {
        }
    }
    // The hold that the stop cut short shows no progress; a failed step's shows where it was.
    if (!echec)
        f_.jauge.setProgression(0);
    return echec;
}

void Execution::arreter(bool parLUtilisateur) {
    f_.Arreter = true;
    // The failure's box, and running mode kept until the next stop, as after any failed step.
    if (const std::exception_ptr echec = arreterFil())
        std::rethrow_exception(echec);
    modeExecution(false);
    f_.retourEdition();
    f_.annonce.annoncer(parLUtilisateur ? QStringLiteral("Séquence arrêtée")
                                        : QStringLiteral("Séquence terminée"));
}

// Selecting the line, the slowest part of the window's update, comes after the write; the window
// shows the line selected with its pattern, as if selected first, also when the write fails.
void Execution::montrerEtape(qint64 rang, qint64 index, const Motif& motif, bool ecrit) {
    f_.edition.selectionner(int(index));
    if (!ecrit)
        return;
    f_.montrer(motif);
    annoncerEtape(rang, f_.modele.ligne(int(index)));
    Q_EMIT etapeEnvoyee(int(index), motif);
}

void Execution::annoncerEtape(qint64 rang, const QByteArray& ligneEtape) {
    // The run's start ended whatever was said before it: its first step is said at once, with
    // it; the others at most one a second, the latest waiting for its second (rafraichir).
    QString texte = mots::etape(rang, nombre_, ligneEtape);
    if (rang == 0)
        texte = std::exchange(debutAnnonce_, QString()) + QStringLiteral(". ") + texte;
    f_.annonce.annoncerAuPlusParSeconde(texte, f_.tic.maintenant());
}

void Execution::temporiser(qint64 duree, quint32 debut) {
    Q_ASSERT(duree >= 0);
    duree_ = duree;
    chrono_ = Chronometre(debut);
    // Emptied before its new range, so that it never shows the last hold's progress against it.
    f_.jauge.setProgression(0);
    f_.jauge.setMaximum(duree);
}

void Execution::rafraichir() {
    // Elapsed time from the step's place on the schedule, read now: a window that lagged shows
    // where the hold is, not where it was.
    const quint64 ecoule = chrono_.ecoule(f_.tic.maintenant());
    // The gauge repaints at once when its bar gains a pixel, and with it whatever else is due:
    // the count set first goes to the display in the same flush, not in one of its own.
    f_.compte.setText((*texteCompte_)(duree_ - qint64(ecoule)));
    f_.jauge.setProgression(qint64(ecoule));
    f_.annonce.direEnAttente(f_.tic.maintenant());
}

void Execution::armerRafraichissement() {
    if (!minuterie_)
        return;
    const std::optional<quint64> avant = deroulement::avantProchainAffichage(
        chrono_.ecoule(f_.tic.maintenant()), duree_, RafraichissementMs);
    if (avant)
        rafraichissement_.start(int(f_.tic.enTempsReel(quint32(*avant)).value_or(0)));
}

void Execution::finDuFil() {
    // A stop waits for the thread itself.
    if (arret_)
        return;
    rafraichissement_.stop();
    fil_.attendre();
    const std::exception_ptr echec = fil_.echec();
    const bool fini = f_.proteger([&] {
        // A failed step leaves the window in running mode, until the stop button.
        if (echec)
            std::rethrow_exception(echec);
        f_.jauge.setProgression(0);
        if (f_.stop.isEnabled())
            f_.finir();
    });
    // Once the error box is closed: what is left to do is not on the screen.
    if (!fini && f_.stop.isEnabled())
        f_.annonce.annoncer(QStringLiteral(
            "Séquence interrompue par l'erreur ; pour revenir à l'édition, appuyez sur Arrêter"));
}
