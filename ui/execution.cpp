// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence run: running mode, the steps and the timed wait.
#include "tfmprincipale.h"

#include "annonce.h"
#include "bouton_souris.h"
#include "champ_tempo.h"
#include "choix_port.h"
#include "conversion.h"
#include "deroulement.h"
#include "en_mots.h"
#include "jauge.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "tic.h"
#include "vue_sequence.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>

namespace {
// The countdown and the gauge are redrawn ten times a second: a person reads a count that
// changes at that pace, where faster its last digits only blur, and each redraw, a trip through
// the display server, costs processor time for nothing. A redraw that would change no text and
// no pixel is skipped.
constexpr quint32 RafraichissementMs = 100;

// The time left in milliseconds, or, when that does not fit the panel (a hold from a file can
// last years), in whole seconds, rounded up while time is left.
class TexteCompte {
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
} // namespace

void TfmPrincipale::modeExecution(bool actif) {
    QWidget* const lignes[] = {cbListeActionPort, btnTousIntersOn, btnTousIntersOff,
                               btnInsererLigne,   btnAjouterLigne, btnSupprimerLigne,
                               btnDeselectionner, btnExecuter};
    const auto basculer = [&](bool active) {
        for (QWidget* w : lignes)
            w->setEnabled(active);
        // The menu with its title in the menu bar, and its items with it: an assistive
        // technology reaches them past the menu.
        Fichier1->setEnabled(active);
        for (QAction* element : {mnuNouveau, mnuOuvrir, mnuInsererFichier, mnuEnregistrer,
                                 mnuEnregistrerSous, mnuQuitter})
            element->setEnabled(active);
        ListeSeq->setEnabled(active);
        seTempo->setEnabled(active);
    };
    if (actif) {
        focusAvantExecution_ = focusWidget();
        focusRetenu_ = auClavier_;
        basculer(false);
        focusRetenu_ = false;
        Gauge1->show();
        lblTempo->show();
        btnStop->setEnabled(true);
        // Within the keyboard's reach, the focus that the run took from a control goes to the
        // stop button, the one control that then has something to do.
        if (auClavier_ && focusWidget() && !focusWidget()->isEnabled())
            btnStop->setFocus(Qt::OtherFocusReason);
        focusEnExecution_ = focusWidget();
    } else {
        basculer(true);
        // The focus goes back where it was when the run started, unless the user has moved it
        // since; from the stop button, which is now disabled, and from the gauge and the
        // countdown, which are now hidden, always; and to the start button when the run began
        // with nowhere better.
        QWidget* const focus = focusWidget();
        if (focus == focusEnExecution_ || focus == btnStop || focus == Gauge1 ||
            focus == lblTempo) {
            QWidget* retour = focusAvantExecution_;
            if (!retour || retour == btnStop)
                retour = auClavier_ ? btnExecuter : nullptr;
            if (retour)
                retour->setFocus(Qt::OtherFocusReason);
        }
        btnStop->setEnabled(false);
        Gauge1->hide();
        lblTempo->hide();
        // Save and Save As come back as the menu's opening would set them.
        Fichier1Click();
    }
}

bool TfmPrincipale::focusNextPrevChild(bool suivant) {
    // Qt hands the focus of a control being disabled to the next one in the Tab order; each would
    // be announced on the way to the stop button.
    if (focusRetenu_)
        return true;
    return QMainWindow::focusNextPrevChild(suivant);
}

void TfmPrincipale::btnExecuterClick() {
    if (occupee() || modele_->nombre() == 0)
        return;
    Arreter_ = false;
    modeExecution(true);
    const int debut = std::max(indexSelectionne(), 0);
    const int nombre = modele_->nombre() - debut;
    lblAnnonce->annoncer(QStringLiteral("Séquence démarrée : ") +
                         mots::compte(nombre, u"étape", u"étapes"));

    // The list's lines from the selected one, on the run's schedule.
    class Etapes final : public deroulement::Executant {
    public:
        Etapes(TfmPrincipale& fenetre, int debut, int nombre)
            : f_(fenetre)
            , debut_(debut)
            , nombre_(nombre) {}
        std::optional<QByteArray> ligne(qint64 rang) override {
            // The bound is read again at every step: nothing may read past the end of the list,
            // whatever ran nested in a wait.
            if (rang >= nombre_ || debut_ + rang >= f_.modele_->nombre())
                return std::nullopt;
            return f_.modele_->ligne(int(debut_ + rang));
        }
        bool arrete() override { return f_.Arreter_; }
        void envoyer(QByteArrayView motif, const std::function<void()>& aLInstant) override {
            f_.EnvoyerSurPort(motif, aLInstant);
        }
        // Selecting the line, the slowest part of the window's update, comes just after the
        // write. No message is handled in between, so the window shows the line selected with
        // its pattern, as if selected first, also when the write fails.
        void montrer(qint64 rang, QByteArrayView motif, bool ecrit) override {
            f_.selectionnerLigne(int(debut_ + rang));
            if (!ecrit)
                return;
            f_.AfficherInters(motif);
            f_.AfficherLeds(motif);
        }
        void temporiser(qint64 duree, quint32 debut) override { f_.temporiser(duree, debut); }

    private:
        TfmPrincipale& f_;
        qint64 debut_;
        qint64 nombre_;
    } etapes(*this, debut, nombre);
    deroulement::derouler(etapes, services_.tic);

    Gauge1->setProgression(0);
    if (btnStop->isEnabled())
        btnStopClick(nullptr);
}

void TfmPrincipale::btnStopClick(QObject* sender) {
    Arreter_ = true;
    modeExecution(false);
    tempoDeLaLigneSelectionnee();
    lblAnnonce->annoncer(sender ? QStringLiteral("Séquence arrêtée")
                                : QStringLiteral("Séquence terminée"));
}

void TfmPrincipale::tempoDeLaLigneSelectionnee() {
    // The run leaves its last line selected: the field shows that line's hold, or direct control
    // would rewrite the line with the hold from before the run. Set as the list's click sets it,
    // without rewriting the line or writing to the port; a hold that does not convert leaves the
    // field as it is, with no box.
    const int index = indexSelectionne();
    if (index < 0)
        return;
    const std::optional<qint32> tempo =
        essayerConvertirEntier(ligne::texteTempo(modele_->ligne(index)));
    if (!tempo)
        return;
    const QSignalBlocker detache(seTempo);
    // The field keeps the value in its range.
    seTempo->setValue(*tempo);
}

void TfmPrincipale::temporiser(qint64 duree, quint32 debut) {
    Q_ASSERT(duree >= 0);
    // Emptied before its new range, so that it never shows the last hold's progress against it.
    Gauge1->setProgression(0);
    Gauge1->setMaximum(duree);
    TexteCompte texteCompte(*lblTempo);
    // Each pass handles the window's pending messages: the first at once, the others as the
    // sleep before them ends.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool finie = deroulement::attendre(
        services_.tic, duree, debut, RafraichissementMs, [this] { return !btnStop->isEnabled(); },
        [&](quint64 ecoule) {
            // The gauge repaints at once when its bar gains a pixel, and with it whatever else is
            // due: the count set first goes to the display in the same flush, not in one of its
            // own.
            lblTempo->setText(texteCompte(duree - qint64(ecoule)));
            Gauge1->setProgression(qint64(ecoule));
        });
    if (!finie)
        Gauge1->setProgression(0);
}
