#include "fichier_sequence.h"
