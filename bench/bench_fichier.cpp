// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Save of a 1,000,000-line sequence file, against reading and writing the same bytes
// with a plain std::ifstream / std::ofstream loop in the same run. Goal: within 2x of the plain
// copy.
#include "enregistrement.h"
#include "fichier_sequence.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int nombreLignes = 1'000'000;
// An odd count, so that the sorted durations have a true middle: index 7 / 2 = 3, with three runs
// on each side of it.
constexpr int repetitions = 7;

// Median of several runs, in milliseconds: one slow run (a flush by the system) does not count.
// `avant` runs untimed before each run, to release what the previous one built.
double mesurer(const std::function<void()>& operation, const std::function<void()>& avant = {}) {
    std::vector<double> durees;
    for (int i = 0; i < repetitions; ++i) {
        // An empty std::function tests false, so leaving out the second argument skips this step.
        if (avant)
            avant();
        QElapsedTimer chrono;
        chrono.start();
        operation();
        durees.push_back(double(chrono.nsecsElapsed()) / 1e6);
    }
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

// Stays active in every build, unlike assert, so conditions with side effects, such as the fsync
// and close below, are evaluated in release builds too.
void verifier(bool condition, const char* quoi) {
    if (!condition) {
        std::fprintf(stderr, "bench_fichier: %s\n", quoi);
        std::exit(1);
    }
}

std::vector<std::string> lireSimple(const std::string& chemin) {
    std::vector<std::string> lignes;
    std::ifstream entree(chemin, std::ios::binary);
    std::string ligne;
    while (std::getline(entree, ligne)) {
        // Binary mode leaves the carriage return of "\r\n" on the line. The empty test comes first
        // because back() on an empty string is undefined.
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        lignes.push_back(std::move(ligne));
    }
    return lignes;
}

void ecrireSimple(const std::string& chemin, const std::vector<std::string>& lignes, bool synchro) {
    {
        std::ofstream sortie(chemin, std::ios::binary | std::ios::trunc);
        for (const std::string& ligne : lignes) {
            sortie.write(ligne.data(), std::streamsize(ligne.size()));
            sortie.write("\r\n", 2);
        }
        // Flushing here brings a late write error into the stream's state, where it can be tested;
        // the destructor would drop it.
        verifier(bool(sortie.flush()), "plain write failed");
    }
    // The block above has already closed the stream. A standard ofstream does not give out its
    // descriptor, so the file is opened again: fsync works on the file, whichever descriptor wrote
    // the data.
    if (synchro) {
        const int fd = ::open(chemin.c_str(), O_WRONLY);
        verifier(fd >= 0 && ::fsync(fd) == 0 && ::close(fd) == 0, "fsync failed");
    }
}

} // namespace

int main() {
    QTemporaryDir dossier;
    verifier(dossier.isValid(), "no temporary folder");
    const QString cheminQt = dossier.filePath("sequence.dat");
    const std::string cheminSimple =
        QFile::encodeName(dossier.filePath("simple.dat")).toStdString();

    // The same lines are held in both container types, so that no conversion falls inside a timed
    // run.
    fichier::Lignes lignes;
    std::vector<std::string> lignesSimples;
    lignes.reserve(nombreLignes);
    lignesSimples.reserve(nombreLignes);
    for (int i = 0; i < nombreLignes; ++i) {
        // The product wraps modulo 2^32 and its multiplier is odd, so 4096 consecutive values of i
        // give 4096 different patterns. Padding keeps the leading zeros: i = 0 gives
        // "000000000000, T = 1" and i = 1 gives "100110110001, T = 2".
        const QByteArray ligne =
            QByteArray::number((i * 2654435761u) % 4096, 2).rightJustified(12, '0') +
            ", T = " + QByteArray::number(i % 3600 + 1);
        lignes.append(ligne);
        lignesSimples.push_back(ligne.toStdString());
    }
    fichier::ecrireFichier(cheminQt, lignes);
    const qint64 taille = QFileInfo(cheminQt).size();

    const double enregistrer = mesurer([&] { fichier::ecrireFichier(cheminQt, lignes); });
    fichier::Lignes lus;
    const double ouvrir = mesurer(
        [&] { lus = fichier::lireFichier(cheminQt, std::numeric_limits<qsizetype>::max()); });
    verifier(lus == lignes, "Open did not give back the saved lines");

    const double ecritureSimple =
        mesurer([&] { ecrireSimple(cheminSimple, lignesSimples, false); });
    const double ecritureSynchro =
        mesurer([&] { ecrireSimple(cheminSimple, lignesSimples, true); });
    std::vector<std::string> lusSimples;
    // The second function destroys the strings of the previous run off the clock; otherwise the
    // assignment would free them within the timed read.
    const double lectureSimple =
        mesurer([&] { lusSimples = lireSimple(cheminSimple); }, [&] { lusSimples = {}; });
    verifier(lusSimples == lignesSimples, "the plain read did not give back the lines");

    std::printf("%d lines, %lld bytes, median of %d runs\n\n", nombreLignes, (long long)taille,
                repetitions);
    std::printf("%-40s %10s %8s\n", "", "ms", "ratio");
    std::printf("%-40s %10.1f\n", "plain read (ifstream, getline)", lectureSimple);
    std::printf("%-40s %10.1f %8.2f\n", "open (lireFichier)", ouvrir, ouvrir / lectureSimple);
    std::printf("%-40s %10.1f\n", "plain write (ofstream)", ecritureSimple);
    std::printf("%-40s %10.1f\n", "plain write (ofstream) + fsync", ecritureSynchro);
    // Each ratio divides two medians: this one sets the save against the plain write without
    // fsync, the next against the one with it.
    std::printf("%-40s %10.1f %8.2f\n", "save (ecrireFichier: O_TMPFILE, rename)", enregistrer,
                enregistrer / ecritureSimple);
    std::printf("%-40s %10s %8.2f\n", "save against plain write + fsync", "",
                enregistrer / ecritureSynchro);
    // Ratios are printed but not tested, so a missed goal still returns 0; a failed check in
    // verifier exits with 1.
    return 0;
}
