// SPDX-License-Identifier: GPL-3.0-or-later
// A failed system call's answer, in the program's French.
#include "raison_systeme.h"

#include <cerrno>
#include <cstring>

namespace {

// One wording for one errno value. The texts are UTF-8 and start with a capital, which
// `raisonSysteme` lowers on request; none may be empty, since it changes the first character
// without a check.
struct Raison {
    int numero;
    const char* texte;
};

// The answers that opening, reading, writing and replacing a file can meet, those of opening a
// port device, the ppdev requests and ioperm, and that of a pipe without a reader.
constexpr Raison raisons[] = {
    {EPERM, "Opération non permise"},
    {ENOENT, "Le fichier ou le dossier n'existe pas"},
    {EINTR, "Appel interrompu"},
    {EIO, "Erreur d'entrée-sortie"},
    {ENXIO, "Le périphérique n'est pas joignable"},
    {EBADF, "Descripteur de fichier non valable"},
    {EAGAIN, "Ressource momentanément indisponible"},
    {ENOMEM, "Mémoire insuffisante"},
    {EACCES, "Permission refusée"},
    {EFAULT, "Adresse non valable"},
    {EBUSY, "Fichier ou périphérique occupé"},
    {EEXIST, "Le fichier existe déjà"},
    {EXDEV, "Le fichier est sur un autre système de fichiers"},
    {ENODEV, "Périphérique absent"},
    {ENOTDIR, "Une partie du chemin n'est pas un dossier"},
    {EISDIR, "C'est un dossier"},
    {EINVAL, "Argument non valable"},
    {ENFILE, "Trop de fichiers ouverts dans le système"},
    {EMFILE, "Trop de fichiers ouverts par le programme"},
    {ENOTTY, "Requête inadaptée à ce fichier"},
    {ETXTBSY, "Le fichier est un programme en cours d'exécution"},
    {EFBIG, "Le fichier dépasse la taille permise"},
    {ENOSPC, "Plus de place sur le support"},
    {ESPIPE, "Le fichier ne se lit pas par position"},
    {EROFS, "Le support est en lecture seule"},
    {EMLINK, "Trop de liens"},
    {EPIPE, "Le tube est fermé"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ENOSYS, "Opération inconnue du système"},
    {ELOOP, "Trop de liens symboliques dans le chemin"},
    {EOVERFLOW, "Valeur trop grande pour son type"},
    {EOPNOTSUPP, "Opération non prise en charge par ce système de fichiers"},
    {ESTALE, "Fichier réseau périmé"},
    {EDQUOT, "Quota de disque dépassé"},
};

} // namespace

// Starts from a numbered wording, replaces it when the table knows the number, then adjusts the
// first letter and adds the symbolic name. For example, ENOENT with `Debut::Minuscule` gives "le
// fichier ou le dossier n'existe pas (ENOENT)".
QString raisonSysteme(int numero, Debut debut) {
    // Null for a number the C library does not know; the result then has no parentheses.
    const char* nom = ::strerrorname_np(numero);
    // Stays in place when no entry matches, so the caller gets a text for any number.
    QString texte = QStringLiteral("Erreur système n° %1").arg(numero);
    for (const Raison& r : raisons)
        if (r.numero == numero)
            texte = QString::fromUtf8(r.texte);
    // Only the wording is lowered: the name is added afterwards and keeps its capitals.
    if (debut == Debut::Minuscule)
        texte[0] = texte[0].toLower();
    // Both arguments go in with a single call, so a "%" sequence inside the wording would not be
    // taken for a placeholder.
    return nom ? QStringLiteral("%1 (%2)").arg(texte, QString::fromLatin1(nom)) : texte;
}
