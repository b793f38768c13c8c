// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time priority for the run's thread, asked for and kept without starving a processor.
#include "temps_reel.h"

#include "echappement.h"
#include "raison_systeme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString ServiceRtkit = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString ObjetRtkit = QStringLiteral("/org/freedesktop/RealtimeKit1");

// The bus that libdbus calls the system bus: the tests put a service of their own there.
QString adresseBusSysteme() {
    const QString adresse = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return adresse.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                             : adresse;
}

// Quoted from the bus, whose words must not drive the terminal that shows them.
QString texte(const QDBusError& erreur) {
    return echapperControles(erreur.name() + QStringLiteral(": ") + erreur.message());
}

// `quoi`, whose last %n is what a failed system call answered: the program's French, the
// system's English, both with the errno's name.
Bilingue avecRaisonSysteme(Bilingue quoi, int numero) {
    const char* nom = ::strerrorname_np(numero);
    const char* description = ::strerrordesc_np(numero);
    quoi.francais = quoi.francais.arg(::raisonSysteme(numero, Debut::Minuscule));
    quoi.anglais = quoi.anglais.arg(QStringLiteral("%1 (%2)").arg(
        QString::fromUtf8(description ? description : "?"), QString::fromUtf8(nom ? nom : "?")));
    return quoi;
}

// The thread's policy, keeping SCHED_RESET_ON_FORK: rtkit sets it, and without CAP_SYS_NICE a
// thread may not clear it, not even to go back to SCHED_OTHER. A program that the run's thread
// started would not inherit the priority either.
bool politique(int quelle, int priorite) {
    sched_param parametres{};
    parametres.sched_priority = priorite;
    return ::sched_setscheduler(0, quelle | SCHED_RESET_ON_FORK, &parametres) == 0;
}

// Lowers RLIMIT_RTTIME, soft and hard, to at most `maxUs`; 0 on success, else errno. Both
// limits: rtkit refuses a process whose hard limit could be raised back above its own. The soft
// one a quarter below: at the hard limit the kernel sends SIGKILL, which may fall between the two
// register writes of a pattern; at the soft one it sends SIGXCPU first, which waits for the pair.
int limiterRTTime(quint64 maxUs) {
    rlimit limite{};
    if (::getrlimit(RLIMIT_RTTIME, &limite) != 0)
        return errno;
    const rlim_t dur = std::min<rlim_t>(limite.rlim_max, rlim_t(maxUs));
    const rlim_t souple = std::min(limite.rlim_cur, dur - dur / 4);
    if (dur == limite.rlim_max && souple == limite.rlim_cur)
        return 0;
    const rlimit nouvelle{souple, dur};
    return ::setrlimit(RLIMIT_RTTIME, &nouvelle) == 0 ? 0 : errno;
}

// The value of one of RealtimeKit's properties. rtkit answers Get, not GetAll.
std::optional<qlonglong> propriete(QDBusConnection& bus, const QString& nom, QDBusError& erreur) {
    QDBusMessage appel = QDBusMessage::createMethodCall(
        ServiceRtkit, ObjetRtkit, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    appel << ServiceRtkit << nom;
    const QDBusMessage reponse = bus.call(appel, QDBus::Block, PrioriteTempsReel::DelaiAppelMs);
    if (reponse.type() != QDBusMessage::ReplyMessage || reponse.arguments().isEmpty()) {
        erreur = QDBusError(reponse);
        return std::nullopt;
    }
    bool lu = false;
    const qlonglong valeur =
        reponse.arguments().constFirst().value<QDBusVariant>().variant().toLongLong(&lu);
    if (!lu) {
        erreur = QDBusError(QDBusError::InvalidSignature,
                            QStringLiteral("%1 n'est pas un nombre").arg(nom));
        return std::nullopt;
    }
    return valeur;
}

// At the normal priority, the thread's timers wake it on time rather than grouped with others'.
// A real-time thread has no slack; the kernel gives the default back to one that leaves
// real-time, so this follows every drop.
void relacheMinimale() {
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

} // namespace

PrioriteTempsReel::PrioriteTempsReel(SourceTic& tic)
    : tic_(tic) {}

PrioriteTempsReel::~PrioriteTempsReel() {
    if (bus_) {
        bus_.reset();
        QDBusConnection::disconnectFromBus(nomConnexion_);
    }
}

PrioriteTempsReel::Octroi PrioriteTempsReel::demander() {
    Octroi octroi;
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        octroi.refusRealtimeKit = octroi.refusDirect =
            bilingue("temps_reel", "le fil principal du programme garde la priorité normale");
        return octroi;
    }
    if (demanderRealtimeKit(octroi.refusRealtimeKit))
        voie_ = Voie::RealtimeKit;
    else if (demanderDirect(octroi.refusDirect))
        voie_ = Voie::Directe;
    enTempsReel_ = voie_ != Voie::Aucune;
    if (!enTempsReel_)
        relacheMinimale();
    octroi.voie = voie_;
    octroi.priorite = enTempsReel_ ? priorite_ : 0;
    return octroi;
}

