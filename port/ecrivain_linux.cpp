#include "ecrivain_linux.h"

#include "ecrivain_brut.h"
#include "ecrivain_ppdev.h"
#include "erreur.h"

namespace {

quint16 cleDuPort(quint16 adresse) {
    const std::optional<EcrivainPpdev::Cible> cible = EcrivainPpdev::cibleDe(adresse);
    return cible ? cible->base : adresse;
}

} // namespace

EcrivainLinux::EcrivainLinux()
    : EcrivainLinux(std::make_unique<EcrivainPpdev>(), std::make_unique<EcrivainBrut>()) {}

EcrivainLinux::EcrivainLinux(std::unique_ptr<EcrivainPort> ppdev,
                             std::unique_ptr<EcrivainPort> brut)
    : ppdev_(std::move(ppdev))
    , brut_(std::move(brut)) {}

EcrivainPort& EcrivainLinux::route(quint16 adresse) {
    const quint16 cle = cleDuPort(adresse);
    if (EcrivainPort* choisie = routes_.value(cle)) {
        choisie->preparer(adresse);
        return *choisie;
    }
    QStringList reponses;
    for (EcrivainPort* candidate : {ppdev_.get(), brut_.get()}) {
        try {
            candidate->preparer(adresse);
            routes_.insert(cle, candidate);
            return *candidate;
        } catch (const Erreur& e) {
            reponses.append(e.detail());
        }
    }
    throw Erreur(QStringLiteral("Instruction privilégiée"), reponses.join(QLatin1Char('\n')));
}

void EcrivainLinux::preparer(quint16 adresse) {
    route(adresse);
}

void EcrivainLinux::ecrire(quint16 adresse, quint8 octet) {
    route(adresse).ecrire(adresse, octet);
}
