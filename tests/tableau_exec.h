// SPDX-License-Identifier: GPL-3.0-or-later
// The argv and envp arrays that a test hands to posix_spawn().
#pragma once

#include <QByteArray>
#include <QList>

// The array that posix_spawn() and the exec functions take for argv or envp: a pointer to each
// word, then a null one. The words must outlive it and stay as they are.
inline QList<char*> tableauExec(QList<QByteArray>& mots) {
    QList<char*> tableau;
    tableau.reserve(mots.size() + 1);
    for (QByteArray& mot : mots)
        tableau.append(mot.data());
    tableau.append(nullptr);
    return tableau;
}
