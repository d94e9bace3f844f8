// The PieceList: the one process-wide list of all pieces, owning them in insertion order.
#pragma once

#include "explode/piece.h"

#include <cstddef>
#include <vector>

class PieceList {
  public:
    PieceList() = default;
    ~PieceList();

    PieceList(const PieceList&) = delete;
    PieceList& operator=(const PieceList&) = delete;

    void append(Piece* piece);
    // Destroys the piece at index and closes the gap, keeping the order of the rest.
    void erase(std::size_t index);
    std::size_t size() const { return pieces.size(); }
    Piece* at(std::size_t index) const { return pieces[index]; }
    // Destroys every piece in list order and leaves the list empty.
    void destroyAll();

  private:
    std::vector<Piece*> pieces;
};

extern PieceList pieceList;
