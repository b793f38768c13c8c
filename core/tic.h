#pragma once

#include <QtGlobal>

// The millisecond tick: an unsigned 32-bit count that wraps to 0 after 2^32 ms.
class SourceTic {
public:
    virtual ~SourceTic() = default;
    virtual quint32 maintenant() = 0;
    // Blocks until an event arrives for the current thread or `ms` milliseconds have passed,
    // whichever comes first, and processes what arrived. Never spins.
    virtual void patienter(quint32 ms) = 0;
};

// Elapsed time since a start tick. Each reading adds the unsigned 32-bit difference from the
// previous one, so the count is right across the wrap and for holds longer than 2^32 ms, as long
// as it is read at least once per wrap period.
class Chronometre {
public:
    explicit Chronometre(quint32 debut)
        : dernier_(debut) {}

    quint64 ecoule(quint32 maintenant) {
        cumul_ += quint32(maintenant - dernier_);
        dernier_ = maintenant;
        return cumul_;
    }

private:
    quint32 dernier_;
    quint64 cumul_ = 0;
};

// The system's steady clock, and a wait that sleeps in the event loop with a precise timer.
class HorlogeSysteme final : public SourceTic {
public:
    quint32 maintenant() override;
    void patienter(quint32 ms) override;
};
