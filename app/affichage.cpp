// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window can be shown before Qt is asked to, and what to say when it cannot.
#include "affichage.h"

#include "traduction.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace {

// libxcb reads DISPLAY and the cookie as Qt's xcb platform will.
xcb_connection_t* serveurX() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t* connexion = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connexion) == 0)
        return connexion;
    xcb_disconnect(connexion);
    return nullptr;
}

// The compositor's socket: WAYLAND_DISPLAY itself when it is a path, otherwise that name in
// XDG_RUNTIME_DIR, as libwayland-client finds it.
bool serveurWayland() {
    const QString nom = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (nom.isEmpty())
        return false;
    QString chemin = nom;
    if (!QDir::isAbsolutePath(nom)) {
        const QString dossier = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (dossier.isEmpty())
            return false;
        chemin = dossier + QLatin1Char('/') + nom;
    }
    const QByteArray octets = QFile::encodeName(chemin);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (octets.size() >= int(sizeof adresse.sun_path))
        return false;
    std::memcpy(adresse.sun_path, octets.constData(), std::size_t(octets.size()));
    const int prise = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (prise < 0)
        return false;
    const bool joint =
        ::connect(prise, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0;
    ::close(prise);
    return joint;
}

// Qt's Wayland platform, the plugin that qt6-wayland installs, in one of Qt's plugin folders.
bool greffonWayland(const QStringList& dossiersGreffons) {
    for (const QString& dossier : dossiersGreffons) {
        if (QFileInfo::exists(dossier + QStringLiteral("/platforms/libqwayland-generic.so")))
            return true;
    }
    return false;
}

} // namespace

ConnexionAffichage::ConnexionAffichage(ConnexionAffichage&& autre) noexcept
    : connexion_(std::exchange(autre.connexion_, nullptr)) {}

ConnexionAffichage::~ConnexionAffichage() {
    if (connexion_)
        xcb_disconnect(connexion_);
}

std::optional<ConnexionAffichage> joindreAffichage(bool plateformeChoisie,
                                                   const QStringList& dossiersGreffons) {
    if (plateformeChoisie || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return ConnexionAffichage();
    // Qt tries Wayland first, then X: a compositor serves only with Qt's plugin for it.
    if (serveurWayland() && greffonWayland(dossiersGreffons))
        return ConnexionAffichage();
    if (xcb_connection_t* connexion = serveurX())
        return ConnexionAffichage(connexion);
    return std::nullopt;
}

bool waylandSansGreffon(const QStringList& dossiersGreffons) {
    return serveurWayland() && !greffonWayland(dossiersGreffons);
}

// The window redraws small parts often: the countdown and the gauge ten times a second during a
// run. Through shared memory, Qt waits for the server to be done with a part before painting it
// again, at the cost of a round trip or of a completion event that wakes the program; the few
// kilobytes of a plain put cost less than either. Measured by the run's benchmark under Xvfb:
// about a tenth of a point of a core less, a screen reader listening or not.
void preparerAffichageX() {
    qputenv("QT_XCB_NO_MITSHM", "1");
}

QString messageSansAffichage() {
    return bilingue("affichage", "Brivaune a besoin d'un affichage graphique : aucun serveur X ni "
                                 "Wayland n'est joignable.")
        .lignes();
}

QString messageSansGreffonWayland() {
    return bilingue("affichage",
                    "Brivaune ne peut pas s'afficher sous Wayland : la plateforme Wayland de Qt "
                    "manque. Installez le paquet qt6-wayland (sudo apt install qt6-wayland).")
        .lignes();
}
