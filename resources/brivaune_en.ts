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
