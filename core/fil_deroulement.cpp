// SPDX-License-Identifier: GPL-3.0-or-later
// The run's thread: its steps on deroulement's schedule, told in order to the owner's thread.
#include "fil_deroulement.h"

#include "deroulement.h"
#include "tic.h"

#include <utility>

namespace {

// The run's tick, which tells the priority of each sleep before it begins.
class TicDuFil final : public SourceTic {
public:
    TicDuFil(SourceTic& tic, PrioriteDuFil* priorite)
        : tic_(tic)
        , priorite_(priorite) {}

    quint32 maintenant() override { return tic_.maintenant(); }
    void caler() override { tic_.caler(); }
    void patienter(quint32 ms, bool echeance) override { tic_.patienter(ms, echeance); }
    // Only this kind of wait sets `dormi` and warns the priority; patienter() goes straight to the
    // run's tick. The warning comes first because the thread can do nothing more once it sleeps.
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override {
        dormi = true;
        if (priorite_)
            priorite_->avantSommeil();
        tic_.dormir(ms, echeance, arrete);
    }

    bool dormi = false;

private:
    SourceTic& tic_;
    PrioriteDuFil* priorite_;
};

} // namespace

// The request is made outside the lock, so octroi(), called from another thread, waits at most for
// the copy of the answer.
void TempsReelDuFil::debut() {
    priorite_ = std::make_unique<PrioriteTempsReel>(tic_);
    const PrioriteTempsReel::Octroi octroi = priorite_->demander();
    const std::lock_guard verrou(mutex_);
    octroi_ = octroi;
}

void TempsReelDuFil::avantSommeil() {
    if (priorite_)
        priorite_->avantSommeil();
}

void TempsReelDuFil::sansSommeil() {
    if (!priorite_)
        return;
    // The state is read on both sides of the call, so the short slice is asked for only on the
    // passage from real time to normal, not at each hold without sleep.
    const bool avant = priorite_->enTempsReel();
    priorite_->sansSommeil();
    // Dropped to the normal priority, the thread keeps a short slice there.
    if (avant && !priorite_->enTempsReel())
        demanderTrancheCourte();
}

// `octroi_` outlives the priority object, so what was granted can still be read once the run is
// over.
void TempsReelDuFil::fin() {
    priorite_.reset();
}

std::optional<PrioriteTempsReel::Octroi> TempsReelDuFil::octroi() const {
    const std::lock_guard verrou(mutex_);
    return octroi_;
}

FilDeroulement::FilDeroulement(SourceTic& tic, QObject* parent)
    : QObject(parent)
    , tic_(tic) {}

FilDeroulement::~FilDeroulement() {
    arreter();
}

void FilDeroulement::demarrer(Plan plan) {
    Q_ASSERT(!fil_.joinable());
    arret_.store(false);
    dernierRang_.store(0);
    echec_ = nullptr;
    fil_ = std::thread([this, plan = std::move(plan)] { executer(plan); });
}

void FilDeroulement::arreter() {
    if (!fil_.joinable())
        return;
    // The flag goes up before the wake-up: a thread woken first could find no stop asked for and
    // sleep again.
    arret_.store(true);
    tic_.reveiller();
    fil_.join();
    // With the thread joined, nothing more can be noted. The rest, the end included, is told here
    // without waiting for the event loop; a queued call still pending then finds nothing left of
    // this run.
    livrer();
}

void FilDeroulement::annoncer(bool nouvelle, const std::function<void(Nouvelles&)>& changer) {
    bool demander = false;
    {
        const std::lock_guard verrou(mutex_);
        // A hold or a refresh joins the last entry while it is still waiting. Once livrer() has
        // taken that entry, a new one with `etape` false carries the rest of the step.
        if (nouvelle || nouvelles_.empty())
            nouvelles_.emplace_back();
        // With 256 entries waiting, a new step makes 257 and the oldest goes, its hold and refresh
        // with it. The entry about to be changed is at the back, so it is never the one dropped.
        if (nouvelles_.size() > EtapesEnAttenteMax)
            nouvelles_.pop_front();
        changer(nouvelles_.back());
        // One queued call serves everything noted before it runs: three steps in a row post a
        // single event.
        demander = !livraisonDemandee_;
        livraisonDemandee_ = true;
    }
    if (demander)
        QMetaObject::invokeMethod(
            this, [this] { livrer(); }, Qt::QueuedConnection);
}

