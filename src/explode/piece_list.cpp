// PLACEHOLDER: the explode effect replaces this file.
#include "explode/piece_list.h"

void destroyAllPieces() {}
