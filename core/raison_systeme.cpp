#include "raison_systeme.h"

#include <cerrno>
#include <cstring>

namespace {

struct Raison {
    int numero;
    const char* texte;
};

// The answers that opening, reading, writing and replacing a file can meet.
constexpr Raison raisons[] = {
    {EPERM, "Opération non permise"},
    {ENOENT, "Le fichier ou le dossier n'existe pas"},
    {EINTR, "Appel interrompu"},
    {EIO, "Erreur d'entrée-sortie du support"},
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
    {ETXTBSY, "Le fichier est un programme en cours d'exécution"},
    {EFBIG, "Le fichier dépasse la taille permise"},
    {ENOSPC, "Plus de place sur le support"},
    {ESPIPE, "Le fichier ne se lit pas par position"},
    {EROFS, "Le support est en lecture seule"},
    {EMLINK, "Trop de liens"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ENOSYS, "Opération inconnue du système"},
    {ELOOP, "Trop de liens symboliques dans le chemin"},
    {EOVERFLOW, "Valeur trop grande pour son type"},
    {EOPNOTSUPP, "Opération non prise en charge par ce système de fichiers"},
    {ESTALE, "Fichier réseau périmé"},
    {EDQUOT, "Quota de disque dépassé"},
};

} // namespace

QString raisonSysteme(int numero) {
    const char* nom = ::strerrorname_np(numero);
    const QString code = nom ? QString::fromLatin1(nom) : QStringLiteral("errno %1").arg(numero);
    for (const Raison& r : raisons)
        if (r.numero == numero)
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(r.texte), code);
    return QStringLiteral("Erreur système n° %1 (%2)").arg(numero).arg(code);
}
