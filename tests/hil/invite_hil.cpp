// SPDX-License-Identifier: GPL-3.0-or-later
// Guest side of the hardware-in-the-loop test. Inside the virtual machine it drives the real
// window, with the real Linux writer and the system clock, on the offscreen platform, and works
// its controls as a user would. Before each action it announces a marker on a serial port of its
// own, waiting until the marker has left, so that the host can cut QEMU's trace of the port's
// register writes into one piece per action and compare each piece with what it must hold.
//
//   invite_hil lpt2|lpt3|carte|carte_refusee|refus|deux|debranche
//                                  one scenario, as the user that the guest's init chose
#include "dialogues_scriptees.h"
#include "droits_port.h"
#include "ecrivain_linux.h"
#include "ecrivain_ppdev.h"
#include "execution.h"
#include "tfmprincipale.h"
#include "tic.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const CanalMarques = "/dev/ttyS1";

int canal = -1;

// One line "@text" on the marker channel; returns once the UART has sent it, so that every
// write to the parallel port made after this call comes after the marker in QEMU's trace.
void marque(const QString& texte) {
    const QByteArray ligne = '@' + texte.toUtf8() + '\n';
    std::fputs(("hil: " + ligne).constData(), stdout);
    std::fflush(stdout);
    if (canal < 0)
        canal = ::open(CanalMarques, O_WRONLY | O_NOCTTY);
    if (canal < 0 || ::write(canal, ligne.constData(), size_t(ligne.size())) != ligne.size() ||
        ::tcdrain(canal) != 0) {
        std::fprintf(stderr, "hil: marker channel %s: %s\n", CanalMarques, std::strerror(errno));
        std::exit(3);
    }
}

[[noreturn]] void abandon(const QString& raison) {
    marque(QStringLiteral("abandon ") + raison);
    std::exit(2);
}

// Who runs the writer: ids, groups and effective capabilities as the kernel has them.
void marquerIdentite() {
    QString groupes;
    gid_t liste[64];
    const int n = ::getgroups(64, liste);
    for (int i = 0; i < n; ++i)
        groupes += (i ? QStringLiteral(",") : QString()) + QString::number(liste[i]);
    QString capacites = QStringLiteral("?");
    QFile statut(QStringLiteral("/proc/self/status"));
    if (statut.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : statut.readAll().split('\n'))
            if (l.startsWith("CapEff:"))
                capacites = QString::fromLatin1(l.mid(7).trimmed());
    }
    marque(QStringLiteral("identite uid=%1 gid=%2 groupes=%3 capeff=%4")
               .arg(::getuid())
               .arg(::getgid())
               .arg(groupes.isEmpty() ? QStringLiteral("-") : groupes, capacites));
}

