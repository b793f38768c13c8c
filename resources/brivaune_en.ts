<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>affichage</name>
    <message>
        <source>Brivaune a besoin d&apos;un affichage graphique : aucun serveur X ni Wayland n&apos;est joignable.</source>
        <translation>Brivaune needs a graphical display: no X or Wayland server can be reached.</translation>
    </message>
    <message>
        <source>Brivaune ne peut pas s&apos;afficher sous Wayland : la plateforme Wayland de Qt manque. Installez le paquet qt6-wayland (sudo apt install qt6-wayland).</source>
        <translation>Brivaune cannot show its window under Wayland: Qt&apos;s Wayland platform is missing. Install the package qt6-wayland (sudo apt install qt6-wayland).</translation>
    </message>
</context>
<context>
    <name>diagnostic</name>
    <message>
        <source>le noyau n&apos;a aucun port parallèle</source>
        <translation>the kernel has no parallel port</translation>
    </message>
    <message>
        <source>les ports du noyau n&apos;ont pas de périphérique /dev/parportN</source>
        <translation>the kernel&apos;s ports have no /dev/parportN device</translation>
    </message>
    <message>
        <source>Le module %1 du noyau pour le port parallèle n&apos;est pas chargé : %2. Pour le charger : %3 ; pour le charger à chaque démarrage : %4.</source>
        <translation>The kernel&apos;s parallel-port module %1 is not loaded: %2. To load it: %3; to load it at every start: %4.</translation>
    </message>
    <message>
        <source>Les modules %1 et %2 du noyau pour le port parallèle ne sont pas chargés : %3. Pour les charger : %4 ; pour les charger à chaque démarrage : %5.</source>
        <translation>The kernel&apos;s parallel-port modules %1 and %2 are not loaded: %3. To load them: %4; to load them at every start: %5.</translation>
    </message>
    <message>
        <source>Carte PCI %1 (fabricant %2, modèle %3, classe %4 : %5) : %6, aucun port du noyau ; </source>
        <translation>PCI card %1 (vendor %2, device %3, class %4: %5): %6, no kernel port; </translation>
    </message>
    <message>
        <source>série et parallèle, que modules.alias donne à parport_serial</source>
        <translation>serial and parallel, which modules.alias gives to parport_serial</translation>
    </message>
    <message>
        <source>port parallèle</source>
        <translation>parallel port</translation>
    </message>
    <message>
        <source>sans pilote</source>
        <translation>no driver</translation>
    </message>
    <message>
        <source>tenue par le pilote %1</source>
        <translation>held by the driver %1</translation>
    </message>
    <message>
        <source>ses régions d&apos;entrées-sorties : %1. Pour en faire un port : %2 ; pour le garder : %3.</source>
        <translation>its I/O regions: %1. To make it a port: %2; to keep it: %3.</translation>
    </message>
    <message>
        <source>elle n&apos;a aucune région d&apos;entrées-sorties, dont parport_pc a besoin : le programme ne peut pas s&apos;en servir.</source>
        <translation>it has no I/O region, which parport_pc needs: the program cannot use it.</translation>
    </message>
    <message>
        <source>ses régions d&apos;entrées-sorties : %1. Pour en faire un port : %2%3%4 ; pour le garder : %5. Avec io, parport_pc ne cherche que les ports nommés%6.%7</source>
        <translation>its I/O regions: %1. To make it a port: %2%3%4; to keep it: %5. Given io, parport_pc looks for the ports named only%6.%7</translation>
    </message>
    <message>
        <source>%1, puis </source>
        <translation>%1, then </translation>
    </message>
    <message>
        <source>, puis %1</source>
        <translation>, then %1</translation>
    </message>
    <message>
        <source> : la ligne garde %1, qu&apos;il tient déjà</source>
        <translation>: the line keeps %1, which it already drives</translation>
    </message>
    <message>
        <source> parport_serial, qui dépend de parport_pc, est déchargé avant lui puis rechargé.</source>
        <translation> parport_serial, which depends on parport_pc, is unloaded before it and loaded again after.</translation>
    </message>
    <message>
        <source> « %1 »</source>
        <translation> &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Câble USB d&apos;imprimante %1 (interface %2, %3%4) : c&apos;est une interface d&apos;imprimante, pas un port parallèle ; elle ne peut pas commander les broches une à une. Pour commander des broches : une carte parallèle PCI ou PCIe, ou une carte d&apos;entrées-sorties USB.</source>
        <translation>USB printer cable %1 (interface %2, %3%4): it is a printer interface, not a parallel port; it cannot drive the pins one by one. To drive pins: a PCI or PCIe parallel card, or a USB I/O board.</translation>
    </message>
    <message>
        <source>pilote %1</source>
        <translation>driver %1</translation>
    </message>
    <message>
        <source>Le périphérique %1 appartient au groupe %2, dont l&apos;utilisateur %3 n&apos;est pas membre dans cette session : %4.</source>
        <translation>The device %1 belongs to the group %2, which the user %3 is not in in this session: %4.</translation>
    </message>
    <message>
        <source>l&apos;utilisateur y a été ajouté après l&apos;ouverture de la session ; fermez-la et reconnectez-vous</source>
        <translation>the user was added after the session began; log out and in again</translation>
    </message>
    <message>
        <source>%1, puis fermez la session et reconnectez-vous</source>
        <translation>%1, then log out and in again</translation>
    </message>
    <message>
        <source>Le noyau est verrouillé (lockdown : %1, que Secure Boot met en place) : l&apos;accès direct (ioperm) est refusé à tous, même à root ; reste le périphérique du noyau (modules parport_pc et ppdev, groupe lp).</source>
        <translation>The kernel is locked down (lockdown: %1, which Secure Boot sets): raw port access (ioperm) is refused to everyone, root too; the kernel&apos;s device remains (modules parport_pc and ppdev, group lp).</translation>
    </message>
    <message>
        <source>Le port %1 (%2) est tenu : le noyau nomme « %3 » son périphérique actif. Fermez le programme qui le tient, ou choisissez un autre port.</source>
        <translation>The port %1 (%2) is held: the kernel names &quot;%3&quot; its active device. Close the program that holds it, or choose another port.</translation>
    </message>
