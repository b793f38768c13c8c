// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogues.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

// Answers the window's questions from a script and records everything it was asked.
class DialoguesScriptees final : public Dialogues {
public:
    struct Question {
        QString texte;
        GenreMessage genre;
        Boutons boutons;
        QString description;
    };
    struct ErreurMontree {
        QString message;
        QString detail;
    };

    // Answers for message(), in order. An unexpected question gets Annuler and is still recorded.
    QQueue<Bouton> reponses;
    // Answers for the open and save dialogs, in order; nullopt is a cancel.
    QQueue<std::optional<QString>> fichiersAOuvrir;
    QQueue<std::optional<QString>> fichiersAEnregistrer;

    QList<Question> questions;
    QList<ErreurMontree> erreurs;
    QList<QString> nomsProposes;
    int dialoguesOuvrir = 0;

    // Runs while a question is shown, before it is answered.
    std::function<void(const Question&)> pendantQuestion;

    Bouton message(const QString& texte, GenreMessage genre, Boutons boutons,
                   const QString& description) override {
        questions.append({texte, genre, boutons, description});
        if (pendantQuestion)
            pendantQuestion(questions.constLast());
        return reponses.isEmpty() ? Bouton::Annuler : reponses.dequeue();
    }

    void erreur(const QString& message, const QString& detail) override {
        erreurs.append({message, detail});
    }

    std::optional<QString> fichierAOuvrir() override {
        ++dialoguesOuvrir;
        return fichiersAOuvrir.isEmpty() ? std::nullopt : fichiersAOuvrir.dequeue();
    }

    std::optional<QString> fichierAEnregistrer(const QString& nomPropose) override {
        nomsProposes.append(nomPropose);
        return fichiersAEnregistrer.isEmpty() ? std::nullopt : fichiersAEnregistrer.dequeue();
    }

    QStringList textesQuestions() const {
        QStringList textes;
        for (const Question& q : questions)
            textes.append(q.texte);
        return textes;
    }
    QStringList messagesErreur() const {
        QStringList textes;
        for (const ErreurMontree& e : erreurs)
            textes.append(e.message);
        return textes;
    }
};