// Another program that holds a port through its own ppdev device, from its creation until
// lacher(): a child process, which does nothing else.
class AutreDetenteur {
public:
    explicit AutreDetenteur(quint16 base) {
        const QByteArray peripherique = QFile::encodeName(EcrivainPpdev().peripheriqueDe(base));
        marque(QStringLiteral("autre tient le port"));
        int pret[2];
        if (peripherique.isEmpty() || ::pipe(ordre_) != 0 || ::pipe(pret) != 0)
            abandon(QStringLiteral("autre detenteur impossible"));
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_NAME, "autre_detenteur", 0, 0, 0);
            // Another program shares no descriptor with this one, least of all its device.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ordre_[0] && fd != pret[1])
                    ::close(fd);
            const int fd = ::open(peripherique.constData(), O_RDWR);
            const char reponse = fd >= 0 && ::ioctl(fd, PPCLAIM) == 0 ? 'o' : 'n';
            if (::write(pret[1], &reponse, 1) != 1)
                ::_exit(1);
            char octet = 0;
            // Until the other end closes.
            if (::read(ordre_[0], &octet, 1) != 0)
                ::_exit(1);
            ::ioctl(fd, PPRELEASE);
            ::close(fd);
            ::_exit(0);
        }
        ::close(ordre_[0]);
        ::close(pret[1]);
        char reponse = 0;
        if (pid_ < 0 || ::read(pret[0], &reponse, 1) != 1 || reponse != 'o')
            abandon(QStringLiteral("l'autre detenteur n'a pas le port"));
        ::close(pret[0]);
    }

    void lacher() {
        marque(QStringLiteral("autre lache le port"));
        ::close(ordre_[1]);
        int statut = 0;
        if (::waitpid(pid_, &statut, 0) != pid_ || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
            abandon(QStringLiteral("l'autre detenteur a mal fini"));
    }

private:
    int ordre_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Asks the guest's init, which runs as root, for what only root may do, and waits until it is
// done: the two named pipes are its.
void demanderAInit(const char* ordre) {
    QFile ordres(QStringLiteral("/tmp/ordres"));
    if (!ordres.open(QIODevice::WriteOnly) || ordres.write(QByteArray(ordre) + '\n') <= 0)
        abandon(QStringLiteral("ordre non transmis"));
    ordres.close();
    QFile faits(QStringLiteral("/tmp/faits"));
    if (!faits.open(QIODevice::ReadOnly) || faits.readLine().trimmed() != "fait")
        abandon(QStringLiteral("ordre non fait"));
}

class Pilote {
public:
    Pilote() {
        dialogues_.reponses.enqueue(Bouton::Non);
        marque(QStringLiteral("demarrage"));
        fenetre_ = std::make_unique<TfmPrincipale>(Services{port_, dialogues_, horloge_});
        for (const DialoguesScriptees::Question& q : dialogues_.questions)
            marque(QStringLiteral("question ") + q.texte);
        signalerErreurs();
        fenetre_->show();
        if (!QTest::qWaitForWindowExposed(fenetre_.get()))
            abandon(QStringLiteral("fenetre non exposee"));
    }

    template <typename T = QWidget> T* controle(const char* nom) const {
        T* w = fenetre_->findChild<T*>(QString::fromLatin1(nom));
        if (!w)
            abandon(QStringLiteral("pas de controle ") + QString::fromLatin1(nom));
        return w;
    }

    void cliquer(const char* bouton) {
        marque(QString::fromLatin1(bouton));
        QTest::mouseClick(controle<QToolButton>(bouton), Qt::LeftButton);
        signalerErreurs();
    }

    // Switch k clicked with the mouse.
    void cliquerInter(int k) {
        const QByteArray nom = "Inter" + QByteArray::number(k);
        marque(QString::fromLatin1(nom));
        QTest::mouseClick(controle(nom.constData()), Qt::LeftButton);
        signalerErreurs();
    }

    // Switch k toggled by its accessibility action, as a screen reader does; the click that the
    // action asks for runs once the action has had its answer.
    void basculerInter(int k) {
        const QByteArray nom = "Inter" + QByteArray::number(k);
        marque(QStringLiteral("action ") + QString::fromLatin1(nom));
        QAccessibleInterface* inter =
            QAccessible::queryAccessibleInterface(controle(nom.constData()));
        if (!inter || !inter->actionInterface())
            abandon(QStringLiteral("pas d'action pour ") + QString::fromLatin1(nom));
        inter->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        signalerErreurs();
    }

    // Line `numero` counts from 1, as on the screen.
    void choisirLigne(int numero) {
        marque(QStringLiteral("ligne %1").arg(numero));
        auto* liste = controle<QListView>("ListeSeq");
        const QModelIndex index = liste->model()->index(numero - 1, 0);
        liste->scrollTo(index);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(index).center());
        if (liste->currentIndex().row() != numero - 1)
            abandon(QStringLiteral("ligne %1 non choisie").arg(numero));
        signalerErreurs();
    }

    // Picks an item of the port list with the keyboard, as a user does, one step at a time.
    void choisirPort(int choix) {
        marque(QStringLiteral("choix %1").arg(choix));
        auto* liste = controle<QComboBox>("cbListeActionPort");
        while (liste->currentIndex() != choix) {
            const int avant = liste->currentIndex();
            QTest::keyClick(liste, choix < avant ? Qt::Key_Up : Qt::Key_Down);
            if (liste->currentIndex() == avant)
                abandon(QStringLiteral("la liste des ports ne bouge pas"));
        }
        signalerErreurs();
    }

    // The items after the four fixed ones: the ports the kernel has at other bases.
    void marquerItems() {
        auto* liste = controle<QComboBox>("cbListeActionPort");
        QStringList items;
        for (int i = 4; i < liste->count(); ++i)
            items.append(liste->itemText(i));
        marque(QStringLiteral("items ") + items.join(QStringLiteral(" | ")));
    }

    // What the last error box said besides its message.
    void marquerDetail(const QString& prefixe) {
        if (dialogues_.erreurs.isEmpty())
            abandon(QStringLiteral("aucune erreur"));
        marque(prefixe + dialogues_.erreurs.constLast().detail);
    }

    // The window handles events again: one queued before this call runs.
    void verifierVivante() {
        bool vu = false;
        QTimer::singleShot(0, fenetre_.get(), [&vu] { vu = true; });
        QCoreApplication::processEvents();
        marque(vu ? QStringLiteral("fenetre vivante") : QStringLiteral("fenetre figee"));
    }

    // The run goes on on its own thread once the click has started it: the window's events are
    // handled until it has ended.
    void executer() {
        cliquer("btnExecuter");
        while (fenetre_->execution().enCours())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (controle<QToolButton>("btnStop")->isEnabled())
            abandon(QStringLiteral("execution non terminee"));
    }

private:
    void signalerErreurs() {
        for (; erreursVues_ < dialogues_.erreurs.size(); ++erreursVues_) {
            const DialoguesScriptees::ErreurMontree& e = dialogues_.erreurs.at(erreursVues_);
            std::printf("hil: error box: %s (%s)\n", qPrintable(e.message), qPrintable(e.detail));
            marque(QStringLiteral("erreur ") + e.message);
        }
    }

    EcrivainLinux port_;
    DialoguesScriptees dialogues_;
    HorlogeSysteme horloge_;
    std::unique_ptr<TfmPrincipale> fenetre_;
    qsizetype erreursVues_ = 0;
};

