#pragma once
// The player's own choices that the save record does not carry, kept in a small file of
// their own beside it ("/Preferences.json" in the persistent data folder): the save record's
// members and format stay as they are.
//
//   { "LeftHanded": false }
//
// LeftHanded puts the joystick at the lower right of the screen instead of the lower left.
// A missing file gives the defaults; an unreadable or malformed one, or a member of the
// wrong type, is reported once with the file and read as the defaults. Saving writes the
// whole file atomically.
#include <string>

class SceneObject;

struct PlayerPreferences {
    static constexpr const char* FileName = "/Preferences.json";

    bool LeftHanded = false;

    // The file in the current persistent data folder.
    static std::string Path();
    static PlayerPreferences Load(const std::string& path);
    static PlayerPreferences Load() { return Load(Path()); }
    bool Save(const std::string& path) const;
    bool Save() const { return Save(Path()); }

    bool operator==(const PlayerPreferences&) const = default;
};

// Puts the on-screen joystick (its UI rectangle) at the lower left, or mirrored to the
// lower right for left-handed play, the same distance in from the edges.
void PlaceJoystickForHand(SceneObject& joystick, bool leftHanded);
