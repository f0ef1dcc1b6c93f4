#pragma once

namespace mz {

// One line of a language's catalogue: the key the game's code names a text by, and the text.
struct Voce {
    const char* chiave;
    const char* testo;
};

}  // namespace mz
