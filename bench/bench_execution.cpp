// The run's timing on the real clock: how exactly each step starts, and what the wait costs in
// processor time, for our sleeping wait and for a busy poll of the same passes, side by side.
//
// bench_execution [steps]   (default 20 one-second holds per wait)
#include "dialogues.h"
#include "ecrivain_port.h"
#include "ligne_etape.h"
#include "modele_sequence.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QStyleFactory>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;

// Keeps the steady-clock time of every write to the data register: one per step.
class EcrivainHorodate final : public EcrivainPort {
public:
    explicit EcrivainHorodate(quint16 donnees)
        : donnees_(donnees) {}
    void preparer(quint16) override {}
    void ecrire(quint16 adresse, quint8) override {
        if (adresse == donnees_)
            debuts.push_back(Horloge::now());
    }
    std::vector<Horloge::time_point> debuts;

private:
    quint16 donnees_;
};

// "Non" to the printer question (LPT2); any error is printed.
class DialoguesMuets final : public Dialogues {
public:
    Bouton message(const QString&, GenreMessage, Boutons) override { return Bouton::Non; }
    void erreur(const QString& message, const QString&) override {
        std::fprintf(stderr, "erreur : %s\n", qPrintable(message));
        ++erreurs;
    }
    std::optional<QString> fichierAOuvrir() override { return std::nullopt; }
    std::optional<QString> fichierAEnregistrer(const QString&) override { return std::nullopt; }
    int erreurs = 0;
};

// The busy poll: the same tick, but the wait between passes returns at once, so the passes
// (messages, stop test, gauge, countdown, tick reads) follow one another without a pause.
class TicScrute final : public SourceTic {
public:
    quint32 maintenant() override { return horloge_.maintenant(); }
    // Aligned like ours, so that the two differ only in how they wait.
    void caler() override { horloge_.caler(); }
    void patienter(quint32) override {}

private:
    HorlogeSysteme horloge_;
};

double cpuSecondes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto s = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return s(r.ru_utime) + s(r.ru_stime);
}

struct Mesure {
    std::vector<double> erreursMs; // signed: step start minus (previous start + hold)
    double cpu = 0;                // share of one core over the run's wall time
    double dureeS = 0;
    int erreursFenetre = 0;
};

Mesure executer(SourceTic& tic, int etapes) {
    constexpr quint16 Lpt2 = 0x378;
    EcrivainHorodate port(Lpt2);
    DialoguesMuets dialogues;
    TfmPrincipale fenetre(Services{port, dialogues, tic});
    fenetre.show();
    QApplication::processEvents();

    ModeleSequence& modele = fenetre.modele();
    modele.vider();
    for (int k = 0; k < etapes; ++k)
        modele.ajouter(ligne::composer(k % 2 ? "110000000011" : "001100001100", 1));
    fenetre.findChild<QListView*>(QStringLiteral("ListeSeq"))->selectionModel()->clear();
    QApplication::processEvents();
    port.debuts.clear();

    const double cpu0 = cpuSecondes();
    const auto t0 = Horloge::now();
    fenetre.findChild<QAbstractButton*>(QStringLiteral("btnExecuter"))->click();
    const auto t1 = Horloge::now();
    const double cpu1 = cpuSecondes();

    Mesure m;
    m.dureeS = std::chrono::duration<double>(t1 - t0).count();
    m.cpu = (cpu1 - cpu0) / m.dureeS;
    m.erreursFenetre = dialogues.erreurs;
    for (size_t k = 1; k < port.debuts.size(); ++k) {
        const auto prevu = port.debuts[k - 1] + std::chrono::seconds(1);
        m.erreursMs.push_back(
            std::chrono::duration<double, std::milli>(port.debuts[k] - prevu).count());
    }
    if (port.debuts.size() != size_t(etapes))
        std::fprintf(stderr, "%zu steps started instead of %d\n", port.debuts.size(), etapes);
    return m;
}

// The floor under our wait on this machine: waking at the countdown's refresh rate with
// nothing to do and nothing to paint.
double cpuReveilNu(double secondes) {
    HorlogeSysteme horloge;
    const double cpu0 = cpuSecondes();
    const auto t0 = Horloge::now();
    while (Horloge::now() - t0 < std::chrono::duration<double>(secondes))
        horloge.patienter(16);
    return (cpuSecondes() - cpu0) / std::chrono::duration<double>(Horloge::now() - t0).count();
}

// Nearest-rank percentile of the absolute errors.
double centile(std::vector<double> v, double p) {
    for (double& x : v)
        x = std::fabs(x);
    std::sort(v.begin(), v.end());
    if (v.empty())
        return NAN;
    const size_t rang = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<size_t>(rang, 1, v.size()) - 1];
}

double moyenne(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? NAN : s / double(v.size());
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfmPrincipale::Titre));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const int etapes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    std::printf("%d steps of 1 s on the real clock, platform %s\n", etapes,
                qPrintable(QGuiApplication::platformName()));

    HorlogeSysteme horloge;
    const Mesure notre = executer(horloge, etapes);
    TicScrute scrute;
    const Mesure scrutation = executer(scrute, etapes);
    const double reveilNu = cpuReveilNu(3);

    std::printf("\n%-34s %14s %14s\n", "", "sleeping wait", "busy poll");
    const auto ligneMs = [](const char* nom, double a, double b) {
        std::printf("%-34s %11.3f ms %11.3f ms\n", nom, a, b);
    };
    ligneMs("step start error, median |e|", centile(notre.erreursMs, 50),
            centile(scrutation.erreursMs, 50));
    ligneMs("step start error, p99 |e|", centile(notre.erreursMs, 99),
            centile(scrutation.erreursMs, 99));
    ligneMs("step start error, max |e|", centile(notre.erreursMs, 100),
            centile(scrutation.erreursMs, 100));
    ligneMs("step start error, mean (signed)", moyenne(notre.erreursMs),
            moyenne(scrutation.erreursMs));
    std::printf("%-34s %12.2f %% %12.2f %%\n", "CPU time / wall time", 100 * notre.cpu,
                100 * scrutation.cpu);
    std::printf("%-34s %12.3f s %12.3f s\n", "run wall time", notre.dureeS, scrutation.dureeS);
    std::printf("%-34s %12.2f %%\n", "CPU of bare wakes every 16 ms", 100 * reveilNu);

    std::printf("\nper step (ms):");
    for (size_t k = 0; k < notre.erreursMs.size(); ++k)
        std::printf("%s%+.3f", k % 10 ? " " : "\n  ", notre.erreursMs[k]);
    std::printf("\n");

    const bool atteint = centile(notre.erreursMs, 99) < 0.5 && notre.cpu < 0.01;
    std::printf("\ngoal (p99 < 0.5 ms, CPU < 1 %%): %s\n", atteint ? "met" : "MISSED");
    return notre.erreursFenetre + scrutation.erreursFenetre == 0 ? 0 : 1;
}
