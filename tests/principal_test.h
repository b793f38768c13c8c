// SPDX-License-Identifier: GPL-3.0-or-later
// What every suite needs before its application exists, so that it runs alone from a bare shell
// (build/essais/tests/test_port choixDeRoute) as it does under CTest. Each suite's initMain(),
// which QTEST_MAIN calls first, or its own main() calls principal_test::preparer().
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdlib>
#include <unistd.h>

namespace principal_test {

// A runtime folder of the suite's own (mkdtemp makes it 0700, as Qt wants), removed at exit by
// the process that made it, never by a child forked from it.
class DossierExecution {
public:
    DossierExecution() {
        QByteArray modele = QFile::encodeName(QDir::tempPath()) + "/brivaune-essai-XXXXXX";
        if (::mkdtemp(modele.data()) != nullptr)
            chemin_ = modele;
    }
    ~DossierExecution() {
        if (!chemin_.isEmpty() && ::getpid() == createur_)
            QDir(QFile::decodeName(chemin_)).removeRecursively();
    }
    DossierExecution(const DossierExecution&) = delete;
    DossierExecution& operator=(const DossierExecution&) = delete;
    const QByteArray& chemin() const { return chemin_; }

private:
    QByteArray chemin_;
    pid_t createur_ = ::getpid();
};

// Qt's offscreen platform where none is chosen: no window on the user's desktop. The suites run
// under a private X server get xcb from it (serveur_x.py) and keep it. Where the session gives no
// runtime folder (a bare shell, su, cron), Qt would make and leave /tmp/runtime-USER. As under
// CTest, the machine's system bus stays out: its rtkit would give the run's thread real-time
// priority on a desktop and not on a CI machine. A suite may start a bus of its own.
inline void preparer() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static const DossierExecution dossier;
        if (!dossier.chemin().isEmpty())
            qputenv("XDG_RUNTIME_DIR", dossier.chemin());
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS",
                "unix:path=" + qgetenv("XDG_RUNTIME_DIR") + "/aucun-bus");
}

} // namespace principal_test
