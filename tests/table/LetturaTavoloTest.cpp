#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "table/LetturaTavolo.h"
#include "table/NumeroPartita.h"

namespace mz::test {
namespace {

std::vector<std::string> nomi(const std::vector<CartaDaGioco>& carte) {
    std::vector<std::string> v;
    for (const CartaDaGioco& c : carte) v.push_back(c.nome());
    return v;
}

class LetturaTavoloTest : public TavoloFixture {};

// At every frame of the opening deal the reading accounts for each card: on its pile once
// revealed, on its way until then, and the rest in the deck in the order still to come.
TEST_F(LetturaTavoloTest, LaLetturaSegueLaDistribuzioneCartaPerCarta) {
    constexpr std::int32_t kNumero = 135792468;
    apri(4, 7, kNumero);
    const std::vector<std::string> ordine = partita::carte(kNumero);
    bool vistaInArrivo = false;
    for (int f = 0; f < 150; ++f) {
        const Posizione p =
            lettura::posizione(gestore().mazzetti, &mazzo(), &riavvolgi(), riavvolgi().giri);
        int date = 0;
        for (int i = 0; i < 4; ++i) {
            const GameObject* m = pila(i);
            const int inArrivo = lettura::inArrivo(m);
            vistaInArrivo = vistaInArrivo || inArrivo > 0;
            const auto& letta = p.mazzetti[static_cast<size_t>(i)];
            EXPECT_EQ(static_cast<int>(letta.size()) + inArrivo, m->childCount()) << f;
            EXPECT_EQ(nomi(letta), nomi(lettura::pila(m)));
            if (m->childCount() == 0) continue;
            EXPECT_EQ(nomi(lettura::tuttaLaPila(m)), std::vector<std::string>{ordine[i]}) << f;
            ++date;
        }
        EXPECT_EQ(nomi(p.mazzo), std::vector<std::string>(ordine.begin() + date, ordine.end()))
            << f;
        EXPECT_EQ(p.giri, 4);
        passo();
    }
    EXPECT_TRUE(vistaInArrivo) << "cards were seen on their way";
    EXPECT_EQ(mazzo().n, 36);
}

}  // namespace
}  // namespace mz::test
