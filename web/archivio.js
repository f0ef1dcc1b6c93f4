// The browser's side of the page's store (src/platform/web/WebStore.h), run before the game's own
// code (emscripten's --pre-js): the game's settings and statistics in the browser's database,
// IndexedDB "mazzetti", one record per key in "chiavi", {valore, versione}: the value, and how
// many commits of that key there have been, so that a tab hearing of two commits in the wrong
// order keeps the later. Every tab of the page, and the installed app, share it.
//
// Before main() the page reads every record, and the older page's store when it has changed
// since it was last brought over (an SQLite file that emscripten's IDBFS kept in the database
// "/data"), which the game reads from the page's file system. After that the game asks for one
// transaction at a time and is told how each ended; it never waits for one.
Module.mzArchivio = (function () {
  var kNome = "mazzetti";
  var kChiavi = "chiavi";
  // "vecchio": {quando, valori}, the older store's file as last brought over: its time stamp and
  // its values.
  var kStato = "stato";
  var kCanale = "mazzetti-chiavi";
  var kVecchioDb = "/data";
  var kVecchiFile = "FILE_DATA";
  var kVecchio = "/data/mazzetti.db";
  var kCartella = "/vecchio";
  var kMassimo = 2147483647;
  // How long the start may wait for the database before the game plays without saving.
  var kAttesaMs = 15000;
  // How soon a failed transaction is tried again when the game writes nothing meanwhile.
  var kRiprovaMs = 3000;

  var db = null;
  var negozio = 0; // the game's store, once made: its functions take it first
  var inizio = { letto: false, chiavi: {}, prima: {} };
  var vecchio = null; // {prima, quando}: the older store's file to bring over, and the look before
  var portare = null; // its values, as the game read them
  var canale = typeof BroadcastChannel === "function" ? new BroadcastChannel(kCanale) : null;
  var riprova = null;
  var primoErrore = true;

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
  // {chiave: [valore, versione]} of the records the game can use.
  function elenco(chiavi, valori) {
    var tutte = {};
    for (var i = 0; i < chiavi.length; i++)
      if (typeof chiavi[i] === "string" && usabile(valori[i]))
        tutte[chiavi[i]] = [valori[i].valore, versioneDi(valori[i])];
    return tutte;
  }
  function testo(e) {
    return String((e && (e.name ? e.name + ": " + e.message : e)) || "unknown error");
  }
  // Tells the game's store every record of {chiave: [valore, versione]}.
  function consegna(tutte) {
    Object.keys(tutte).forEach(function (chiave) {
      conTesto(chiave, function (p) {
        _mz_archivio_valore(negozio, p, tutte[chiave][0], tutte[chiave][1]);
      });
    });
  }
  function conTesto(testo, f) {
    var n = lengthBytesUTF8(testo) + 1;
    var p = _malloc(n);
    stringToUTF8(testo, p, n);
    f(p);
    _free(p);
  }

  function apri(fatto) {
    var richiesta;
    try {
      richiesta = indexedDB.open(kNome, 1);
    } catch (e) {
      return fatto(e);
    }
    richiesta.onupgradeneeded = function () {
      var nuovo = richiesta.result;
      if (!nuovo.objectStoreNames.contains(kChiavi)) nuovo.createObjectStore(kChiavi);
      if (!nuovo.objectStoreNames.contains(kStato)) nuovo.createObjectStore(kStato);
    };
    richiesta.onsuccess = function () {
      db = richiesta.result;
      // A newer page needs the database changed: this one lets go, and saves no more.
      db.onversionchange = function () {
        db.close();
        db = null;
      };
      db.onclose = function () {
        db = null;
      };
      fatto(null);
    };
    richiesta.onerror = function (e) {
      e.preventDefault();
      fatto(richiesta.error);
    };
    // Another tab of an older layout holds it open: it goes when that tab goes.
    richiesta.onblocked = function () {
      console.error("mazzetti: the settings wait for another tab of the game to close");
    };
  }

  // Every record, and what was last brought over from the older store.
  function leggi(fatto) {
    var t;
    try {
      t = db.transaction([kChiavi, kStato], "readonly");
    } catch (e) {
      return fatto(e);
    }
    var chiavi = t.objectStore(kChiavi);
    var r = { chiavi: chiavi.getAllKeys(), valori: chiavi.getAll(), stato: t.objectStore(kStato).get("vecchio") };
    t.oncomplete = function () {
      fatto(null, elenco(r.chiavi.result, r.valori.result), r.stato.result);
    };
    t.onabort = function () {
      fatto(t.error || new Error("the read was aborted"));
    };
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
    var finito = false;
    function fine(errore) {
      if (finito) return;
      finito = true;
      if (errore) {
        inizio = { letto: false, chiavi: {}, prima: {} };
        vecchio = null;
        console.error("mazzetti: the saved settings could not be read: " + testo(errore));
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
          if (errore) console.error("mazzetti: the older settings could not be read: " + testo(errore));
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

  // A value the game changed: written or raised, on the record as this transaction finds it.
  function nuovo(record, cambio) {
    var da = cambio[1] !== null ? cambio[1] : valoreDi(record);
    return { valore: Math.min(da + cambio[2], kMassimo), versione: versioneDi(record) + 1 };
  }
  // A change followed by another, as the game's cache puts them together.
  function poi(primo, dopo) {
    if (!primo) return dopo;
    if (!dopo) return primo;
    return dopo[1] !== null ? dopo : [primo[0], primo[1], primo[2] + dopo[2]];
  }

  function esito(riuscito, valori) {
    if (!riuscito) {
      clearTimeout(riprova);
      riprova = setTimeout(function () {
        _mz_archivio_riprova(negozio);
      }, kRiprovaMs);
    }
    consegna(valori);
    _mz_archivio_esito(negozio, riuscito ? 1 : 0);
  }
  function fallito(errore) {
    archivio.fallite++;
    if (primoErrore) console.error("mazzetti: the settings could not be saved: " + testo(errore));
    primoErrore = false;
    esito(false, {});
  }
  function rileggi() {
    if (db)
      leggi(function (errore, chiavi) {
        if (!errore) consegna(chiavi);
      });
  }

  var archivio = {
    transazioni: 0,
    fallite: 0,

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

    // One batch of the game's changes, [[chiave, scritto or null, rialzi], ...], in one readwrite
    // transaction: each record is read and written in it, so that of two tabs raising one counter
    // the second raises what the first committed. What is brought over from the older store
    // goes first, and only if no tab has brought it since this one looked.
    registra: function (testoLotto) {
      var lotto = JSON.parse(testoLotto);
      archivio.transazioni++;
      if (!db) {
        // Closed under the page (a newer version, the browser): opened again for this one.
        return apri(function (errore) {
          if (errore) return fallito(errore);
          archivio.transazioni--;
          archivio.registra(testoLotto);
        });
      }
      var t;
      try {
        // Committed only once on the disk: a browser killed right after keeps the raise.
        t = db.transaction([kChiavi, kStato], "readwrite", { durability: "strict" });
      } catch (e) {
        return setTimeout(function () {
          fallito(e);
        }, 0);
      }
      var chiavi = t.objectStore(kChiavi);
      var stato = t.objectStore(kStato);
      var scritti = {};
      function applica(cambi) {
        var restano = Object.keys(cambi).length;
        var tutte = {};
        function leggiTutte() {
          var k = chiavi.getAllKeys();
          var v = chiavi.getAll();
          v.onsuccess = function () {
            tutte.valori = elenco(k.result, v.result);
          };
        }
        Object.keys(cambi).forEach(function (chiave) {
          chiavi.get(chiave).onsuccess = function (e) {
            var record = nuovo(e.target.result, cambi[chiave]);
            chiavi.put(record, chiave);
            scritti[chiave] = [record.valore, record.versione];
            if (--restano === 0) leggiTutte();
          };
        });
        if (restano === 0) leggiTutte();
        t.oncomplete = function () {
          if (!primoErrore) console.log("mazzetti: the settings are saved again");
          primoErrore = true;
          if (canale && Object.keys(scritti).length) canale.postMessage({ chiavi: scritti });
          esito(true, tutte.valori || scritti);
        };
      }
      function perChiave(lista) {
        var m = {};
        lista.forEach(function (c) {
          m[c[0]] = c;
        });
        return m;
      }
      var cambi = perChiave(lotto.cambi);
      if (lotto.portati.length && vecchio) {
        stato.get("vecchio").onsuccess = function (e) {
          var ora = e.target.result;
          var quando = ora && typeof ora.quando === "number" ? ora.quando : null;
          var tutti = cambi;
          if (quando === vecchio.prima) {
            tutti = perChiave(lotto.portati);
            Object.keys(cambi).forEach(function (c) {
              tutti[c] = poi(tutti[c], cambi[c]);
            });
            stato.put({ quando: vecchio.quando, valori: portare || {} }, "vecchio");
          }
          applica(tutti);
        };
      } else {
        applica(cambi);
      }
      t.onabort = function () {
        fallito(t.error || new Error("the transaction was aborted"));
      };
    },

    // Whether every change the game made is committed (for the tests, and the page's figures).
    salvato: function () {
      return negozio !== 0 && _mz_archivio_salvato(negozio) !== 0;
    },
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(avvia);
  return archivio;
})();
