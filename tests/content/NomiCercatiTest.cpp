// Every name the game looks up resolves: each scene is built with the whole content, and every
// picture, clip and template its objects use, and every object the code needs it to contain, is
// found. The names come from the scenes themselves and from the names headers, not from a list
// kept here.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Carta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/Retro.h"
#include "table/Riavvolgi.h"

namespace mz {
namespace {

struct Gioco {
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine e{host, audio, store};
    Gioco() { registraContenuto(e, test::suoniMuti()); }
};

// The names an object and its children use, and what they are.
struct Usati {
    std::set<std::string> figure, clip;

    void di(const GameObject& o) {
        auto figura = [this](const Picture& p) { figure.insert(p.name); };
        auto tutte = [&](const std::vector<Picture>& v) {
            for (const Picture& p : v) figura(p);
        };
        if (auto* s = o.get<Sprite>()) figura(s->picture);
        if (auto* i = o.get<UiImage>()) figura(i->picture);
        if (auto* p = o.get<ParticleEmitter>()) figura(p->picture);
        if (auto* a = o.get<AudioSource>()) clip.insert(a->clip);
        // The pictures the table's behaviours switch to while playing.
        if (auto* c = o.get<Carta>()) tutte(c->immagini);
        if (auto* r = o.get<Retro>()) tutte(r->immagini);
        if (auto* m = o.get<Mazzo>()) tutte(m->immagini);
        if (auto* r = o.get<Riavvolgi>()) tutte(r->immagini);
        if (auto* g = o.get<GestoreGioco>()) tutte(g->immagini);
        for (int i = 0; i < o.childCount(); ++i) di(*o.child(i));
    }

    // What of this the engine does not know, one name a line.
    std::string mancanti(Engine& e) const {
        std::string m;
        for (const std::string& f : figure)
            if (!e.pictures().contains(f)) m += "picture \"" + f + "\"\n";
        for (const std::string& c : clip)
            if (!e.audioLibrary().contains(c)) m += "clip \"" + c + "\"\n";
        return m;
    }
};

TEST(NomiCercatiTest, EverySceneFindsEveryPictureClipAndObjectItUses) {
    for (const char* scena : scene::tutte) {
        SCOPED_TRACE(scena);
        Gioco g;
        // Building it runs every creation: an unknown template or scene throws here.
        ASSERT_NO_THROW(g.e.loadSceneNow(scena));
        Usati usati;
        for (const auto& r : g.e.roots()) usati.di(*r);
        EXPECT_EQ(usati.mancanti(g.e), "");
        EXPECT_FALSE(usati.figure.empty());
        if (g.e.activeScene() == scene::Gioco) {
            for (const std::string& nome : oggetti::tavolo())
                EXPECT_NE(g.e.find(nome), nullptr) << nome;
        }
    }
}

TEST(NomiCercatiTest, EveryTemplateExistsAndFindsWhatItUses) {
    Gioco g;
    for (const std::string& nome : modelli::tutti()) {
        const GameObject* t = g.e.findTemplate(nome);
        ASSERT_NE(t, nullptr) << nome;
        Usati usati;
        usati.di(*t);
        EXPECT_EQ(usati.mancanti(g.e), "") << nome;
    }
}

}  // namespace
}  // namespace mz
