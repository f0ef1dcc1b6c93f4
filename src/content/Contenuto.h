#pragma once
#include "platform/Engine.h"

namespace mz {

// Everything the game is made of, registered with an engine: sorting layers, camera, pictures,
// sounds, templates and scenes, and the objects that outlive every scene from the start (the
// notices that the settings cannot be saved and that there is no sound). Both programs and the
// tests call this once per engine.
void registraContenuto(Engine& engine);
// The same with the clips made beforehand by registraSuoni, for a program that makes them while
// its window opens or that starts many engines (their clips are shared, never copied).
void registraContenuto(Engine& engine, const AudioLibrary& suoni);

// The sorting layers and the camera, without any content: what tests that build their own
// objects need to see and press them as the game does.
void impostaVista(Engine& engine);

// The parts, each in its own file.
void registraProva(Engine& engine);   // "Prova": a small scene to try the engine with
void registraTavolo(Engine& engine);  // "Gioco" and its templates
// "Splash", "GDPR", "Menu", "Difficoltà", "Opzioni", "Regole", "AltreOpzioni"
void registraSchermate(Engine& engine);
void registraArte(PictureLibrary& pictures);  // the painters of every picture name
void registraSuoni(AudioLibrary& sounds);     // every sound clip, synthesised
// The object over every scene that tells the player when the settings cannot be saved.
void aggiungiAvvisoSalvataggio(Engine& engine);
// And the one that tells the player when no sound device could be opened.
void aggiungiAvvisoAudio(Engine& engine);

// Loads the font machinery the painted titles use (the system's font configuration and the
// DejaVu faces), so that the first frame does not wait for it. Safe on any thread; a program
// calls it on a worker thread while its window opens.
void preparaCaratteri();

}  // namespace mz