void FilDeroulement::livrer() {
    {
        const std::lock_guard verrou(mutex_);
        for (Nouvelles& n : nouvelles_)
            aLivrer_.push_back(std::move(n));
        nouvelles_.clear();
        livraisonDemandee_ = false;
    }
    // A receiver may stop the run meanwhile, which tells the rest from within this loop: one news
    // at a time, from the oldest on, whichever call tells it, so that none comes after the end.
    while (!aLivrer_.empty()) {
        // Each flag is cleared before its signal, so a nested livrer() resumes at the next item.
        // That nested call may remove the entry, hence `n` is not touched after an emit.
        Nouvelles& n = aLivrer_.front();
        if (n.etape) {
            n.etape = false;
            // A copy: a receiver that stops the run tells the rest, which drops this news.
            const Motif motif = n.motif;
            Q_EMIT etape(n.rang, n.index, motif, n.ecrit);
        } else if (n.maintien) {
            n.maintien = false;
            Q_EMIT maintien(n.debut, n.duree);
        } else if (n.rafraichir) {
            n.rafraichir = false;
            Q_EMIT rafraichir();
        } else {
            const bool finale = n.fin;
            // Removed before fin() goes out, so that a receiver calling back into livrer() cannot
            // have the end told twice.
            aLivrer_.pop_front();
            if (finale)
                Q_EMIT fin();
        }
    }
}

void FilDeroulement::attendre() {
    if (fil_.joinable())
        fil_.join();
}

void FilDeroulement::executer(const Plan& plan) {
    if (priorite_)
        priorite_->debut();
    // At the normal priority, whether none was granted or the request set it back.
    demanderTrancheCourte();
    TicDuFil tic(tic_, priorite_);

    class Etapes final : public deroulement::Executant {
    public:
        Etapes(FilDeroulement& f, const Plan& plan, TicDuFil& tic)
            : f_(f)
            , plan_(plan)
            , tic_(tic)
            , nombre_(plan.lignes.size() - plan.debut) {}

        std::optional<QByteArray> ligne(qint64 rang) override {
            // The test for no lines also guards the division. A count of 0 repetitions skips the
            // second test, so the lines go round until a stop.
            if (nombre_ <= 0 || (plan_.repetitions > 0 && rang / nombre_ >= plan_.repetitions))
                return std::nullopt;
            f_.dernierRang_.store(rang);
            return plan_.lignes.at(index(rang));
        }
        bool arrete() override {
            return f_.arret_.load() || (plan_.arretExterne && plan_.arretExterne());
        }
        void envoyer(const Motif& motif, const std::function<void()>& aLInstant) override {
            if (plan_.envoi)
                plan_.envoi(motif, aLInstant);
        }
        void montrer(qint64 rang, const Motif& motif, bool ecrit) override {
            const qint64 ligne = index(rang);
            f_.annoncer(true, [&](Nouvelles& n) {
                n.etape = true;
                n.rang = rang;
                n.index = ligne;
                n.motif = motif;
                n.ecrit = ecrit;
            });
        }
        void temporiser(qint64 duree, quint32 debut) override {
            // Several refreshes noted before a delivery merge into one flag, so a long hold adds
            // no entries while the receiver is busy.
            f_.annoncer(false, [&](Nouvelles& n) {
                n.maintien = true;
                n.debut = debut;
                n.duree = duree;
            });
            tic_.dormi = false;
            deroulement::attendre(
                tic_, duree, debut, plan_.periode, [this] { return arrete(); },
                [this](quint64) { f_.annoncer(false, [](Nouvelles& n) { n.rafraichir = true; }); });
            // Up to the next sleep, the thread runs without blocking.
            if (!tic_.dormi && f_.priorite_)
                f_.priorite_->sansSommeil();
        }

    private:
        qint64 index(qint64 rang) const { return plan_.debut + rang % nombre_; }

        FilDeroulement& f_;
        const Plan& plan_;
        TicDuFil& tic_;
        qint64 nombre_;
    } etapes(*this, plan, tic);

    // An exception leaving the thread's function would end the program. It is kept before the end
    // is noted, so echec() is already set when fin() is told.
    try {
        deroulement::derouler(etapes, tic);
    } catch (...) {
        echec_ = std::current_exception();
    }
    if (priorite_)
        priorite_->fin();
    // This may share the last step's entry; livrer() tests the other flags first, so the end still
    // comes after them.
    annoncer(false, [](Nouvelles& n) { n.fin = true; });
}
