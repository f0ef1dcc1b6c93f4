// Renders contact sheets of every picture, to look at the art without running the game:
//   foglio_carte [folder [name...]]   (folder defaults to /tmp) writes there the 120 faces, the
//   backs and the shadow at phone size (foglio_carte_75.png), the same at 250 px one sheet per
//   style (foglio_carte_250_<style>.png) and the interface pictures (foglio_interfaccia.png).
//   Names after the folder are drawn at 250 px wide into foglio_dettaglio.png instead.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/Pictures.h"

namespace {

struct Voce {
    std::string nome;
    double w, h;
};

// Paints each picture into its own transparent surface, as the renderer does, and lays the
// results out in shelves on a felt-coloured sheet at most `larghezzaMax` pixels wide.
void foglio(const mz::PictureLibrary& lib, const std::vector<Voce>& voci, double larghezzaMax,
            const std::string& file) {
    const double margine = 8;
    struct Posto {
        double x, y;
    };
    std::vector<Posto> posti;
    double x = margine, y = margine, rigaH = 0, W = 0;
    for (const Voce& v : voci) {
        if (x + v.w + margine > larghezzaMax && x > margine) {
            x = margine;
            y += rigaH + margine;
            rigaH = 0;
        }
        posti.push_back({x, y});
        x += v.w + margine;
        W = std::max(W, x);
        rigaH = std::max(rigaH, v.h);
    }
    const double H = y + rigaH + margine;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(W), static_cast<int>(H));
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.12, 0.35, 0.2);
    cairo_paint(cr);
    for (std::size_t i = 0; i < voci.size(); ++i) {
        const Voce& v = voci[i];
        const mz::PictureLibrary::Painter* p = lib.find(v.nome);
        if (!p) {
            std::fprintf(stderr, "no painter for %s\n", v.nome.c_str());
            continue;
        }
        const int iw = static_cast<int>(v.w), ih = static_cast<int>(v.h);
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
        cairo_t* c = cairo_create(img);
        (*p)(c, iw, ih);
        cairo_destroy(c);
        cairo_set_source_surface(cr, img, posti[i].x, posti[i].y);
        cairo_paint(cr);
        cairo_surface_destroy(img);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    std::printf("%s\n", file.c_str());
}

std::vector<Voce> carte(double w, const std::vector<const char*>& stili) {
    std::vector<Voce> v;
    const double h = w * 3.5 / 2.2;
    for (const char* stile : stili) {
        for (const char* seme : {"B", "C", "D", "S"}) {
            for (int n = 1; n <= 10; ++n) {
                v.push_back({std::string("carta_") + stile + "_" + std::to_string(n) + seme, w, h});
            }
        }
        v.push_back({std::string("dorso_") + stile, w, h});
        v.push_back({"ombra_carta", w, h});
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cartella = argc > 1 ? argv[1] : "/tmp";
    mz::PictureLibrary lib;
    mz::registraArte(lib);
    if (argc > 2) {
        std::vector<Voce> v;
        for (int i = 2; i < argc; ++i) v.push_back({argv[i], 250, 250 * 3.5 / 2.2});
        foglio(lib, v, 6 * 258 + 8, cartella + "/foglio_dettaglio.png");
        return 0;
    }
    const std::vector<const char*> tutti = {"napoletane", "lombarde", "siciliane"};
    foglio(lib, carte(75, tutti), 21 * 83 + 8, cartella + "/foglio_carte_75.png");
    for (const char* stile : tutti) {
        foglio(lib, carte(250, {stile}), 10 * 258 + 8,
               cartella + "/foglio_carte_250_" + stile + ".png");
    }
    std::vector<Voce> ui;
    for (int n = 0; n <= 4; ++n) ui.push_back({std::to_string(n), 48, 48});
    for (int n = 0; n <= 6; ++n) ui.push_back({"giri" + std::to_string(n), 48, 48});
    for (const char* n : {"bottone_riavvolgi", "bottone_menu", "bottone_riprova", "palla", "stella",
                          "spunta", "manopola"}) {
        ui.push_back({n, 96, 96});
    }
    ui.push_back({"sparisci", 120, 191});
    ui.push_back({"interruttore", 120, 60});
    ui.push_back({"bottone", 240, 72});
    ui.push_back({"banner_vittoria", 400, 120});
    ui.push_back({"pannello", 300, 220});
    ui.push_back({"pannello_perso", 400, 300});
    ui.push_back({"pannello_vittoria", 400, 300});
    ui.push_back({"logo", 300, 200});
    ui.push_back({"copertura", 100, 100});
    ui.push_back({"scurisci", 100, 100});
    ui.push_back({"tappeto", 270, 480});
    ui.push_back({"sfondo", 270, 480});
    ui.push_back({"splash", 270, 480});
    foglio(lib, ui, 1100, cartella + "/foglio_interfaccia.png");
    return 0;
}
