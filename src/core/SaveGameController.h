#pragma once
// Holds the save record for the whole app and stores it in the save file.
//
// Registers as the one instance at creation, survives scene changes (a later duplicate
// destroys its own scene object before loading anything) and loads the file in the same
// step, so every other controller finds the record ready before its first frame. Other
// code reads and writes SaveGameController::Instance->SaveGameData() directly and calls
// SaveGame() when a change should be stored. The file rules are in SaveGameStore.
#include "core/SaveGameStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class SaveGameController : public Component {
public:
    // Absent (null) when no controller was created or it was destroyed.
    static inline Ref<SaveGameController> Instance;

    void Awake() override;
    // Saves still on their way to the disk are finished before the app may be stopped:
    // when it loses focus, goes to the background or ends.
    // Tells the player, once, that saving stopped working, as soon as a screen that can
    // take a message is up (never over a run in play or a dialog).
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Stores the whole record (written to disk off the main thread); nothing while Hacked.
    // False when nothing is written.
    bool SaveGame() { return _store.SaveGame(); }
    // Waits until every save so far is on the disk.
    void Flush() { _store.Flush(); }
    void LoadGame() { _store.LoadGame(); }
    // Replaces the record with a new game's, saves it and loads it back.
    void EraseGame() { _store.EraseGame(); }
    // The loaded file failed its digest check: saving is off for this launch.
    bool Hacked() const { return _store.Hacked(); }
    // What the writer reported for this launch's saves.
    const SaveGameStore::WriteStatus& Writes() const { return _store.Writes(); }
    ::SaveGameData& SaveGameData() { return _store.SaveGameData(); }

private:
    SaveGameStore _store;
    bool _noticeWaiting = false; // saving failed; the message waits for a calm screen
};
