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
      // The game tells of it on screen: a page at rest looks again.
      if (errore && Module._mz_web_sveglia) Module._mz_web_sveglia();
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
    var n = lengthBytesUTF8(nome) + 1;
    var testo = _malloc(n);
    var xy = _malloc(8);
    stringToUTF8(nome, testo, n);
    var c = Module.canvas;
    var r = c.getBoundingClientRect();
    var trovato = _mz_web_dove(testo, xy);
    var punto = trovato
      ? {
          x: r.left + (HEAPF32[xy >> 2] * r.width) / c.width,
          y: r.top + (HEAPF32[(xy >> 2) + 1] * r.height) / c.height,
        }
      : null;
    _free(testo);
    _free(xy);
    return punto;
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
};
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
