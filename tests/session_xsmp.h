// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The test's own X session manager (gestionnaire_session, over XSMP): started before the
// application, which connects to it as it starts, as every desktop program does; the test asks
// it for a log-off and reads what the client did. GESTIONNAIRE_SESSION is its path.
#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace session {

// Its two pipes: its commands in, the client's doings out.
inline int versGestionnaire = -1;
inline int depuisGestionnaire = -1;
inline pid_t gestionnaire = -1;
inline QByteArray adresse;
inline QByteArray recu;

// Starts it and sets SESSION_MANAGER to its address; false when it could not start.
inline bool demarrer() {
    int entree[2];
    int sortie[2];
    if (pipe(entree) != 0 || pipe(sortie) != 0)
        return false;
    gestionnaire = fork();
    if (gestionnaire < 0)
        return false;
    if (gestionnaire == 0) {
        dup2(entree[0], STDIN_FILENO);
        dup2(sortie[1], STDOUT_FILENO);
        for (int fd : {entree[0], entree[1], sortie[0], sortie[1]})
            close(fd);
        execl(GESTIONNAIRE_SESSION, GESTIONNAIRE_SESSION, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(entree[0]);
    close(sortie[1]);
    versGestionnaire = entree[1];
    depuisGestionnaire = sortie[0];
    char c;
    while (read(depuisGestionnaire, &c, 1) == 1 && c != '\n')
        adresse.append(c);
    if (adresse.isEmpty())
        return false;
    qputenv("SESSION_MANAGER", adresse);
    return true;
}

// Ends it; `resultat`, or 1 when it left a listening socket behind.
inline int arreter(int resultat) {
    close(versGestionnaire);
    close(depuisGestionnaire);
    int statut = 0;
    while (gestionnaire > 0 && waitpid(gestionnaire, &statut, 0) < 0 && errno == EINTR) {
    }
    // The manager's listening sockets go with it: the one it names ("local/HOST:@PATH", in the
    // abstract namespace) has a twin in the file system at PATH.
    for (const QByteArray& id : adresse.split(',')) {
        QByteArray chemin = id.mid(id.indexOf(':') + 1);
        if (chemin.startsWith('@'))
            chemin.remove(0, 1);
        if (chemin.startsWith('/') && QFileInfo::exists(QFile::decodeName(chemin))) {
            std::fprintf(stderr, "FAIL: the session manager left %s\n", chemin.constData());
            resultat = 1;
        }
    }
    return resultat;
}

// The next line from the session manager, waiting for it while the window's events run;
// empty when none came.
inline QString ligneSuivante() {
    QString ligne;
    const auto prete = [&] {
        const qsizetype fin = recu.indexOf('\n');
        if (fin >= 0) {
            ligne = QString::fromLatin1(recu.left(fin));
            recu.remove(0, fin + 1);
            return true;
        }
        pollfd attente{depuisGestionnaire, POLLIN, 0};
        if (poll(&attente, 1, 0) > 0) {
            char bloc[256];
            const ssize_t lus = read(depuisGestionnaire, bloc, sizeof bloc);
            if (lus > 0)
                recu.append(bloc, lus);
        }
        return false;
    };
    if (!QTest::qWaitFor(prete, 20000))
        return {};
    return ligne;
}

inline void envoyer(const char* commande) {
    const QByteArray ligne = QByteArray(commande) + '\n';
    QVERIFY(write(versGestionnaire, ligne.constData(), size_t(ligne.size())) == ligne.size());
}

// Asks for a log-off and gathers what the client did, up to its "done saving".
inline QStringList deconnecter(const char* style) {
    envoyer(style);
    QStringList lignes;
    for (;;) {
        const QString ligne = ligneSuivante();
        if (ligne.isEmpty())
            break;
        lignes.append(ligne);
        if (ligne.startsWith(QLatin1String("sauve")))
            break;
    }
    return lignes;
}

} // namespace session