// After "Tout à 1": "Tout à 0", three selected lines, and a run over lines 3 to 7.
void exemplesApresToutA1(Pilote& p) {
    p.cliquer("btnTousIntersOff");
    p.choisirLigne(2);
    p.choisirLigne(4);
    p.choisirLigne(3);
    p.executer();
}

// The worked examples through the window: start-up, both all-to buttons, three selected lines,
// a run over lines 3 to 7, then a detour through the test mode that must write nothing; last,
// switch 3 clicked on and off, then toggled on and off by its accessibility action.
void scenarioLpt2(Pilote& p) {
    p.cliquer("btnTousIntersOn");
    exemplesApresToutA1(p);
    p.choisirPort(0);
    p.cliquer("btnTousIntersOn");
    p.choisirPort(2);
    p.choisirLigne(2);
    p.cliquerInter(3);
    p.cliquerInter(3);
    p.basculerInter(3);
    p.basculerInter(3);
}

// The same on LPT3, after a start-up that still goes to LPT2, then back to LPT2.
void scenarioLpt3(Pilote& p) {
    p.choisirPort(3);
    p.cliquer("btnTousIntersOn");
    exemplesApresToutA1(p);
    p.choisirPort(2);
    p.choisirLigne(2);
}

// The same on the port at another base, the fifth item, then back to LPT2. When that port
// cannot be reached, its first write is refused and nothing more is tried on it.
void scenarioCarte(Pilote& p, bool joignable) {
    p.marquerItems();
    p.choisirPort(4);
    p.cliquer("btnTousIntersOn");
    if (joignable)
        exemplesApresToutA1(p);
    p.choisirPort(2);
    p.choisirLigne(2);
}

// Without any right: the start-up write and a button are both refused.
void scenarioRefus(Pilote& p) {
    p.cliquer("btnTousIntersOn");
}

// Another program holds LPT2 from before the start: the start-up write is refused within about a
// second and the window opens; once the other lets go, the next write goes out. Then the same
// while the window runs, after the program let LPT2 go for the test mode.
void scenarioDeux(Pilote& p, AutreDetenteur& autre) {
    p.marquerDetail(QStringLiteral("detail "));
    p.verifierVivante();
    autre.lacher();
    p.cliquer("btnTousIntersOn");
    p.choisirPort(0);
    AutreDetenteur second(0x378);
    p.choisirPort(2);
    p.cliquer("btnTousIntersOff");
    p.marquerDetail(QStringLiteral("detail "));
    p.verifierVivante();
    second.lacher();
    p.cliquer("btnTousIntersOff");
    p.choisirLigne(2);
}

// The port's driver is unbound and bound again under the program: the next write is refused, the
// one after finds the port at its base under its new number.
void scenarioDebranche(Pilote& p) {
    p.cliquer("btnTousIntersOn");
    marque(QStringLiteral("rebrancher"));
    demanderAInit("rebrancher");
    p.cliquer("btnTousIntersOff");
    p.marquerDetail(QStringLiteral("detail "));
    p.cliquer("btnTousIntersOff");
    p.choisirLigne(2);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s lpt2|lpt3|carte|carte_refusee|refus|deux|debranche\n",
                     argv[0]);
        return 2;
    }
    const QByteArray scenario = argv[1];

    // As the program does: raw rights taken and capabilities dropped before any window.
    preparerDroitsPort();
    marquerIdentite();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfmPrincipale::Titre));

    std::optional<AutreDetenteur> autre;
    if (scenario == "deux")
        autre.emplace(0x378);
    Pilote pilote;
    if (scenario == "deux")
        scenarioDeux(pilote, *autre);
    else if (scenario == "debranche")
        scenarioDebranche(pilote);
    else if (scenario == "lpt2")
        scenarioLpt2(pilote);
    else if (scenario == "lpt3")
        scenarioLpt3(pilote);
    else if (scenario == "carte" || scenario == "carte_refusee")
        scenarioCarte(pilote, scenario == "carte");
    else if (scenario == "refus")
        scenarioRefus(pilote);
    else
        abandon(QStringLiteral("scenario inconnu ") + QString::fromLatin1(scenario));
    marque(QStringLiteral("fin ") + QString::fromLatin1(scenario));
    return 0;
}
