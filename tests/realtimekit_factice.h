// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests' RealtimeKit1 service (realtimekit_factice.py) on a private bus of its own, which the
// program takes for the system bus once DBUS_SYSTEM_BUS_ADDRESS names it.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// The stand-in service and its bus, for one case; its address in `adresse` once it answers.
class ServiceFactice {
public:
    // The script's options: --max-priorite N, --rttime-max US, --refuser, --accorder N, --absent.
    explicit ServiceFactice(const QStringList& options) {
        journal_.open();
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral(REALTIMEKIT_FACTICE),
                         QStringList{QStringLiteral("--journal"), journal_.fileName()} + options);
        processus_.waitForStarted(10'000);
        while (!processus_.canReadLine() && processus_.waitForReadyRead(10'000)) {
        }
        adresse = processus_.readLine().trimmed();
    }
    ~ServiceFactice() {
        processus_.closeWriteChannel();
        if (!processus_.waitForFinished(10'000)) {
            processus_.kill();
            processus_.waitForFinished();
        }
    }

    // Each call that it answered, in order.
    QList<QJsonObject> appels() {
        QList<QJsonObject> liste;
        QFile fichier(journal_.fileName());
        if (fichier.open(QIODevice::ReadOnly))
            for (const QByteArray& ligne : fichier.readAll().split('\n'))
                if (!ligne.isEmpty())
                    liste.append(QJsonDocument::fromJson(ligne).object());
        return liste;
    }

    QByteArray adresse;

private:
    QTemporaryFile journal_;
    QProcess processus_;
};

// Takes CAP_SYS_NICE out of the calling thread's effective set, or puts it back from the
// permitted one (`avec`): capabilities are per thread, and a thread starts with its creator's.
// Without it, even root gets real-time priority only from RLIMIT_RTPRIO or RealtimeKit.
inline bool sansCapNice(bool avec = false) {
    __user_cap_header_struct tete{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct donnees[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &tete, donnees) != 0)
        return false;
    auto& effectif = donnees[CAP_TO_INDEX(CAP_SYS_NICE)].effective;
    if (avec)
        effectif |= donnees[CAP_TO_INDEX(CAP_SYS_NICE)].permitted & CAP_TO_MASK(CAP_SYS_NICE);
    else
        effectif &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return ::syscall(SYS_capset, &tete, donnees) == 0;
}
