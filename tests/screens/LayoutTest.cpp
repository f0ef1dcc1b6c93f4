/*
 * Checks the geometry of the built screens at several screen sizes. checkScene() loads a scene,
 * sorts its active roots into ordinary elements and panels, and passes both through check() for
 * overlaps and overhangs and through reachable() for presses. Faults are gathered as text, so an
 * empty string means a clean layout and one run reports everything it finds. The panels rest out
 * of view and are moved to the middle for their check; further tests cover that resting place and
 * the switches' knobs.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "SchermateFixture.h"
#include "content/scene/SchermateComuni.h"
#include "screens/Interruttore.h"
#include "screens/Statistiche.h"
#include "settings/Chiavi.h"

namespace mz::test::screens {
namespace {

using schermate::Rettangolo;

// Two boxes overlap when, on both axes, their centres are nearer than half their summed sizes. The
// half unit forgives rounding: two boxes 100 wide with centres 99.6 apart do not count, as 99.6 is
// not below 99.5.
bool overlap(const Rettangolo& a, const Rettangolo& b) {
    const Vec2 d = glm::abs(a.centro - b.centro), h = (a.misura + b.misura) / 2.0f;
    // Touching edges are fine; only a real overlap counts.
    return d.x < h.x - 0.5f && d.y < h.y - 0.5f;
}
// Compares the low and high corners; each edge may stick out by up to half a unit, so a box equal
// to its container is inside.
bool inside(const Rettangolo& in, const Rettangolo& out) {
    const Vec2 lo = in.centro - in.misura / 2.0f, hi = in.centro + in.misura / 2.0f;
    const Vec2 olo = out.centro - out.misura / 2.0f, ohi = out.centro + out.misura / 2.0f;
    return lo.x >= olo.x - 0.5f && lo.y >= olo.y - 0.5f && hi.x <= ohi.x + 0.5f &&
           hi.y <= ohi.y + 0.5f;
}

struct Size {
    int w, h;
};

struct SchermateLayoutTest : ScreensFixture, ::testing::WithParamInterface<Size> {
    Rettangolo screen() const {
        const Vec2 s{static_cast<float>(engine.screenWidth()),
                     static_cast<float>(engine.screenHeight())};
        return {s / 2.0f, s};
    }
    // Only the size is compared, exactly and without regard to position. An object that yields no
    // rectangle does not count as full screen.
    bool fullScreen(const GameObject& o) const {
        Rettangolo r;
        return schermate::rettangolo(o, r) && r.misura == screen().misura;
    }
    // These two rest outside the screen, so among the ordinary elements they would be reported as
    // lying outside it.
    static bool isPanel(const GameObject& o) {
        return o.name() == "Statistiche" || o.name() == "Vota";
    }

    // Checks one container: its elements keep apart and stay within `bounds`; each element's own
    // children stay within it. Returns a description of every fault.
    std::string check(const std::vector<GameObject*>& items, const Rettangolo& bounds) {
        std::ostringstream faults;
        std::vector<std::pair<GameObject*, Rettangolo>> rs;
        for (GameObject* o : items) {
            Rettangolo r;
            // A full-screen element would overlap everything else, so it is left out, as is
            // anything without a rectangle. The second call also fills `r` for the checks below.
            if (fullScreen(*o) || !schermate::rettangolo(*o, r)) continue;
            if (!inside(r, bounds)) faults << o->name() << " lies outside its container; ";
            // Only direct children are looked at, and only against their parent; overlaps between
            // them are not reported here.
            for (int i = 0; i < o->childCount(); ++i) {
                Rettangolo c;
                if (schermate::rettangolo(*o->child(i), c) && !inside(c, r))
                    faults << o->child(i)->name() << " sticks out of " << o->name() << "; ";
            }
            rs.push_back({o, r});
        }
        // Starting j after i meets each pair once and never compares an element with itself.
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j)
                if (overlap(rs[i].second, rs[j].second))
                    faults << rs[i].first->name() << " overlaps " << rs[j].first->name() << "; ";
        return faults.str();
    }

    // Every button of a container can be pressed at its centre.
    std::string reachable(const std::vector<GameObject*>& items) {
        std::ostringstream faults;
        for (GameObject* o : items) {
            if (!o->get<UiButton>()) continue;
            const Vec3 p = o->position();
            // The hit test must return the button itself; any other element answering at its
            // centre, even one of its own children, is a fault.
            if (engine.uiAt({p.x, p.y}) != o) faults << o->name() << " cannot be pressed; ";
        }
        return faults.str();
    }

    static std::vector<GameObject*> children(GameObject& o) {
        std::vector<GameObject*> out;
        for (int i = 0; i < o.childCount(); ++i) out.push_back(o.child(i));
        return out;
    }

    std::string checkScene(const std::string& scene) {
        engine.loadSceneNow(scene);
        std::vector<GameObject*> items;
        std::vector<GameObject*> panels;
        for (const auto& r : engine.roots()) {
            // Elements that start hidden take no part, so they may share a place with visible
            // ones.
            if (!r->activeSelf()) continue;
            (isPanel(*r) ? panels : items).push_back(r.get());
        }
        std::string faults = check(items, screen()) + reachable(items);
        for (GameObject* p : panels) {
            // Shown in the middle, as it is when in use.
            const Vec3 rest = p->position();
            // The hit test works on screen points, so the panel has to be in view, and over the
            // screen's own elements, while its buttons are checked.
            p->setPosition({screen().centro.x, screen().centro.y, 0});
            Rettangolo r;
            schermate::rettangolo(*p, r);
            if (!inside(r, screen())) faults += p->name() + " does not fit the screen; ";
            faults += check(children(*p), r) + reachable(children(*p));
            // Put back before the next panel takes the middle, or the two would lie over each
            // other and hide each other's buttons.
            p->setPosition(rest);
        }
        return faults;
    }
};

TEST_P(SchermateLayoutTest, EveryScreenFitsWithNothingOverlappingAndEveryButtonWithinReach) {
    const Size size = GetParam();
    // The size is set before any scene is loaded, so that the scenes are laid out for it.
    engine.setScreenSize(size.w, size.h);
    store.write(chiavi::GDPR, 0);
    // The prompt stays in the menu without darkening it, so both the menu's buttons and the
    // prompt's can be checked.
    store.write(chiavi::partited, 1);
    store.write(chiavi::vota, 2);
    for (const char* scene : {"Splash", "GDPR", "Menu", "Difficoltà", "Opzioni", "Regole"})
        EXPECT_EQ(checkScene(scene), "") << scene << " at " << size.w << "x" << size.h;
}

TEST_P(SchermateLayoutTest, PanelsRestOutOfViewAndTheSwitchKnobsSitOnTheirTracks) {
    const Size size = GetParam();
    engine.setScreenSize(size.w, size.h);
    store.write(chiavi::partited, 1);
    engine.loadSceneNow("Menu");
    for (const char* name : {"Statistiche", "Vota"}) {
        GameObject* p = engine.find(name);
        ASSERT_NE(p, nullptr) << name;
        Rettangolo r;
        schermate::rettangolo(*p, r);
        EXPECT_FALSE(overlap(r, screen())) << name << " is in view before it is used";
    }
    EXPECT_GT(engine.find("Vota")->position().y, size.h / 2)
        << "the prompt starts above the middle";
    engine.loadSceneNow("Opzioni");
    for (const char* sw : {"CambiaM", "CambiaS"}) {
        // Relies on the order of a switch's children: 1 is the track, 2 the knob.
        GameObject* track = engine.find(sw)->child(1);
        GameObject* knob = engine.find(sw)->child(2);
        Rettangolo t, k;
        schermate::rettangolo(*track, t);
        schermate::rettangolo(*knob, k);
        EXPECT_TRUE(inside(k, t)) << sw << " on";
        // The switch is not pressed; its knob is moved by hand to three quarters of its x, for
        // example from 400 to 300. Being a proportion, this holds at every screen size.
        knob->setPosition(knob->position() - Vec3(0.25f * knob->position().x, 0, 0));
        schermate::rettangolo(*knob, k);
        EXPECT_TRUE(inside(k, t)) << sw << " off";
    }
}

// The second options screen, in both languages, and its switches' knobs at both their places.
TEST_P(SchermateLayoutTest, TheOtherOptionsFitWithNothingOverlappingInEveryLanguage) {
    const Size size = GetParam();
    engine.setScreenSize(size.w, size.h);
    for (const std::int32_t lingua : {0, 1}) {
        store.write(chiavi::Lingua, lingua);
        // checkScene() loads the scene anew, so it is built with the language just written; the
        // lookups below depend on that load too.
        EXPECT_EQ(checkScene("AltreOpzioni"), "") << "language " << lingua;
        for (const char* sw : {chiavi::Suggerimento, chiavi::SoloVincibili, chiavi::Annulla,
                               chiavi::ToccaPerSpostare}) {
            const auto* s = engine.find(sw)->get<Interruttore>();
            GameObject* track = engine.find(sw)->child(1);
            GameObject* knob = engine.find(sw)->child(2);
            // These switches carry both knob places themselves, so the test uses those instead of
            // working one out.
            for (const Vec3 at : {s->acceso, s->spento}) {
                knob->setPosition(at);
                Rettangolo t, k;
                schermate::rettangolo(*track, t);
                schermate::rettangolo(*knob, k);
                EXPECT_TRUE(inside(k, t)) << sw;
            }
        }
    }
}

// The shapes run from squat, 768x1024 (3:4), to tall, 1080x2520 and 360x840 (both 3:7). Sizes of
// equal shape, such as 540x960 and 720x1280, show whether the layout scales.
INSTANTIATE_TEST_SUITE_P(Schermi, SchermateLayoutTest,
                         ::testing::Values(Size{540, 960}, Size{720, 1280}, Size{1080, 2340},
                                           Size{1080, 2520}, Size{360, 840}, Size{768, 1024},
                                           Size{480, 800}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
}  // namespace mz::test::screens