bool PrioriteTempsReel::demanderRealtimeKit(Bilingue& refus) {
    if (!bus_) {
        nomConnexion_ = QStringLiteral("brivaune-temps-reel-%1").arg(quintptr(this), 0, 16);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(adresseBusSysteme(), nomConnexion_));
    }
    if (!bus_->isConnected()) {
        refus = bilingue("temps_reel", "pas de bus système joignable (%1)")
                    .arg(texte(bus_->lastError()));
        return false;
    }
    if (priorite_ == 0) {
        QDBusError erreur;
        const std::optional<qlonglong> maxPriorite =
            propriete(*bus_, QStringLiteral("MaxRealtimePriority"), erreur);
        const std::optional<qlonglong> maxRTTime =
            maxPriorite ? propriete(*bus_, QStringLiteral("RTTimeUSecMax"), erreur) : std::nullopt;
        if (!maxRTTime) {
            refus = erreur.type() == QDBusError::ServiceUnknown
                        ? bilingue("temps_reel", "RealtimeKit n'est pas sur le bus système (%1)")
                              .arg(texte(erreur))
                        : bilingue("temps_reel", "RealtimeKit ne dit pas ses limites (%1)")
                              .arg(texte(erreur));
            return false;
        }
        if (*maxPriorite < 1 || *maxRTTime < 1) {
            refus = bilingue("temps_reel", "RealtimeKit n'accorde rien (MaxRealtimePriority %1, "
                                           "RTTimeUSecMax %2)")
                        .arg(QString::number(*maxPriorite), QString::number(*maxRTTime));
            return false;
        }
        // rtkit refuses a process that could run real-time longer than it allows.
        if (const int numero = limiterRTTime(quint64(*maxRTTime)); numero != 0) {
            refus = avecRaisonSysteme(
                bilingue("temps_reel", "RLIMIT_RTTIME ne descend pas à %1 µs : %2")
                    .arg(QString::number(*maxRTTime)),
                numero);
            return false;
        }
        priorite_ = int(std::min<qlonglong>(PrioriteVoulue, *maxPriorite));
    }
    // The kernel's id of this thread, which rtkit looks for among the caller's tasks; Qt's thread
    // id is an address, not that.
    QDBusMessage appel = QDBusMessage::createMethodCall(ServiceRtkit, ObjetRtkit, ServiceRtkit,
                                                        QStringLiteral("MakeThreadRealtime"));
    appel << QVariant::fromValue(quint64(::gettid())) << QVariant::fromValue(quint32(priorite_));
    ++demandes_;
    derniereDemande_ = tic_.maintenant();
    const QDBusMessage reponse = bus_->call(appel, QDBus::Block, DelaiAppelMs);
    if (reponse.type() != QDBusMessage::ReplyMessage) {
        refus = bilingue("temps_reel", "RealtimeKit a refusé (%1)").arg(texte(QDBusError(reponse)));
        return false;
    }
    return true;
}

