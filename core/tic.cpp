#include "tic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

quint32 HorlogeSysteme::maintenant() {
    const auto depuis = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<quint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(depuis).count());
}

void HorlogeSysteme::patienter(quint32 ms) {
    // The timer only wakes the wait; any other event wakes it too.
    QTimer reveil;
    reveil.setSingleShot(true);
    reveil.setTimerType(Qt::PreciseTimer);
    reveil.start(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
