// The browser's side of the page's store (src/platform/web/WebStore.h), run before the game's own
// code (emscripten's --pre-js): the game's settings and statistics in the browser's database,
// IndexedDB "mazzetti", one record per key in "chiavi", {valore, versione}: the value, and how
// many commits of that key there have been, so that a tab hearing of two commits in the wrong
// order keeps the later. Every tab of the page, and the installed app, share it.
//
// Before main() the page reads every record, and the older page's store when it has changed
// since it was last brought over (an SQLite file that emscripten's IDBFS kept in the database
// "/data"), which the game reads from the page's file system. After that the game asks for one
// transaction at a time and is told how each ended; it never waits for one. The transactions run
// in a worker of the page's own: a raise made in a long frame (a table's first) reaches the disk
// a few milliseconds later, not once the frame is over.
Module.mzArchivio = (function () {
  // What the page and its worker share: the database, its records, and a batch's transaction.
  // The worker is made from this function's own text, so it reaches nothing outside itself.
  function comune() {
    var k = { nome: "mazzetti", chiavi: "chiavi", stato: "stato", canale: "mazzetti-chiavi" };
    var kMassimo = 2147483647;

    // A value the game never writes reads as its default, as on the desktop.
    function valoreDi(record) {
      var v = record && record.valore;
      return Number.isInteger(v) && v >= -kMassimo - 1 && v <= kMassimo ? v : 0;
    }
    function versioneDi(record) {
      var n = record && record.versione;
      return Number.isInteger(n) && n > 0 ? n : 0;
    }
    function usabile(record) {
      return valoreDi(record) === (record && record.valore);
    }
    function testo(e) {
      return String((e && (e.name ? e.name + ": " + e.message : e)) || "unknown error");
    }
    // "stato" holds "vecchio": {quando, valori}, the older store's file as last brought over,
    // its time stamp and its values. perso() once the connection is gone: closed by the browser,
    // or let go because a newer page needs the database changed (the next use finds out whether
    // it can be opened again).
    function apri(fatto, perso) {
      var richiesta;
      try {
        richiesta = indexedDB.open(k.nome, 1);
      } catch (e) {
        return fatto(e);
      }
      richiesta.onupgradeneeded = function () {
        var nuovo = richiesta.result;
        if (!nuovo.objectStoreNames.contains(k.chiavi)) nuovo.createObjectStore(k.chiavi);
        if (!nuovo.objectStoreNames.contains(k.stato)) nuovo.createObjectStore(k.stato);
      };
      richiesta.onsuccess = function () {
        var db = richiesta.result;
        db.onversionchange = function () {
          db.close();
          perso();
        };
        db.onclose = perso;
        fatto(null, db);
      };
      richiesta.onerror = function (e) {
        e.preventDefault();
        fatto(richiesta.error);
      };
      // A tab of a page that laid the database out otherwise holds it open: it waits for that
      // tab to close.
      richiesta.onblocked = function () {
        console.error("mazzetti: the settings wait for another tab of the game to close");
      };
    }
    // [[chiave, ...], ...] as {chiave: [chiave, ...]}.
    function perChiave(lista) {
      var m = {};
      lista.forEach(function (c) {
        m[c[0]] = c;
      });
      return m;
    }
    // A change [chiave, value written or null, raises] followed by another, as the game's cache
    // puts them together.
    function poi(primo, dopo) {
      if (!primo) return dopo;
      if (!dopo) return primo;
      return dopo[1] !== null ? dopo : [primo[0], primo[1], primo[2] + dopo[2]];
    }
    // The record a change makes of the one it finds.
    function nuovo(record, cambio) {
      var da = cambio[1] !== null ? cambio[1] : valoreDi(record);
      return { valore: Math.min(da + cambio[2], kMassimo), versione: versioneDi(record) + 1 };
    }

    // One batch of the game's changes in one readwrite transaction: each record is read and
    // written in it, so that of two tabs raising one counter the second raises what the first
    // committed. What is brought over from the older store ({portati, vecchio: {prima, quando},
    // portare}) goes first, and only if no tab has brought it since this one looked (prima).
    // fatto(errore, {chiave: [valore, versione]} of the records it changed or read, ms).
    function transazione(db, lotto, fatto) {
      var t;
      try {
        // Committed only once on the disk: a browser killed right after keeps the raise.
        t = db.transaction([k.chiavi, k.stato], "readwrite", { durability: "strict" });
      } catch (e) {
        return setTimeout(function () {
          fatto(e);
        }, 0);
      }
      var partenza = performance.now();
      var chiavi = t.objectStore(k.chiavi);
      var stato = t.objectStore(k.stato);
      var cambi = perChiave(lotto.cambi);
      var portati = lotto.vecchio && lotto.portati.length ? perChiave(lotto.portati) : null;
      // Every record it changes, read at once; the writes go in the one answer to them all, so
      // that the commit waits for this thread only once.
      var lette = Object.keys(Object.assign({}, portati, cambi));
      var richieste = lette.map(function (chiave) {
        return chiavi.get(chiave);
      });
      var ultima = portati ? stato.get("vecchio") : richieste[richieste.length - 1];
      var scritti = {};
      function scrivi() {
        var tutti = cambi;
        if (portati) {
          var ora = ultima.result;
          var quando = ora && typeof ora.quando === "number" ? ora.quando : null;
          if (quando === lotto.vecchio.prima) {
            tutti = portati;
            Object.keys(cambi).forEach(function (c) {
              tutti[c] = poi(tutti[c], cambi[c]);
            });
            stato.put({ quando: lotto.vecchio.quando, valori: lotto.portare || {} }, "vecchio");
          }
        }
        lette.forEach(function (chiave, i) {
          var record = richieste[i].result;
          if (tutti[chiave]) {
            record = nuovo(record, tutti[chiave]);
            chiavi.put(record, chiave);
          } else if (!usabile(record)) {
            return;
          }
          scritti[chiave] = [record.valore, versioneDi(record)];
        });
        if (t.commit) t.commit();
      }
      if (ultima) ultima.onsuccess = scrivi;
      else scrivi();
      t.oncomplete = function () {
        fatto(null, scritti, performance.now() - partenza);
      };
      t.onabort = function () {
        fatto(t.error || new Error("the transaction was aborted"));
      };
    }

    return {
      k: k,
      valoreDi: valoreDi,
      versioneDi: versioneDi,
      usabile: usabile,
      testo: testo,
      apri: apri,
      transazione: transazione,
    };
  }

  // The worker: a connection of its own, opened as soon as it starts, one transaction per
  // message and its end told back to the page and to the other tabs.
  function lavoratore(c) {
    var db = null;
    var attesa = null; // batches that came while the connection was being opened
    var canale = typeof BroadcastChannel === "function" ? new BroadcastChannel(c.k.canale) : null;
    function esegui(lotto) {
      function fatto(errore, scritti, ms) {
        if (!errore && canale && Object.keys(scritti).length) canale.postMessage({ chiavi: scritti });
        postMessage({ errore: errore ? c.testo(errore) : null, scritti: scritti || {}, ms: ms });
      }
      if (db) return c.transazione(db, lotto, fatto);
      if (attesa) return attesa.push(lotto);
      apri([lotto]);
    }
    function apri(primi) {
      attesa = primi;
      c.apri(
        function (errore, aperto) {
          var lotti = attesa;
          attesa = null;
          if (!errore) db = aperto;
          lotti.forEach(function (lotto) {
            if (db) return esegui(lotto);
            postMessage({ errore: c.testo(errore || "the database closed"), scritti: {} });
          });
        },
        function () {
          db = null;
        }
      );
    }
    onmessage = function (e) {
      esegui(e.data);
    };
    apri([]);
  }

  var c = comune();
  var kVecchioDb = "/data";
  var kVecchiFile = "FILE_DATA";
  var kVecchio = "/data/mazzetti.db";
  var kCartella = "/vecchio";
  // How long the start may wait for the database before the game plays without saving.
  var kAttesaMs = 15000;
  // How soon a failed transaction is tried again when the game writes nothing meanwhile.
  var kRiprovaMs = 3000;

  var db = null; // the page's own connection: the start's read, fresh reads
  var negozio = 0; // the game's store, once made: its functions take it first
  var inizio = { letto: false, chiavi: {}, prima: {} };
  var vecchio = null; // {prima, quando}: the older store's file to bring over, and the look before
  var portare = null; // its values, as the game read them
  var canale = typeof BroadcastChannel === "function" ? new BroadcastChannel(c.k.canale) : null;
  var lavoro = null; // the worker, once made; null where none can be
  var inViaggio = null; // the batch the worker has
  var riprova = null;
  var primoErrore = true;

  // {chiave: [valore, versione]} of the records the game can use.
  function elenco(chiavi, valori) {
    var tutte = {};
    for (var i = 0; i < chiavi.length; i++)
      if (typeof chiavi[i] === "string" && c.usabile(valori[i]))
        tutte[chiavi[i]] = [valori[i].valore, c.versioneDi(valori[i])];
    return tutte;
  }
  function conTesto(testo, f) {
    var n = lengthBytesUTF8(testo) + 1;
    var p = _malloc(n);
    stringToUTF8(testo, p, n);
    f(p);
    _free(p);
  }
  // Tells the game's store every record of {chiave: [valore, versione]}.
  function consegna(tutte) {
    Object.keys(tutte).forEach(function (chiave) {
      conTesto(chiave, function (p) {
        _mz_archivio_valore(negozio, p, tutte[chiave][0], tutte[chiave][1]);
      });
    });
  }

  function apri(fatto) {
    c.apri(
      function (errore, aperto) {
        if (!errore) db = aperto;
        fatto(errore);
      },
      function () {
        db = null;
      }
    );
  }

  // Every record, and what was last brought over from the older store.
  function leggi(fatto) {
    var t;
    try {
      t = db.transaction([c.k.chiavi, c.k.stato], "readonly");
    } catch (e) {
      return fatto(e);
    }
    var chiavi = t.objectStore(c.k.chiavi);
    var r = { chiavi: chiavi.getAllKeys(), valori: chiavi.getAll(), stato: t.objectStore(c.k.stato).get("vecchio") };
    t.oncomplete = function () {
      fatto(null, elenco(r.chiavi.result, r.valori.result), r.stato.result);
    };
    t.onabort = function () {
      fatto(t.error || new Error("the read was aborted"));
    };
  }
  function rileggi() {
    if (db)
      leggi(function (errore, chiavi) {
        if (!errore) consegna(chiavi);
      });
  }

  // The older page's file, when it is there: opened without making the database where it is not.
  function leggiVecchio(fatto) {
    var richiesta;
    try {
      richiesta = indexedDB.open(kVecchioDb);
    } catch (e) {
      return fatto(e);
    }
    var nessuno = false;
    richiesta.onupgradeneeded = function (e) {
      if (e.oldVersion === 0) {
        nessuno = true;
        richiesta.transaction.abort();
      }
    };
    richiesta.onerror = function (e) {
      e.preventDefault();
      fatto(nessuno ? null : richiesta.error, null);
    };
    richiesta.onsuccess = function () {
      var vdb = richiesta.result;
      if (!vdb.objectStoreNames.contains(kVecchiFile)) {
        vdb.close();
        return fatto(null, null);
      }
      var t = vdb.transaction([kVecchiFile], "readonly");
      var store = t.objectStore(kVecchiFile);
      var file = store.get(kVecchio);
      var diario = store.get(kVecchio + "-journal");
      t.oncomplete = function () {
        vdb.close();
        fatto(null, file.result ? { file: file.result, diario: diario.result } : null);
      };
      t.onabort = function () {
        vdb.close();
        fatto(t.error || new Error("the older store's read was aborted"), null);
      };
    };
  }

  // The older file, for the game to read, when it changed since it was last brought over.
  function preparaVecchio(trovato, stato) {
    if (!trovato || !trovato.file.contents) return;
    var quando = new Date(trovato.file.timestamp).getTime();
    var prima = stato && typeof stato.quando === "number" ? stato : null;
    if (prima && prima.quando === quando) return;
    FS.mkdirTree(kCartella);
    FS.writeFile(kCartella + "/mazzetti.db", trovato.file.contents);
    // A journal beside it holds a commit cut short: SQLite rolls it back when it opens the file.
    if (trovato.diario && trovato.diario.contents)
      FS.writeFile(kCartella + "/mazzetti.db-journal", trovato.diario.contents);
    vecchio = { prima: prima ? prima.quando : null, quando: quando };
    inizio.prima = (prima && prima.valori) || {};
  }

  // Before main(): the records, and the older store; the game waits for them, for a while.
  function avvia() {
    addRunDependency("mz-archivio");
    // Made now, so that it has its connection by the time the game first writes.
    lavoro = faiLavoratore();
    var finito = false;
    function fine(errore) {
      if (finito) return;
      finito = true;
      if (errore) {
        inizio = { letto: false, chiavi: {}, prima: {} };
        vecchio = null;
        console.error("mazzetti: the saved settings could not be read: " + c.testo(errore));
      }
      removeRunDependency("mz-archivio");
    }
    var attesa = setTimeout(function () {
      fine(new Error("the browser's database did not answer in " + kAttesaMs / 1000 + " s"));
    }, kAttesaMs);
    apri(function (errore) {
      if (errore) return fine(errore);
      leggi(function (errore, chiavi, stato) {
        if (errore) return fine(errore);
        leggiVecchio(function (errore, trovato) {
          // Unread, the older store may hold what a player has never had brought over: with
          // nothing brought yet, nothing is saved either.
          if (errore && !stato) return fine(errore);
          if (errore) console.error("mazzetti: the older settings could not be read: " + c.testo(errore));
          inizio = { letto: true, chiavi: chiavi, prima: {} };
          try {
            if (!errore) preparaVecchio(trovato, stato);
          } catch (e) {
            if (!stato) return fine(e);
          }
          clearTimeout(attesa);
          fine(null);
        });
      });
    });
  }

  // The worker, from the shared part's text and its own; none where the browser will not.
  function faiLavoratore() {
    try {
      var codice = "(" + lavoratore + ")((" + comune + ")());";
      var w = new Worker(URL.createObjectURL(new Blob([codice], { type: "text/javascript" })));
      w.onmessage = function (e) {
        inViaggio = null;
        finito(e.data.errore, e.data.scritti, e.data.ms);
      };
      // A worker that cannot run: its batch, and every later one, on the page's own thread.
      w.onerror = function (e) {
        e.preventDefault();
        console.error("mazzetti: the settings' worker stopped: " + (e.message || "unknown error"));
        lavoro = null;
        var lotto = inViaggio;
        inViaggio = null;
        if (lotto) qui(lotto);
      };
      return w;
    } catch (e) {
      return null;
    }
  }
  // A batch on the page's own thread.
  function qui(lotto) {
    function fatto(errore, scritti, ms) {
      if (!errore && canale && Object.keys(scritti).length) canale.postMessage({ chiavi: scritti });
      finito(errore && c.testo(errore), scritti, ms);
    }
    if (db) return c.transazione(db, lotto, fatto);
    // Closed under the page (a newer version, the browser): opened again for this one.
    apri(function (errore) {
      if (errore) return fatto(errore);
      c.transazione(db, lotto, fatto);
    });
  }
  function finito(errore, scritti, ms) {
    if (errore) {
      archivio.fallite++;
      if (primoErrore) console.error("mazzetti: the settings could not be saved: " + errore);
      primoErrore = false;
      clearTimeout(riprova);
      riprova = setTimeout(function () {
        _mz_archivio_riprova(negozio);
      }, kRiprovaMs);
      _mz_archivio_esito(negozio, 0);
      return;
    }
    archivio.ultimaMs = ms;
    if (!primoErrore) console.log("mazzetti: the settings are saved again");
    primoErrore = true;
    consegna(scritti);
    _mz_archivio_esito(negozio, 1);
  }

  var archivio = {
    // Transactions asked for and failed, and how long the last one took to commit (ms).
    transazioni: 0,
    fallite: 0,
    ultimaMs: null,

    // The game's store is made: it is told what the start found (0: nothing could be read, 1:
    // the records, 2: and the older store's file to bring over, with what was last brought).
    inizio: function (store) {
      negozio = store;
      if (!inizio.letto) return 0;
      consegna(inizio.chiavi);
      Object.keys(inizio.prima).forEach(function (chiave) {
        var v = inizio.prima[chiave];
        if (Number.isInteger(v))
          conTesto(chiave, function (p) {
            _mz_archivio_prima(negozio, p, v);
          });
      });
      return vecchio ? 2 : 1;
    },
    daPortare: function (valori) {
      portare = JSON.parse(valori);
    },
    // From now on the store hears what other tabs commit, and reads every record again when the
    // page shows again; and anything committed between the start's read and now.
    ascolta: function () {
      if (canale)
        canale.onmessage = function (e) {
          if (e.data && e.data.chiavi) consegna(e.data.chiavi);
        };
      document.addEventListener("visibilitychange", function () {
        // Whatever waits goes before the page may be put away.
        if (document.hidden) _mz_archivio_riprova(negozio);
        else rileggi();
      });
      rileggi();
    },
    // One batch of the game's changes, [[chiave, value written or null, raises], ...], with what
    // it brings over from the older store.
    registra: function (testoLotto) {
      var lotto = JSON.parse(testoLotto);
      lotto.vecchio = vecchio;
      lotto.portare = portare;
      archivio.transazioni++;
      if (!lavoro) return qui(lotto);
      inViaggio = lotto;
      lavoro.postMessage(lotto);
    },

    // For the tests: whether every change the game made is committed, and what the game reads
    // for a key now.
    salvato: function () {
      return negozio !== 0 && _mz_archivio_salvato(negozio) !== 0;
    },
    valore: function (chiave) {
      var v = 0;
      conTesto(chiave, function (p) {
        v = _mz_archivio_leggi(negozio, p);
      });
      return v;
    },
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(avvia);
  return archivio;
})();
