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
</TS>
