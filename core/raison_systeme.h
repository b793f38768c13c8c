#pragma once

#include <QString>

// What a failed system call answered, in the program's own French, with the error's name for a
// search: "Permission refusée (EACCES)". A number with no wording of ours still shows its name.
QString raisonSysteme(int numero);
