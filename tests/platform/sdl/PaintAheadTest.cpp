#include "platform/sdl/PaintAhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mz {
namespace {

std::vector<std::string> named(const std::vector<SdlRenderer::Wish>& wishes) {
    std::vector<std::string> out;
    for (const auto& w : wishes)
        out.push_back(w.name + " " + std::to_string(w.w) + "x" + std::to_string(w.h));
    return out;
}

// Menu -> Difficolta -> Gioco -> Menu -> Statistiche -> Menu, each painting its own pictures.
PaintAhead played(PaintAhead::Options options = {}) {
    PaintAhead a(options);
    a.addSet({"asso", "due", "dorso"});
    a.scene("Menu");
    a.painted("sfondo", 0, 100, 200, 9, 80000);
    a.painted("freccia", 0, 8, 8, 0.1, 256);  // too cheap to keep for later
    a.scene("Difficolta");
    a.painted("pannello", 0, 50, 40, 3, 8000);
    a.painted("copertura", 0, 100, 200, 3, 4);  // one colour: one pixel kept
    a.scene("Gioco");
    a.painted("tappeto", 0, 100, 200, 8, 80000);
    // A set's pictures, however cheap: three at one size, two lifted, one alone (the pile).
    a.painted("dorso", 0, 10, 16, 0.5, 640);
    a.painted("due", 0, 11, 17, 4, 748);
    a.painted("asso", 0, 10, 16, 4, 640);
    a.painted("asso", 0, 11, 17, 4, 748);
    a.painted("due", 0, 10, 16, 4, 640);
    a.painted("dorso", 0, 12, 20, 4, 960);
    a.scene("Menu");
    a.scene("Statistiche");
    a.painted("grafico", 0, 30, 30, 5, 3600);
    a.scene("Menu");
    return a;
}

// The scenes' own pictures nearest first, then whole sets at the sizes two were shown at.
TEST(PaintAhead, WishesTheScenesNextToThisOneNearestFirstWithWholeSets) {
    PaintAhead a = played();
    EXPECT_EQ(named(a.wishes(0)), (std::vector<std::string>{
                                      "sfondo 100x200", "pannello 50x40", "copertura 100x200",
                                      "tappeto 100x200", "grafico 30x30", "asso 10x16", "due 10x16",
                                      "dorso 10x16", "asso 11x17", "due 11x17", "dorso 11x17"}));
    EXPECT_FALSE(a.changed());

    a.scene("Difficolta");
    EXPECT_TRUE(a.changed());
    // The menu it was left for (and came from), then the table it leads to; the statistics are
    // two scenes away.
    const std::vector<std::string> fromPanel = named(a.wishes(0));
    ASSERT_EQ(fromPanel.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(fromPanel.begin(), fromPanel.begin() + 5),
              (std::vector<std::string>{"pannello 50x40", "copertura 100x200", "sfondo 100x200",
                                        "tappeto 100x200", "grafico 30x30"}));
}

TEST(PaintAhead, StaysWithinItsReachItsBytesAndTheArtOnShow) {
    struct Case {
        const char* what;
        PaintAhead::Options options;
        const char* scene;
        int generation;
        std::vector<std::string> wished;
    };
    PaintAhead::Options nearOnly;
    nearOnly.reach = 1;
    PaintAhead::Options small;
    small.mostBytes = 100 * 200 * 4 + 50 * 40 * 4 + 4;  // the menu's and the panels', no more
    const std::vector<Case> cases = {
        {"one scene on", nearOnly, "Statistiche", 0, {"grafico 30x30", "sfondo 100x200"}},
        {"within the bytes",
         small,
         "Menu",
         0,
         {"sfondo 100x200", "pannello 50x40", "copertura 100x200"}},
        {"the art changed since", {}, "Menu", 1, {}},
    };
    for (const Case& c : cases) {
        PaintAhead a = played(c.options);
        a.scene(c.scene);
        EXPECT_EQ(named(a.wishes(c.generation)), c.wished) << c.what;
    }
}

TEST(PaintAhead, APictureSeenAgainIsWishedOnce) {
    PaintAhead a;
    a.scene("Menu");
    a.painted("sfondo", 0, 100, 200, 9, 80000);
    a.wishes(0);
    a.painted("sfondo", 0, 100, 200, 9, 80000);
    EXPECT_FALSE(a.changed());
    a.painted("sfondo", 1, 100, 200, 9, 80000);  // new art
    EXPECT_TRUE(a.changed());
    EXPECT_EQ(named(a.wishes(1)), std::vector<std::string>{"sfondo 100x200"});
}

}  // namespace
}  // namespace mz
