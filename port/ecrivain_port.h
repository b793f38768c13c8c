#pragma once

#include <QtGlobal>

// Writes one byte to a 16-bit I/O port address. A writer that cannot reach an address throws
// Erreur("Instruction privilégiée", why) from preparer(), so a caller that prepares both
// registers first never writes half of a pair.
class EcrivainPort {
public:
    virtual ~EcrivainPort() = default;
    // Makes sure a later ecrire() to this address goes through; throws when it cannot.
    virtual void preparer(quint16 adresse) = 0;
    virtual void ecrire(quint16 adresse, quint8 octet) = 0;
};
