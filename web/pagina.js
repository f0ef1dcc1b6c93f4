// The page's side of the game, run before the game's own code (emscripten's --pre-js): sound
// that starts at the first tap and sleeps in a hidden tab, the page that says the game is closed,
// its texts in the game's language, and the figures of its frames. The store's side is
// web/archivio.js.
Module.canvas = document.getElementById("canvas");

Module.mzPagina = {
  // The page's texts are the game's catalogues' (MZ_TESTI, in index.html): the game says its
  // language at its start and at every change, and the page's texts follow it.
  testo: function (chiave) {
    return MZ_TESTI.testo(chiave);
  },
  usaLingua: function (lingua) {
    MZ_TESTI.usa(lingua);
  },

  // Whether every write so far is in IndexedDB.
  salvato: function () {
    return Module.mzArchivio.salvato();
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
    if (window.MZ_AVVIO) MZ_AVVIO.fine();
    // Only now, with the game's files in the browser's cache: a service worker that began at
    // once would fetch them a second time, beside the page, on a first visit.
    if ("serviceWorker" in navigator) Module.mzVersioni.registra();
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
        .share({ title: "Mazzetti", text: this.testo("pagina.invito") + " " + numero, url: link })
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
      pagina.avvisa(fatto ? pagina.testo("pagina.copiato") : link, fatto ? 2500 : 8000);
    }
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(function () {
        pagina.avvisa(pagina.testo("pagina.copiato"), 2500);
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
  // "Esci": a page cannot close its tab. Left by Back, the page goes back too, as an app would.
  chiusa: function () {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio) audio.suspend();
    Module.canvas.hidden = true;
    document.getElementById("chiuso").hidden = false;
    document.documentElement.dataset.chiuso = "1";
    Module.mzIndietro.chiusa();
  },

  // Whether the game stands still: the phone is on its side, under the page's prompt to turn it.
  inPausa: false,
};

// The canvas: frames drawn without WebGL are put on it here; a canvas whose WebGL context is
// lost is replaced by a fresh one (the game makes its window anew on it).
Module.mzTela = {
  persa: false,
  rifatte: 0,
  contesto: null,
  guarda: function (tela) {
    tela.addEventListener("webglcontextlost", function (e) {
      e.preventDefault();
      Module.mzTela.persa = true;
    });
  },
  nuova: function () {
    var vecchia = Module.canvas;
    var tela = vecchia.cloneNode(false);
    vecchia.replaceWith(tela);
    Module.canvas = tela;
    this.persa = false;
    this.rifatte++;
    this.guarda(tela);
  },
  mostra: function (pixel, w, h, riquadri, n) {
    var tela = Module.canvas;
    if (tela.width !== w || tela.height !== h) {
      tela.width = w;
      tela.height = h;
      n = 0;
    }
    if (!this.contesto || this.contesto.canvas !== tela) this.contesto = tela.getContext("2d");
    if (!this.contesto) return;
    document.documentElement.dataset.disegno = "2d";
    var immagine = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixel, w * h * 4), w, h);
    if (n === 0) this.contesto.putImageData(immagine, 0, 0);
    for (var i = 0; i < n; ++i) {
      var r = (riquadri >> 2) + 4 * i;
      this.contesto.putImageData(immagine, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
  },
};
Module.mzTela.guarda(Module.canvas);
// The pixel ratio changes with the browser's zoom without a resize of the window, which is when
// the game looks at the canvas's size again: it is told.
(function () {
  function guarda() {
    var q = window.matchMedia("(resolution: " + window.devicePixelRatio + "dppx)");
    var cambiato = function () {
      q.removeEventListener("change", cambiato);
      window.dispatchEvent(new Event("resize"));
      guarda();
    };
    q.addEventListener("change", cambiato);
  }
  if (window.matchMedia) guarda();
})();

// The game's code, compiled as it downloads (the page began it, web/index.html); where that
// could not be done, fetched and compiled whole.
if (window.MZ_AVVIO && MZ_AVVIO.compilato) {
  Module.instantiateWasm = function (imports, riuscito) {
    MZ_AVVIO.compilato
      .then(function (modulo) {
        return WebAssembly.instantiate(modulo, imports).then(function (istanza) {
          riuscito(istanza, modulo);
        });
      })
      .catch(function (e) {
        console.warn("mazzetti: compiling while downloading failed (" + e + "); compiling whole");
        document.documentElement.dataset.compilazione = "intera";
        return fetch("mazzetti.wasm", { credentials: "same-origin" })
          .then(function (r) {
            return r.arrayBuffer();
          })
          .then(function (byte) {
            return WebAssembly.instantiate(byte, imports);
          })
          .then(function (r) {
            riuscito(r.instance, r.module);
          });
      });
    return {};
  };
}
// The fonts' download, as emscripten tells of it.
Module.setStatus = function (stato) {
  var m = /\((\d+)\/(\d+)\)/.exec(stato);
  if (m && window.MZ_AVVIO && Number(m[2]) > 0) MZ_AVVIO.dati(Number(m[1]) / Number(m[2]));
};

// Back (Android's gesture, the browser's button) does the game's Back: the page keeps an entry
// of its own in the history above the one it was opened at, and each Back that takes it away is
// handed to the game and the entry put back. Browsers skip entries made before the player has
// touched the page, so it is made at the first touch. Only where the game quits (Back on the
// menu), or once it is closed, does Back leave the page.
Module.mzIndietro = {
  voce: false,
  ultimo: -Infinity,
  arma: function () {
    if (this.voce || Module.canvas.hidden) return;
    history.pushState({ mazzetti: "gioco" }, "");
    this.voce = true;
  },
  indietro: function () {
    this.voce = false;
    if (Module.canvas.hidden) {
      history.back();
      return;
    }
    this.ultimo = performance.now();
    if (typeof _mz_web_indietro === "function") _mz_web_indietro();
    this.arma();
  },
  chiusa: function () {
    // Closed by a Back of the last moments (the menu's way out waits a second): the page
    // leaves, past its own entry, where there is a page to go back to.
    if (performance.now() - this.ultimo < 3000 && this.voce && history.length > 2) history.go(-2);
  },
};
(function () {
  ["pointerup", "touchend", "keydown"].forEach(function (tipo) {
    document.addEventListener(
      tipo,
      function (e) {
        if (e.isTrusted) Module.mzIndietro.arma();
      },
      true
    );
  });
  window.addEventListener("popstate", function () {
    Module.mzIndietro.indietro();
  });
})();

// A phone turned on its side shows the page's prompt to turn it back (its style sheet decides
// when); meanwhile the game stands still and is silent.
(function () {
  var girato = window.matchMedia("(orientation: landscape) and (max-height: 500px) and (pointer: coarse)");
  function aggiorna() {
    var prima = Module.mzPagina.inPausa;
    Module.mzPagina.inPausa = girato.matches;
    document.documentElement.dataset.inPausa = girato.matches ? "1" : "0";
    var a = Module.SDL2 && Module.SDL2.audioContext;
    if (!a || prima === girato.matches || Module.canvas.hidden) return;
    if (girato.matches) a.suspend();
    else if (!document.hidden) a.resume();
  }
  if (girato.addEventListener) girato.addEventListener("change", aggiorna);
  else girato.addListener(aggiorna);
  aggiorna();
})();

// The service worker, and a new version of the page that it has made ready: the menu says so
// and the version is taken at the player's tap (a reload), never during a game.
Module.mzVersioni = {
  pronta: null,
  registra: function () {
    var versioni = this;
    navigator.serviceWorker.register("sw.js").then(function (reg) {
      function guarda(sw) {
        if (!sw) return;
        function pronto() {
          // The first version of all starts at once; a later one waits for the tap.
          if (sw.state !== "installed" || !navigator.serviceWorker.controller || versioni.pronta) return;
          versioni.pronta = sw;
          versioni.offri();
        }
        sw.addEventListener("statechange", pronto);
        pronto();
      }
      guarda(reg.waiting);
      reg.addEventListener("updatefound", function () {
        guarda(reg.installing);
      });
    });
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (versioni.presa) location.reload();
    });
    var bottone = document.getElementById("aggiorna");
    bottone.addEventListener("click", function () {
      if (!versioni.pronta) return;
      versioni.presa = true;
      bottone.disabled = true;
      versioni.pronta.postMessage({ mazzetti: "attiva" });
    });
  },
  // From a version made ready on: the offer, shown on the menu alone, with the game on screen.
  offri: function () {
    var bottone = document.getElementById("aggiorna");
    document.documentElement.dataset.nuovaVersione = "1";
    setInterval(function () {
      var mostra = !Module.canvas.hidden && !Module.mzPagina.inPausa && Module.mzPagina.scena() === "Menu";
      if (bottone.hidden === mostra) bottone.hidden = !mostra;
    }, 250);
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
        if (a && a.state === "suspended" && !document.hidden && !Module.canvas.hidden &&
            !Module.mzPagina.inPausa)
          a.resume();
      },
      true
    );
  });
  // A hidden tab plays nothing (the browser runs no frames for it either); back, it plays on.
  document.addEventListener("visibilitychange", function () {
    var a = audio();
    if (!a || Module.canvas.hidden) return;
    if (document.hidden) a.suspend();
    else if (!Module.mzPagina.inPausa) a.resume();
  });
  // No long-press menu over the game.
  document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });
})();
