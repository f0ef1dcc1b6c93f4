// The page's side of the game, run before the game's own code (emscripten's --pre-js): the
// store's folder kept in IndexedDB, sound that starts at the first tap and sleeps in a hidden
// tab, the page that says the game is closed, and the figures of its frames.
Module.canvas = document.getElementById("canvas");

Module.mzPagina = {
  // The store's folder is copied to IndexedDB after each write, one copy at a time: a write
  // during a copy is taken by the next one, started when that one ends.
  salvataggioFallito: false,
  copiaInCorso: false,
  altraCopia: false,
  copie: 0,
  salva: function () {
    if (this.copiaInCorso) {
      this.altraCopia = true;
      return;
    }
    this.copiaInCorso = true;
    var pagina = this;
    FS.syncfs(false, function (errore) {
      pagina.copiaInCorso = false;
      // Each copy holds the whole folder: a copy that works makes up for one that failed.
      pagina.salvataggioFallito = !!errore;
      if (errore) console.error("mazzetti: the settings could not be saved: " + errore);
      pagina.copie++;
      if (pagina.altraCopia) {
        pagina.altraCopia = false;
        pagina.salva();
      }
    });
  },
  // Whether every write so far is in IndexedDB.
  salvato: function () {
    return !this.copiaInCorso && !this.altraCopia;
  },

  // Frame figures: every frame's own time, counted from the first one on the canvas.
  primo: null,
  fotogrammi: 0,
  piuLungo: 0,
  oltre50: 0,
  trattenuti: 0,
  tempi: new URLSearchParams(location.search).has("tempi") ? [] : null,
  primoFotogramma: function () {
    this.primo = performance.now();
    document.documentElement.dataset.primoFotogramma = this.primo.toFixed(1);
    // Only now, with the game's files in the browser's cache: a service worker that began at
    // once would fetch them a second time, beside the page, on a first visit.
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js");
  },
  // With ?tempi, each frame also says what it did: its own work's share, the pictures and texts
  // it made for itself, the slices of work it did between frames, the pictures it painted ahead
  // in them, the bytes its pictures and texts hold, its scene and the script's line.
  fotogramma: function (inizio, proprio, fine, trattenuto, dipinte, testi, fette, anticipate, byte) {
    // From the frame after the first on the canvas.
    if (this.primo === null || inizio < this.primo) return;
    var durata = fine - inizio;
    this.fotogrammi++;
    this.piuLungo = Math.max(this.piuLungo, durata);
    if (durata > 50) this.oltre50++;
    if (trattenuto) this.trattenuti++;
    if (this.tempi)
      this.tempi.push({
        inizio: inizio,
        durata: durata,
        proprio: proprio - inizio,
        trattenuto: trattenuto,
        dipinte: dipinte,
        testi: testi,
        fette: fette,
        anticipate: anticipate,
        byte: byte,
        scena: this.scena(),
        riga: _mz_web_riga(),
      });
  },

  // For the browser's test: the scene on screen, and where a tap on the live object `nome`
  // lands, in CSS pixels of the page (null when there is none).
  scena: function () {
    return UTF8ToString(_mz_web_scena());
  },
  dove: function (nome) {
    var v = this.puntiDi(_mz_web_dove, nome, 1);
    return v && { x: v[0].x, y: v[0].y };
  },
  // And the box of what it shows, in CSS pixels of the page (null when there is none).
  riquadro: function (nome) {
    var v = this.puntiDi(_mz_web_riquadro, nome, 2);
    return v && { left: v[0].x, top: v[0].y, right: v[1].x, bottom: v[1].y };
  },
  // Asks the game's `funzione` for `quanti` points of the object `nome` on the canvas, and gives
  // them in CSS pixels of the page, or null when there is no such object.
  puntiDi: function (funzione, nome, quanti) {
    var n = lengthBytesUTF8(nome) + 1;
    var testo = _malloc(n);
    var xy = _malloc(8 * quanti);
    stringToUTF8(nome, testo, n);
    var c = Module.canvas;
    var r = c.getBoundingClientRect();
    var punti = null;
    if (funzione(testo, xy)) {
      punti = [];
      for (var i = 0; i < quanti; ++i)
        punti.push({
          x: r.left + (HEAPF32[(xy >> 2) + 2 * i] * r.width) / c.width,
          y: r.top + (HEAPF32[(xy >> 2) + 2 * i + 1] * r.height) / c.height,
        });
    }
    _free(testo);
    _free(xy);
    return punti;
  },

  // The share control. On the table it hands the link to the table's deal (the page's address
  // with ?partita=N) to the system's share sheet, or copies it where there is none, and says so.
  partita: 0,
  collegamento: function (numero) {
    return location.origin + location.pathname + "?partita=" + numero;
  },
  // Shows the control while a table is on screen, beside its number in the bottom left corner.
  aggiornaCondividi: function () {
    var bottone = document.getElementById("condividi");
    var numero = Module.canvas.hidden ? 0 : _mz_web_partita();
    var dove = numero ? this.dove("NumeroPartita") : null;
    this.partita = numero;
    if (!dove) {
      bottone.hidden = true;
      return;
    }
    var r = Module.canvas.getBoundingClientRect();
    var lato = 44;
    var margine = Math.max(4, r.width * 0.02);
    bottone.style.left = r.left + margine + "px";
    bottone.style.top = Math.min(dove.y - lato / 2, r.bottom - lato - margine / 2) + "px";
    bottone.hidden = false;
  },
  condividi: function () {
    var numero = this.partita;
    if (!numero) return;
    var link = this.collegamento(numero);
    var pagina = this;
    if (navigator.share) {
      navigator
        .share({ title: "Mazzetti", text: "Mazzetti, partita " + numero, url: link })
        .catch(function (e) {
          // The player closed the sheet: nothing to say. Any other refusal: copy instead.
          if (!e || e.name !== "AbortError") pagina.copia(link);
        });
      return;
    }
    this.copia(link);
  },
  copia: function (link) {
    var pagina = this;
    function aMano() {
      // The old way, for a page served without https, where the clipboard's interface is absent.
      var testo = document.createElement("textarea");
      testo.value = link;
      testo.setAttribute("readonly", "");
      testo.style.position = "fixed";
      testo.style.opacity = "0";
      document.body.appendChild(testo);
      testo.select();
      var fatto = false;
      try {
        fatto = document.execCommand("copy");
      } catch (e) {
        fatto = false;
      }
      document.body.removeChild(testo);
      // Nothing could copy it: the link itself is shown, to be copied by hand.
      pagina.avvisa(fatto ? "Link copiato" : link, fatto ? 2500 : 8000);
    }
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(function () {
        pagina.avvisa("Link copiato", 2500);
      }, aMano);
    else aMano();
  },
  avvisa: function (testo, ms) {
    var avviso = document.getElementById("avviso");
    var b = document.getElementById("condividi").getBoundingClientRect();
    avviso.textContent = testo;
    avviso.hidden = false;
    avviso.style.left = b.right + 8 + "px";
    avviso.style.top = b.top + b.height / 2 - avviso.offsetHeight / 2 + "px";
    clearTimeout(this.finitoAvviso);
    this.finitoAvviso = setTimeout(function () {
      avviso.hidden = true;
    }, ms);
  },

  copioneFinito: function (stato) {
    document.documentElement.dataset.copione = String(stato);
    console.log("mazzetti: script ended with status " + stato);
  },
  // "Esci": a page cannot close its tab.
  chiusa: function () {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio) audio.suspend();
    Module.canvas.hidden = true;
    document.getElementById("chiuso").hidden = false;
    document.documentElement.dataset.chiuso = "1";
  },
};

