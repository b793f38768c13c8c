// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window can be shown before Qt is asked to, and what to say when it cannot.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

struct xcb_connection_t;

// The connection that found an X server, kept until the window's own connection is made: an X
// server resets when its last client leaves, and a connection made during the reset can fail.
class ConnexionAffichage {
public:
    explicit ConnexionAffichage(xcb_connection_t* connexion = nullptr)
        : connexion_(connexion) {}
    ConnexionAffichage(ConnexionAffichage&& autre) noexcept;
    ConnexionAffichage& operator=(ConnexionAffichage&&) = delete;
    ~ConnexionAffichage();

private:
    xcb_connection_t* connexion_;
};

// Whether the window can be shown, asked before Qt, which would end the program with an abort:
// - yes when a platform was chosen (with -platform, or QT_QPA_PLATFORM), which Qt then answers
//   for, or when WAYLAND_DISPLAY leads to a compositor that takes the connection, with Qt's
//   Wayland plugin in one of `dossiersGreffons`, or when DISPLAY leads to an X server;
// - the answer then holds the connection to keep until the application object is made (the X
//   server's; none otherwise).
std::optional<ConnexionAffichage>
joindreAffichage(bool plateformeChoisie,
                 const QStringList& dossiersGreffons = QCoreApplication::libraryPaths());

// A compositor takes the connection but Qt's Wayland plugin is in none of `dossiersGreffons`.
bool waylandSansGreffon(const QStringList& dossiersGreffons = QCoreApplication::libraryPaths());

// Has Qt's X platform put the window's pixels through the connection rather than through shared
// memory. Before the application object, which reads the choice when it connects.
void preparerAffichageX();

// What the program says on standard error when no display is reachable: French, followed by an
// English line when the language of messages (LC_ALL, LC_MESSAGES or LANG, the first one set) is
// English.
QString messageSansAffichage();

// What the program says, in the same languages, when a compositor is there but Qt's Wayland
// plugin is not: the package that brings it.
QString messageSansGreffonWayland();
