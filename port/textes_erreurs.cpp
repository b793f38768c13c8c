// SPDX-License-Identifier: GPL-3.0-or-later
#include "textes_erreurs.h"

#include <cerrno>
#include <cstring>

namespace {

// Maps an errno value to a French wording with a reference in brackets. The lookup walks a fixed
// table and takes the first entry with that number; a number without an entry gets a general
// wording, so the result is never empty.
struct Libelle {
    int erreur;
    const char* texte;
};

// What opening a device, the ppdev requests and ioperm can answer.
constexpr Libelle Libelles[] = {
    {EACCES, "accès refusé"},
    {EPERM, "opération refusée faute de droits"},
    {ENOENT, "fichier ou périphérique absent"},
    {ENODEV, "périphérique inexistant"},
    {ENXIO, "périphérique absent ou hors service"},
    {EBUSY, "périphérique occupé"},
    {EROFS, "système de fichiers en lecture seule"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {EISDIR, "c'est un dossier"},
    {ELOOP, "trop de liens symboliques"},
    {ENAMETOOLONG, "nom trop long"},
    {EMFILE, "trop de fichiers ouverts par le programme"},
    {ENFILE, "trop de fichiers ouverts sur le système"},
    {ENOMEM, "mémoire insuffisante"},
    {EINTR, "appel interrompu"},
    {EIO, "erreur d'entrée-sortie"},
    {ENOTTY, "requête inadaptée à ce fichier"},
    {EINVAL, "requête invalide"},
    {EFAULT, "adresse mémoire invalide"},
    {ENOSYS, "fonction absente de ce système"},
};

} // namespace

QString texteErreurSysteme(int erreur) {
    // Null for a number the C library does not know, in which case the number itself becomes the
    // reference.
    const char* const nom = ::strerrorname_np(erreur);
    const QString reference = nom ? QString::fromLatin1(nom) : QString::number(erreur);
    for (const Libelle& libelle : Libelles)
        if (libelle.erreur == erreur)
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(libelle.texte), reference);
    // The reference keeps unlisted errors distinct: EPIPE gives "erreur système (EPIPE)", and an
    // unknown 9999 gives "erreur système (9999)".
    return QStringLiteral("erreur système (%1)").arg(reference);
}