// When the game's code was ready and when main() began, for the page's start figures.
Module.onRuntimeInitialized = function () {
  Module.mzPagina.principale = performance.now();
  // A few times a second is enough to follow the scenes; it costs the frames nothing.
  setInterval(function () {
    Module.mzPagina.aggiornaCondividi();
  }, 250);
};
document.getElementById("condividi").addEventListener("click", function () {
  Module.mzPagina.condividi();
  // The keys go back to the game.
  this.blur();
});
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Module.mzPagina.avvio = performance.now();
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("mz-data");
  FS.syncfs(true, function (errore) {
    if (errore) {
      Module.mzPagina.salvataggioFallito = true;
      console.error("mazzetti: the saved settings could not be read: " + errore);
    }
    removeRunDependency("mz-data");
  });
  // A script for tests, from the page's own site only.
  var nome = new URLSearchParams(location.search).get("script");
  if (nome !== null) {
    var indirizzo = new URL(nome, location.href);
    if (indirizzo.origin !== location.origin) {
      console.error("mazzetti: a script must come from the page's own site");
      return;
    }
    addRunDependency("mz-copione");
    fetch(indirizzo)
      .then(function (r) {
        if (!r.ok) throw new Error("status " + r.status);
        return r.text();
      })
      .then(function (testo) {
        FS.writeFile("/script.txt", testo);
      })
      .catch(function (e) {
        console.error("mazzetti: cannot fetch the script " + nome + ": " + e);
      })
      .finally(function () {
        removeRunDependency("mz-copione");
      });
  }
});

// The browser keeps what the site stores unless asked to clear it.
if (navigator.storage && navigator.storage.persist) navigator.storage.persist();

(function () {
  function audio() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  // Browsers let sound start only from a gesture, and count only some events as one.
  ["pointerup", "touchend", "click", "keydown"].forEach(function (tipo) {
    document.addEventListener(
      tipo,
      function () {
        var a = audio();
        if (a && a.state === "suspended" && !document.hidden && !Module.canvas.hidden) a.resume();
      },
      true
    );
  });
  // A hidden tab plays nothing (the browser runs no frames for it either); back, it plays on.
  document.addEventListener("visibilitychange", function () {
    var a = audio();
    if (!a || Module.canvas.hidden) return;
    if (document.hidden) a.suspend();
    else a.resume();
  });
  // No long-press menu over the game.
  document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });
})();
