/*
 * Reads and writes the preferences as a small JSON object, and places the joystick for the chosen
 * hand. Load starts from a default-constructed value and overwrites it only with a member that
 * passes its type check, so every failure path can return it as it stands. Save reports failure by
 * its result as well as in the log.
 */
#include "core/PlayerPreferences.h"

#include "diagnostics/Debug.h"
#include "platform/storage/Storage.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <nlohmann/json.hpp>

std::string PlayerPreferences::Path() {
    return Storage::PersistentDataPath() + FileName;
}

PlayerPreferences PlayerPreferences::Load(const std::string& path) {
    PlayerPreferences preferences;
    // A file of a few bytes: anything much larger is not ours, nor is a link or a FIFO.
    constexpr std::size_t MaxSize = 4096;
    Storage::ReadFailure failure = Storage::ReadFailure::None;
    std::optional<std::string> text = Storage::ReadOwnFile(path, MaxSize, &failure);
    // Tested before the general failure, so a player who has saved nothing yet gets no warning.
    if (failure == Storage::ReadFailure::Missing) {
        return preferences;
    }
    if (!text) {
        Debug::LogWarning("PlayerPreferences - " + path + " is " + Storage::Describe(failure, MaxSize) +
                          ": using the defaults");
        return preferences;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next check catches it along with valid JSON of another kind, such as an array.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Debug::LogWarning("PlayerPreferences - " + path + " is not a settings object: using the defaults");
        return preferences;
    }
    if (auto it = json.find("LeftHanded"); it != json.end()) {
        if (it->is_boolean()) {
            preferences.LeftHanded = it->get<bool>();
        } else {
            Debug::LogWarning("PlayerPreferences - " + path +
                              ": LeftHanded is not true or false: using false");
        }
    }
    return preferences;
}

bool PlayerPreferences::Save(const std::string& path) const {
    nlohmann::json json = {{"LeftHanded", LeftHanded}};
    if (!Storage::WriteAllTextAtomic(path, json.dump(2) + "\n")) {
        Debug::LogWarning("PlayerPreferences - cannot write " + path);
        return false;
    }
    return true;
}

void PlaceJoystickForHand(SceneObject& joystick, bool leftHanded) {
    RectTransform* rect = joystick.GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    // The distance in from the corner's two edges stays what the scene set it to.
    glm::vec2 inset = rect->AnchoredPosition();
    // Dropping the signs lets the hand be switched repeatedly: an inset of (-200, 150) left by the
    // right corner becomes (200, 150), and only x is negated again for that corner.
    inset = {std::abs(inset.x), std::abs(inset.y)};
    const glm::vec2 corner = leftHanded ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f, 0.0f);
    rect->SetAnchorMin(corner);
    rect->SetAnchorMax(corner);
    rect->SetAnchoredPosition({leftHanded ? -inset.x : inset.x, inset.y});
}
