// SPDX-License-Identifier: GPL-3.0-or-later
// The messages said outside the window, in French and in the English compiled in.
#pragma once

#include <QString>

// French is the language of the sources; English comes from brivaune_en.ts. The window's texts
// are not among these: the window is French in every locale.

// One message in both languages.
struct Bilingue {
    QString francais;
    QString anglais;

    // The same text in both languages: a name, a path, a command.
    static Bilingue tel(const QString& texte) { return {texte, texte}; }

    // Each %n replaced in one pass, as QString::arg() with several texts does: a Bilingue by its
    // text in the same language, anything else as it is in both.
    template <typename... Textes> Bilingue arg(const Textes&... textes) const {
        return {francais.arg(enFrancais(textes)...), anglais.arg(enAnglais(textes)...)};
    }

    Bilingue operator+(const Bilingue& suite) const {
        return {francais + suite.francais, anglais + suite.anglais};
    }
    Bilingue& operator+=(const Bilingue& suite) { return *this = *this + suite; }

    // The French line, then the English one when messagesEnAnglais(): each ends with a newline.
    QString lignes() const;

private:
    static const QString& enFrancais(const Bilingue& texte) { return texte.francais; }
    static const QString& enAnglais(const Bilingue& texte) { return texte.anglais; }
    template <typename Texte> static const Texte& enFrancais(const Texte& texte) { return texte; }
    template <typename Texte> static const Texte& enAnglais(const Texte& texte) { return texte; }
};

// The text `source` of `contexte` in both languages; its English is its French where the
// translation lacks it. lupdate finds these texts as it finds translate() ("-tr-function-alias
// translate+=bilingue").
Bilingue bilingue(const char* contexte, const char* source);
