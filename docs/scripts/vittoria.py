#!/usr/bin/env python3
"""Writes a script that wins a game through the pointer, for the won-game screenshots.

Plays the way a patient player would, against mazzetti-headless: drag a top card left onto an
equal one, else deal, else gather, waiting for the table to come to rest between moves. Tries
deal numbers from --deal up until one is won, then prints the whole script (PREFIX with the
number in place of the word PARTITA, the moves, SUFFIX) on standard output, with the number and
the seed in its first line. The game starts where PREFIX leaves it, so PREFIX must end on the
table, having asked for the deal ("deal PARTITA") before that table was dealt; the run's seed
(--seed) deals any games PREFIX plays before it.

    docs/scripts/vittoria.py --headless build/mazzetti-headless \\
        --prefix docs/scripts/vittoria-inizio.txt --suffix docs/scripts/vittoria-fine.txt \\
        > docs/scripts/vittoria.txt
"""
import argparse
import json
import subprocess
import sys

DT = "0.0333333"  # 30 frames a second: half the frames of a 60 Hz replay, same game


class Partita:
    def __init__(self, headless, seed):
        self.p = subprocess.Popen(
            [headless, "--store", ":memory:", "--seed", str(seed), "--clock", "10:30"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.righe = []
        self.attesa = 0

    def manda(self, riga, registra=True):
        if registra:
            self.scarica_attesa()
            self.righe.append(riga)
        self.p.stdin.write(riga + "\n")
        self.p.stdin.flush()

    def aspetta(self, n):
        # Waits in a row are one line in the script.
        self.attesa += n
        self.manda(f"frames {n} {DT}", registra=False)

    def scarica_attesa(self):
        if self.attesa:
            self.righe.append(f"frames {self.attesa} {DT}")
            self.attesa = 0

    def stato(self):
        self.manda("dump", registra=False)
        riga = self.p.stdout.readline()
        if not riga:
            raise RuntimeError("mazzetti-headless ended")
        return json.loads(riga)

    def chiudi(self):
        self.p.stdin.close()
        self.p.wait()


def tavolo(d):
    per_nome = {}
    pile = [[], [], [], []]
    retro = False
    for o in d["objects"]:
        per_nome.setdefault(o["name"], o)
        if o["name"] == "Retro(Clone)":
            retro = True
        if o["parent"] and o["parent"].startswith("Mazzetto") and "Carta" in o["behaviours"]:
            pile[int(o["parent"][-1]) - 1].append(o)
    return per_nome, pile, retro


def fermo(per_nome, pile, retro):
    g = per_nome["GestoreGioco"]["behaviours"]["GestoreGioco"]
    m = per_nome["Mazzo"]["behaviours"]["Mazzo"]
    if not g["comandi"] or g["animazione"] or not m["finedistribuzione"] or retro:
        return False
    for pila in pile:
        for c in pila:
            k = c["behaviours"]["Carta"]
            if k["inizio"]:
                return False
            if k["riposiziona"] and any(abs(a - b) > 1e-3 for a, b in zip(c["position"], k["posizione"])):
                return False
    return True


def punto(v):
    return f"{v[0]:.4f} {v[1]:.4f}"


def gioca(partita, limite_mosse=2000):
    for _ in range(limite_mosse * 20):
        d = partita.stato()
        if d["scene"] != "Gioco":
            raise RuntimeError("the prefix did not end on the table: " + d["scene"])
        per_nome, pile, retro = tavolo(d)
        if per_nome["Vittoria"]["active"]:
            return True
        if per_nome["Perso"]["active"]:
            return False
        if not fermo(per_nome, pile, retro):
            partita.aspetta(3)
            continue
        mossa = False
        for i in range(1, 4):
            for j in range(i):
                if pile[i] and pile[j] and \
                        pile[i][-1]["behaviours"]["Carta"]["valore"] == pile[j][-1]["behaviours"]["Carta"]["valore"]:
                    da = pile[i][-1]["position"]
                    su = per_nome[f"Mazzetto{j + 1}"]["position"]
                    partita.manda(f"press {punto(da)}")
                    for k in range(1, 7):
                        t = k / 6
                        partita.manda(f"drag {punto([a + (b - a) * t for a, b in zip(da, su)])}")
                    partita.manda(f"release {punto(su)}")
                    mossa = True
                    break
            if mossa:
                break
        if not mossa:
            mazzo = per_nome["Mazzo"]
            riavvolgi = per_nome["Riavvolgi"]
            if mazzo["behaviours"]["Mazzo"]["n"] > 0 and mazzo.get("collider", {}).get("enabled"):
                partita.manda("tap Mazzo")
            elif riavvolgi.get("collider", {}).get("enabled"):
                partita.manda("tap Riavvolgi")
            else:
                partita.aspetta(3)
                continue
        partita.aspetta(3)
    return False


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("--headless", required=True)
    a.add_argument("--prefix", required=True)
    a.add_argument("--suffix", required=True)
    a.add_argument("--seed", type=int, default=1)
    a.add_argument("--deal", type=int, default=314159265)
    a.add_argument("--tries", type=int, default=50)
    o = a.parse_args()
    modello = [r.rstrip("\n") for r in open(o.prefix, encoding="utf-8")]
    suffisso = [r.rstrip("\n") for r in open(o.suffix, encoding="utf-8")]
    if not any(r.split() == ["deal", "PARTITA"] for r in modello):
        raise SystemExit("the prefix asks for no deal: it needs a line \"deal PARTITA\"")
    seed = o.seed
    for numero in range(o.deal, o.deal + o.tries):
        prefisso = [f"deal {numero}" if r.split() == ["deal", "PARTITA"] else r for r in modello]
        partita = Partita(o.headless, seed)
        for r in prefisso:
            partita.manda(r)
        vinta = gioca(partita)
        partita.scarica_attesa()
        partita.chiudi()
        print(f"deal {numero}: {'won' if vinta else 'lost'}", file=sys.stderr)
        if vinta:
            print(f"# Generated by docs/scripts/vittoria.py (the easy game is deal {numero}); "
                  f"replay with --seed {seed} --clock 10:30.")
            print("\n".join(prefisso + partita.righe[len(prefisso):] + suffisso))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
