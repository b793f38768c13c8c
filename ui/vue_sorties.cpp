// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs part: a pattern shown on the lights, the switches and the panel's words.
#include "vue_sorties.h"

#include "en_mots.h"
#include "interrupteur.h"
#include "sortie.h"
#include "voyant.h"

#include <QPixmap>

namespace {
const QColor Rouge(0xFF, 0x00, 0x00);
const QColor Vert(0x00, 0xFF, 0x00);

// The output number carried by a name such as "Led12" or "INTER3", or 0.
int numeroDansLeNom(const QString& nom, const QString& prefixe) {
    // The name is upper-cased but the prefix is not, so callers must pass the prefix in capitals:
    // "Led12" matches "LED", never "Led".
    if (nom.left(prefixe.size()).toUpper() != prefixe)
        return 0;
    bool ok = false;
    // At most two characters are read after the prefix: "Led7" gives 7 and "Led12" gives 12, while
    // "Led1x" fails to convert and "Led13" is out of range, so both give 0.
    const int numero = nom.mid(prefixe.size(), 2).toInt(&ok);
    return ok && numero >= 1 && numero <= 12 ? numero : 0;
}
} // namespace

// The array is kept by reference, not copied, so the caller's array itself must outlive this
// object, not only the switches it points to.
VueSorties::VueSorties(QWidget& fenetre, QWidget& panneau,
                       Interrupteur* const (&inters)[Motif::NombreSorties])
    : fenetre_(fenetre)
    , panneau_(panneau)
    , inters_(inters) {}

void VueSorties::afficherLeds(const Motif& motif) const {
    const QString prefixe = QStringLiteral("LED");
    for (Voyant* voyant : fenetre_.findChildren<Voyant*>()) {
        const int n = numeroDansLeNom(voyant->objectName(), prefixe);
        if (n == 0)
            continue;
        const bool active = motif.active(n);
        voyant->setCouleur(active ? Rouge : Vert);
        voyant->setToolTip(
            QStringLiteral("Sortie ") + NomSortie(unsigned(n)) +
            (active ? QStringLiteral(" : activée") : QStringLiteral(" : desactivée")));
    }
    // The panel says the whole pattern at once; a screen reader hears it only when it changes.
    const QString nom = mots::panneau(motif.texte());
    if (panneau_.accessibleName() != nom)
        panneau_.setAccessibleName(nom);
}

void VueSorties::afficherInters(const Motif& motif) const {
    // Both pictures are loaded once here, ahead of the loop, and shared by the switches.
    const QPixmap marche = image(true);
    const QPixmap arret = image(false);
    const QString prefixe = QStringLiteral("INTER");
    for (Interrupteur* inter : fenetre_.findChildren<Interrupteur*>()) {
        const int n = numeroDansLeNom(inter->objectName(), prefixe);
        if (n == 0)
            continue;
        const bool active = motif.active(n);
        inter->setImage(active ? marche : arret);
        inter->setTag(active ? 1 : 0);
    }
}

Motif VueSorties::motifDesInters() const {
    Motif motif;
    // Outputs count from 1 and the array from 0, so output 12 is read from inters_[11]. Position
    // decides here, whereas afficherInters goes by object name; the two agree only while the array
    // follows the names' order.
    for (int k = 1; k <= Motif::NombreSorties; ++k)
        motif.mettre(k, inters_[k - 1]->tag() == 1);
    return motif;
}

void VueSorties::basculer(Interrupteur& inter) {
    // A Tag of 0 becomes 1, and any other value becomes 0.
    const bool versMarche = inter.tag() == 0;
    inter.setTag(versMarche ? 1 : 0);
    inter.setImage(image(versMarche));
}

QString VueSorties::motsTous(bool actives) {
    return actives ? QStringLiteral("Toutes les sorties à 1")
                   : QStringLiteral("Toutes les sorties à 0");
}

QPixmap VueSorties::image(bool active) {
    return QPixmap(active ? QStringLiteral(":/INTER_MARCHE") : QStringLiteral(":/INTER_ARRET"));
}
