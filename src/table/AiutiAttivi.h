#pragma once
#include "platform/KeyValueStore.h"

namespace mz {

// Which of the table's optional aids the player has switched on. Each has a key of its own, outside
// the game's twelve, and is on only while its key reads 1: a key never written (0) leaves the table
// exactly as it has always played. Read at the moment of asking, like the sound switches.
struct AiutiAttivi {
    bool suggerimento = false;      // a hint control marks an action that keeps a win in reach
    bool soloVincibili = false;     // new deals are only those proven winnable
    bool annulla = false;           // an undo control steps back one action at a time
    bool toccaPerSpostare = false;  // a tap on a top card moves it where it can go

    static AiutiAttivi leggi(KeyValueStore& store);
};

}  // namespace mz
