// SPDX-License-Identifier: GPL-3.0-or-later
// A failed system call's answer, in the program's French.
#pragma once

#include <QString>

// How the wording begins: with a capital as a text of its own (a detail line), in lower case
// after " : " inside a sentence.
enum class Debut { Majuscule, Minuscule };

// What a failed system call answered, in the program's own French, with the error's name for a
// search: "Permission refusée (EACCES)". The system's own texts are English on most machines,
// whatever the user's language. A number with no wording of ours still shows its name.
QString raisonSysteme(int numero, Debut debut = Debut::Majuscule);
