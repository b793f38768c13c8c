// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The messages that the program says outside its window in two languages: French, the language
// of their source, and English, from the program's translation compiled in (brivaune_en.ts).
// The window's texts are not among them: the window is French in every locale.

struct Bilingue {
    QString francais;
    QString anglais;

    // Each %n replaced by the same text in both languages, as QString::arg() does.
    template <typename... Textes> Bilingue arg(const Textes&... textes) const {
        return {francais.arg(textes...), anglais.arg(textes...)};
    }
    // The French line, then the English one when messagesEnAnglais(): each ends with a newline.
    QString lignes() const;
};

// The text `source` of `contexte` in both languages; its English is its French where the
// translation lacks it. lupdate finds these texts as it finds translate() ("-tr-function-alias
// translate+=bilingue").
Bilingue bilingue(const char* contexte, const char* source);