</context>
<context>
    <name>temps_reel</name>
    <message>
        <source>le fil principal du programme garde la priorité normale</source>
        <translation>the program&apos;s main thread keeps the normal priority</translation>
    </message>
    <message>
        <source>RealtimeKit n&apos;accorde rien (MaxRealtimePriority %1, RTTimeUSecMax %2)</source>
        <translation>RealtimeKit grants nothing (MaxRealtimePriority %1, RTTimeUSecMax %2)</translation>
    </message>
    <message>
        <source>RLIMIT_RTTIME ne descend pas à %1 µs : %2</source>
        <translation>RLIMIT_RTTIME cannot be lowered to %1 µs: %2</translation>
    </message>
    <message>
        <source>SCHED_FIFO refusé, RLIMIT_RTPRIO vaut %1 : %2</source>
        <translation>SCHED_FIFO refused, RLIMIT_RTPRIO is %1: %2</translation>
    </message>
    <message>
        <source>brivaune : exécution sans priorité temps réel : %1 ; %2. Voir PRIORITÉ TEMPS RÉEL dans man brivaune.</source>
        <translation>brivaune: running without real-time priority: %1; %2. See REAL-TIME PRIORITY in man brivaune.</translation>
    </message>
    <message>
        <source>pas de bus système joignable (%1)</source>
        <translation>no system bus to be reached (%1)</translation>
    </message>
    <message>
        <source>RealtimeKit n&apos;est pas sur le bus système (%1)</source>
        <translation>RealtimeKit is not on the system bus (%1)</translation>
    </message>
    <message>
        <source>RealtimeKit ne dit pas ses limites (%1)</source>
        <translation>RealtimeKit does not tell its limits (%1)</translation>
    </message>
    <message>
        <source>RealtimeKit a refusé (%1)</source>
        <translation>RealtimeKit refused (%1)</translation>
    </message>
</context>
</TS>
