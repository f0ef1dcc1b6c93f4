// Writes the browser page's own texts, from the game's catalogues, as one JSON object of
// languages, each an object of texts, which the page's build writes into index.html:
//   testi_pagina FILE.json
// Every line of every catalogue whose key starts with "pagina." goes in, under the language's
// code. Status 2 for bad arguments, 1 when the file cannot be written.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "settings/Testi.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: testi_pagina FILE.json\n");
        return 2;
    }
    nlohmann::ordered_json testi = nlohmann::ordered_json::object();
    for (const mz::Lingua lingua : mz::kLingue) {
        nlohmann::ordered_json voci = nlohmann::ordered_json::object();
        for (const mz::Voce& v : mz::catalogo(lingua))
            if (std::string_view(v.chiave).rfind("pagina.", 0) == 0) voci[v.chiave] = v.testo;
        testi[mz::codiceLingua(lingua)] = voci;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << testi.dump(-1, ' ', false) << "\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "testi_pagina: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
