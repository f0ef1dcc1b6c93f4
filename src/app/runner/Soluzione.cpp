/*
 * Solves one deck from its opening position and prints the verdict. Unknown and lost deals end
 * after their single line; a winnable one goes on to replay the solver's actions from that same
 * opening, so that each is described on the table it meets.
 */
#include "app/runner/Soluzione.h"

#include <ostream>

#include "table/Regole.h"
#include "table/Risolutore.h"

namespace mz {

int runSolve(const SolveOptions& o, std::ostream& out) {
    const Posizione inizio = regole::apertura(o.deck, o.giri);
    Risolutore risolutore;
    Risolutore::Limiti limiti;
    limiti.secondi = o.limit;
    const Risolutore::Risposta r = risolutore.risolvi(inizio, limiti);
    const std::string passi = std::to_string(r.passi) + (r.passi == 1 ? " step" : " steps");
    switch (r.verdetto) {
        case Risolutore::Verdetto::Ignoto:
            out << "unknown: not decided within " << o.limit << " s (" << passi << ")\n";
            return 0;
        case Risolutore::Verdetto::Persa:
            out << "lost (" << passi << ")\n";
            return 0;
        case Risolutore::Verdetto::Vinta:
            break;
    }
    int redeals = 0;
    for (const regole::Azione& a : r.linea)
        redeals += a.tipo == regole::Azione::Tipo::Ridistribuisci;
    out << "winnable: " << r.linea.size() << (r.linea.size() == 1 ? " action, " : " actions, ")
        << redeals << (redeals == 1 ? " redeal" : " redeals") << " of " << o.giri << " (" << passi
        << ")\n";
    Posizione p = inizio;
    for (const regole::Azione& a : r.linea) {
        // Described before it is applied: descrivi() is given the table the action is played on,
        // not the one it leaves.
        out << regole::descrivi(p, a) << '\n';
        p = regole::applica(p, a);
    }
    return 0;
}

}  // namespace mz
