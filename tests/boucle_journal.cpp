// SPDX-License-Identifier: GPL-3.0-or-later
// A loop of patterns with holds of 0, as the program runs it, on a port that keeps a journal of
// its bytes, for the signal tests to stop or end: "sans-fenetre" runs --executer --boucle on two
// steps, "fenetre" starts the window's run of the same two lines again and again. The port is
// slow to take a data byte, so that a signal often comes between the two bytes of a pair.
//
//   boucle_journal MODE JOURNAL [FAUTE]
//
// Each byte is one line of the journal, written as it goes: "D xx" for the data register, "C xx"
// for the control register. With FAUTE (segv, bus, fpe, ill, trap), the program makes that fault
// itself just after the data byte of its third pattern.
#include "dialogues_scriptees.h"
#include "ecrivain_port.h"
#include "execution.h"
#include "modele_sequence.h"
#include "sans_fenetre.h"
#include "signaux_fin.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long the port takes a data byte: most of a pass of the loop.
constexpr long LenteurNs = 300'000;

void faire(const QByteArray& faute) {
    if (faute == "segv") {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED)
            *static_cast<volatile char*>(page) = 1;
    } else if (faute == "bus") {
        // A page past the end of an empty file.
        const int fd = ::memfd_create("vide", MFD_CLOEXEC);
        void* page = fd >= 0 ? ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (page != MAP_FAILED)
            (void)*static_cast<volatile char*>(page);
    } else if (faute == "ill") {
        __builtin_trap();
    }
#if defined(__x86_64__) || defined(__i386__)
    else if (faute == "fpe") {
        // The processor's division by zero, which the compiler cannot see.
        unsigned bas = 1;
        unsigned haut = 0;
        unsigned zero = 0;
        asm volatile("divl %2" : "+a"(bas), "+d"(haut) : "r"(zero));
    } else if (faute == "trap") {
        asm volatile("int3");
    }
#endif
}

class PortJournal final : public EcrivainPort {
public:
    PortJournal(int journal, QByteArray faute)
        : journal_(journal)
        , faute_(std::move(faute)) {}

    void preparer(quint16) override {}
    void ecrire(quint16 adresse, quint8 octet) override {
        const bool donnees = (adresse & 2) == 0;
        char ligne[6];
        std::snprintf(ligne, sizeof ligne, "%c %02x\n", donnees ? 'D' : 'C', octet);
        if (::write(journal_, ligne, 5) != 5)
            ::_exit(120);
        if (!donnees)
            return;
        if (++motifs_ == 3 && !faute_.isEmpty())
            faire(faute_);
        const timespec lenteur{0, LenteurNs};
        ::nanosleep(&lenteur, nullptr);
    }

private:
    int journal_;
    QByteArray faute_;
    int motifs_ = 0;
};

const QByteArray DeuxLignes[] = {"110000000011, T = 0", "001100001100, T = 0"};

int sansFenetre(int argc, char* argv[], EcrivainPort& port, const QString& journal) {
    QCoreApplication application(argc, argv);
    const QString sequence = journal + QStringLiteral(".dat");
    QFile fichier(sequence);
    if (!fichier.open(QIODevice::WriteOnly))
        return 121;
    fichier.write(DeuxLignes[0] + "\r\n" + DeuxLignes[1] + "\r\n");
    fichier.close();
    QCommandLineParser analyseur;
    const sansfenetre::Options options;
    analyseur.addOptions(options.toutes());
    if (!analyseur.parse({QStringLiteral("brivaune"), QStringLiteral("--executer"), sequence,
                          QStringLiteral("--boucle")}))
        return 122;
    HorlogeSysteme horloge;
    sansfenetre::Console console{port, horloge};
    return sansfenetre::commander(analyseur, options, console);
}

int fenetre(int argc, char* argv[], EcrivainPort& port) {
    QApplication application(argc, argv);
    DialoguesScriptees dialogues;
    dialogues.reponses.enqueue(Bouton::Non); // LPT2
    HorlogeSysteme horloge;
    TfmPrincipale f(Services{port, dialogues, horloge});
    f.modele().remplacerTout({DeuxLignes[0], DeuxLignes[1]});
    auto* deselectionner = f.findChild<QAbstractButton*>(QStringLiteral("btnDeselectionner"));
    auto* executer = f.findChild<QAbstractButton*>(QStringLiteral("btnExecuter"));
    // Each run from the first line, until a signal ends the program.
    for (;;) {
        deselectionner->click();
        executer->click();
        // The run goes on on its own thread, the window's events handled meanwhile.
        while (f.execution().enCours())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!dialogues.erreurs.isEmpty())
            return 123;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    // No core file for the signals that the tests send.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // As the program does, before Qt starts its threads.
    installerFinSurSignal();
    const int journal = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (journal < 0)
        return 124;
    PortJournal port(journal, argc > 3 ? QByteArray(argv[3]) : QByteArray());
    const QByteArray mode = argv[1];
    if (mode == "sans-fenetre")
        return sansFenetre(argc, argv, port, QFile::decodeName(argv[2]));
    if (mode == "fenetre")
        return fenetre(argc, argv, port);
    return 2;
}