bool PrioriteTempsReel::demanderDirect(Bilingue& refus) {
    if (const int numero = limiterRTTime(RTTimeGardeUs); numero != 0) {
        refus =
            avecRaisonSysteme(bilingue("temps_reel", "RLIMIT_RTTIME ne descend pas à %1 µs : %2")
                                  .arg(QString::number(RTTimeGardeUs)),
                              numero);
        return false;
    }
    // The soft RLIMIT_RTPRIO may rise to the hard one, which /etc/security/limits.d or systemd's
    // LimitRTPRIO= set.
    rlimit rtprio{};
    ::getrlimit(RLIMIT_RTPRIO, &rtprio);
    if (rtprio.rlim_cur < rlim_t(PrioriteVoulue) && rtprio.rlim_max > rtprio.rlim_cur) {
        const rlimit relevee{std::min<rlim_t>(rtprio.rlim_max, PrioriteVoulue), rtprio.rlim_max};
        if (::setrlimit(RLIMIT_RTPRIO, &relevee) == 0)
            rtprio.rlim_cur = relevee.rlim_cur;
    }
    // With CAP_SYS_NICE any priority; otherwise up to the limit.
    if (politique(SCHED_FIFO, PrioriteVoulue)) {
        priorite_ = PrioriteVoulue;
        return true;
    }
    int numero = errno;
    if (rtprio.rlim_cur >= 1 && rtprio.rlim_cur < rlim_t(PrioriteVoulue)) {
        if (politique(SCHED_FIFO, int(rtprio.rlim_cur))) {
            priorite_ = int(rtprio.rlim_cur);
            return true;
        }
        numero = errno;
    }
    const QString limite = rtprio.rlim_cur == RLIM_INFINITY ? QStringLiteral("unlimited")
                                                            : QString::number(rtprio.rlim_cur);
    refus = avecRaisonSysteme(
        bilingue("temps_reel", "SCHED_FIFO refusé, RLIMIT_RTPRIO vaut %1 : %2").arg(limite),
        numero);
    return false;
}

Bilingue PrioriteTempsReel::texteSansTempsReel(const Octroi& octroi) {
    Bilingue texte = bilingue("temps_reel", "brivaune : exécution sans priorité temps réel : %1 ; "
                                            "%2. Voir PRIORITÉ TEMPS RÉEL dans man brivaune.");
    texte.francais =
        texte.francais.arg(octroi.refusRealtimeKit.francais, octroi.refusDirect.francais);
    texte.anglais = texte.anglais.arg(octroi.refusRealtimeKit.anglais, octroi.refusDirect.anglais);
    return texte;
}

void PrioriteTempsReel::retomber() {
    // Always allowed: a thread may lower its own priority.
    if (politique(SCHED_OTHER, 0)) {
        enTempsReel_ = false;
        relacheMinimale();
    }
}

void PrioriteTempsReel::sansSommeil() {
    if (!enTempsReel_)
        return;
    const quint32 maintenant = tic_.maintenant();
    if (sansSommeil_++ == 0)
        debutSansSommeil_ = maintenant;
    if (sansSommeil_ > EtapesSansSommeilMax ||
        quint32(maintenant - debutSansSommeil_) >= SansSommeilMaxMs)
        retomber();
}

void PrioriteTempsReel::avantSommeil() {
    sansSommeil_ = 0;
    if (voie_ == Voie::Aucune)
        return;
    // rtkit's watchdog takes real-time back from every thread when the machine starves; such a
    // thread is one that dropped.
    if (enTempsReel_ && (::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO)
        return;
    if (enTempsReel_) {
        enTempsReel_ = false;
        relacheMinimale();
    }
    // Free where the limits allow it, whoever granted it first.
    if (politique(SCHED_FIFO, priorite_)) {
        enTempsReel_ = true;
        return;
    }
    if (voie_ != Voie::RealtimeKit || quint32(tic_.maintenant() - derniereDemande_) < intervalle_)
        return;
    Bilingue refus;
    enTempsReel_ = demanderRealtimeKit(refus);
    intervalle_ =
        enTempsReel_ ? IntervalleRedemandeMs : std::min(intervalle_ * 2, IntervalleRedemandeMaxMs);
}
