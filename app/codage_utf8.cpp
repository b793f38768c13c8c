// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-8 character set for the process where its environment gives none.
#include "codage_utf8.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace {

// What LC_ALL stands for, LC_CTYPE apart.
constexpr const char* autresCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",  "LC_NUMERIC",     "LC_TIME",          "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS",  "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

bool caracteresUtf8() {
    const char* codage = ::nl_langinfo(CODESET);
    return ::strcasecmp(codage, "UTF-8") == 0 || ::strcasecmp(codage, "utf8") == 0;
}

// True when this system has the locale `nom` and its character set is UTF-8.
bool existeEnUtf8(const std::string& nom) {
    return std::setlocale(LC_CTYPE, nom.c_str()) != nullptr && caracteresUtf8();
}

// The UTF-8 locale closest to the environment's: its language and country in UTF-8 ("fr_FR"
// from "fr_FR.ISO-8859-1" or "fr_FR@euro"), else C.UTF-8; empty when the system has neither.
std::string choix(const char* donne) {
    std::string nom = donne != nullptr ? donne : "";
    nom = nom.substr(0, nom.find_first_of(".@"));
    if (!nom.empty() && nom != "C" && nom != "POSIX" && existeEnUtf8(nom + ".UTF-8"))
        return nom + ".UTF-8";
    for (const char* repli : {"C.UTF-8", "C.utf8"})
        if (existeEnUtf8(repli))
            return repli;
    return {};
}

} // namespace

void choisirCodageUtf8() {
    // The character set as the C library reads it from LC_ALL, LC_CTYPE and LANG.
    const char* donne = std::setlocale(LC_CTYPE, "");
    if (donne == nullptr || !caracteresUtf8()) {
        const std::string locale = choix(donne);
        if (!locale.empty()) {
            const char* tout = std::getenv("LC_ALL");
            if (tout != nullptr && *tout != '\0') {
                for (const char* categorie : autresCategories)
                    ::setenv(categorie, tout, 1);
                ::unsetenv("LC_ALL");
            }
            ::setenv("LC_CTYPE", locale.c_str(), 1);
        }
    }
    // The process's own locale as it was: the application object sets it from the environment.
    std::setlocale(LC_CTYPE, "C");
}
