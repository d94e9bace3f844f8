// The PieceList: the one list of all pieces of the explode effect, owning them in insertion order.
#pragma once

// Destroys every piece in list order and leaves the list empty.
void destroyAllPieces();
