// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the sequence file reader: reading must never crash, and saving what was
// read must give back the input cut at its first NUL, with every line end turned into CR LF.
#include "enregistrement.h"
#include "erreur.h"
#include "fichier_sequence.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The reading rule written out plainly, one byte at a time, to check the real reader against.
QByteArray normaliser(QByteArrayView entree) {
    QByteArray sortie;
    bool ligneOuverte = false;
    for (qsizetype i = 0; i < entree.size() && entree[i] != '\0'; ++i) {
        const char c = entree[i];
        if (c == '\r' || c == '\n') {
            sortie += "\r\n";
            if (c == '\r' && i + 1 < entree.size() && entree[i + 1] == '\n')
                ++i;
            ligneOuverte = false;
        } else {
            sortie += c;
            ligneOuverte = true;
        }
    }
    if (ligneOuverte)
        sortie += "\r\n";
    return sortie;
}

[[noreturn]] void echec(const char* quoi) {
    std::fprintf(stderr, "fuzz_lecture: %s\n", quoi);
    std::abort();
}

QByteArray lireBrut(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        echec("cannot read back the saved file");
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    static QTemporaryDir dossier;
    if (!dossier.isValid())
        echec("no temporary folder");
    const QString chemin = dossier.filePath(QStringLiteral("sequence.dat"));

    const QByteArrayView entree(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const QByteArray attendu = normaliser(entree);

    const fichier::Lignes lignes = fichier::decouperLignes(entree);
    for (const QByteArray& ligne : lignes)
        if (ligne.contains('\r') || ligne.contains('\n') || ligne.contains('\0'))
            echec("a line holds a line end or a NUL");
    if (fichier::assemblerLignes(lignes) != attendu)
        echec("save(open(x)) differs from x normalised");
    if (fichier::decouperLignes(attendu) != lignes)
        echec("open(save(lines)) differs from the lines");

    // The same through real files: what the program does on Open and Save.
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(entree.data(), entree.size()) != entree.size())
            echec("cannot write the input file");
    }
    try {
        fichier::Identite lue;
        const fichier::Lignes lus =
            fichier::lireFichier(chemin, std::numeric_limits<qsizetype>::max(), &lue);
        if (lus != lignes)
            echec("reading the file differs from splitting its bytes");
        if (fichier::changementDepuis(chemin, lue).nature != fichier::Changement::Nature::Aucun)
            echec("the file read counts as changed since");
        const fichier::Identite ecrite = fichier::ecrireFichier(chemin, lus);
        if (fichier::changementDepuis(chemin, ecrite).nature != fichier::Changement::Nature::Aucun)
            echec("the file saved counts as changed since");
    } catch (const Erreur& e) {
        echec(e.what());
    }
    if (lireBrut(chemin) != attendu)
        echec("the saved file differs from x normalised");
    return 0;
}
