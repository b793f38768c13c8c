// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs, on Qt's message box and file dialog, and a window's centring on the screen.
#pragma once

#include "dialogues.h"

#include <QStringList>

class QWidget;

// Places a window, with its frame, in the middle of the primary screen.
void centrerSurEcran(QWidget& fenetre);

class DialoguesQt final : public Dialogues {
public:
    // - Before: no file dialog was shown yet.
    // - After: Qt's own settings file is neither read nor written; the boxes have their
    //   accessible interface.
    DialoguesQt();

    Bouton message(const QString& texte, GenreMessage genre, Boutons boutons,
                   const QString& description = {}) override;
    void erreur(const QString& message, const QString& detail) override;
    std::optional<QString> fichierAOuvrir() override;
    std::optional<QString> fichierAEnregistrer(const QString& nomPropose) override;

private:
    QString dernierFichierOuvert_;
    // The folders visited through both dialogs, for this run only; Qt keeps the last one itself.
    QStringList historique_;
    QString filtreOuvrir_;
    QString filtreEnregistrer_;
};
