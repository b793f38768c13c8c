// SPDX-License-Identifier: GPL-3.0-or-later
// The seam through which the window asks the user: the message dialog (questions and notices),
// the default error box, and the open and save file dialogs.
#pragma once

#include <QString>
#include <optional>

enum class Bouton { Oui = 1, Non = 2, OK = 4, Annuler = 8 };

// A set of buttons, shown left to right in the order Oui, Non, OK, Annuler.
class Boutons {
public:
    constexpr Boutons(Bouton b)
        : bits_(int(b)) {}
    constexpr Boutons operator|(Bouton b) const { return Boutons(bits_ | int(b)); }
    constexpr bool contient(Bouton b) const { return bits_ & int(b); }
    constexpr bool operator==(const Boutons&) const = default;

private:
    constexpr explicit Boutons(int bits)
        : bits_(bits) {}
    int bits_;
};
constexpr Boutons operator|(Bouton a, Bouton b) {
    return Boutons(a) | b;
}

enum class GenreMessage { Confirmation, Information };

class Dialogues {
public:
    virtual ~Dialogues() = default;

    // Modal, centred on the screen:
    // - its close box answers Annuler, even when no Annuler button is shown;
    // - `description`, when not empty, is the box's accessible description: what a screen reader
    //   says of the question beyond its text.
    virtual Bouton message(const QString& texte, GenreMessage genre, Boutons boutons,
                           const QString& description = {}) = 0;

    // The default error box: caption "Brivaune", stop icon, one "OK". `message` is shown with
    // texteErreur(); `detail`, when not empty, as the box's detailed text.
    virtual void erreur(const QString& message, const QString& detail) = 0;

    // The open dialog: the chosen path, or nothing when cancelled.
    virtual std::optional<QString> fichierAOuvrir() = 0;

    // The save dialog, its name field set to `nomPropose`: the chosen path, or nothing.
    virtual std::optional<QString> fichierAEnregistrer(const QString& nomPropose) = 0;
};

// The error box's text: a final period is added unless the text is empty or ends with a period
// or a character that sorts before it.
QString texteErreur(const QString& message);
