/*
 * Turns the JSON sound table into the two maps that the audio controller looks sounds up in. Load
 * and LoadOrBuiltIn both end in FromText, which parses the text, walks each list with ReadList and
 * then reports what the finished maps lack. ReadList settles which sound a row is for, RowReader
 * checks the row's values, and a callback stores the result under its enum key. One RowReader
 * serves both lists, because it also counts the problems and limits how many are logged. Damage is
 * contained at the smallest level that works: a value falls back, a row is dropped, and only
 * unusable text gives no asset.
 */
#include "audio/AudioAsset.h"

#include "core/BuiltInData.h"
#include "core/DataAssetLoader.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/storage/Storage.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {
using SoundEffectType = AudioController::SoundEffectType;
using BackgroundMusicType = AudioController::BackgroundMusicType;

// A name's position is its enum value: IndexOf returns the position and FromText casts it to
// SoundEffectType. "RockDestroy" stands at position 4 and SoundEffectType::RockDestroy is 4, so
// reordering this list alone would attach rows to other sounds. A list with too few names would
// still compile and end in null pointers, which IndexOf must not compare.
constexpr std::array<const char*, AudioController::SoundEffectTypeCount> EffectNames = {
    "ButtonClick",  "MissionComplete", "MissionClaim", "BushDestroy", "RockDestroy",
    "EnemyDestroy", "FrogDestroy",     "PuddleSpawn",  "LeafDestroy", "StingDestroy",
    "PlayerHit",    "PlayerDestroy",   "CoinDestroy"};
// Same rule as EffectNames: position equals the BackgroundMusicType value. The size is written by
// hand, so a new track needs its enum value, its name and a larger size together.
constexpr std::array<const char*, 2> MusicNames = {"BackgroundMusic1", "BackgroundMusic2"};

constexpr double MaxPitch = 4.0;

// The initial values are what a row keeps when it leaves a key out. A null Clip is a valid result
// and means a silent sound.
struct Row {
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1.0f;
    glm::vec2 PitchRange{1.0f, 1.0f};
    std::shared_ptr<AudioMixerGroup> Group;
};

// Checks the values of one row at a time. A value of the wrong JSON type costs the whole row
// (Fail), while a number out of range, an unknown group or an unusable clip is replaced and the
// row stays (Warn).
class RowReader {
public:
    RowReader(const std::string& file, const std::string& assetRoot, const AudioMixer* mixer)
        : _file(file), _assetRoot(assetRoot), _mixer(mixer) {}

    // The row's values; false when the row must be left out.
    bool Read(const nlohmann::json& row, const std::string& where,
              std::shared_ptr<AudioMixerGroup> defaultGroup, Row& out) const {
        if (row.contains("Volume")) {
            if (!row["Volume"].is_number()) {
                return Fail(where, "\"Volume\" is not a number");
            }
            // Checked as read, before it is narrowed: 1e300 is no float.
            const double volume = row["Volume"].get<double>();
            // Written as a negated "inside" test so that NaN, for which every comparison is false,
            // also lands here.
            if (!(volume >= 0.0 && volume <= 1.0)) {
                Warn(where, "\"Volume\" " + std::to_string(volume) + " is outside 0..1; clamped");
            }
            // NaN is handled apart because clamp would pass it through unchanged. Otherwise 1.7
            // becomes 1 and -0.2 becomes 0.
            out.Volume = std::isnan(volume) ? 1.0f : static_cast<float>(std::clamp(volume, 0.0, 1.0));
        }
        if (row.contains("PitchRange")) {
            const auto& range = row["PitchRange"];
            if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number()) {
                return Fail(where, "\"PitchRange\" is not a pair of numbers");
            }
            // The pitch the audio output takes: above 0, at most MaxPitch.
            const double low = range[0].get<double>(), high = range[1].get<double>();
            // One bad end discards the pair instead of being clamped: [0.5, 5] becomes [1, 1], not
            // [0.5, 4]. As with the volume, the test runs on the doubles before they are narrowed.
            if (!(low > 0.0 && high > 0.0 && low <= MaxPitch && high <= MaxPitch)) {
                Warn(where, "\"PitchRange\" must be above 0 and at most " +
                                std::to_string(static_cast<int>(MaxPitch)) + "; using [1, 1]");
                out.PitchRange = {1.0f, 1.0f};
            } else {
                // Stored with the lower end first, whatever the row's order: [1.2, 0.8] becomes
                // [0.8, 1.2].
                out.PitchRange = {static_cast<float>(std::min(low, high)),
                                  static_cast<float>(std::max(low, high))};
                if (low > high) {
                    Warn(where, "\"PitchRange\" is reversed; swapped");
                }
            }
        }
        // The default goes in first, so a row without a group, an unknown name and a null mixer
        // all end with it.
        out.Group = std::move(defaultGroup);
        if (row.contains("Group")) {
            if (!row["Group"].is_string()) {
                return Fail(where, "\"Group\" is not a text");
            }
            const std::string name = row["Group"].get<std::string>();
            auto group = _mixer ? _mixer->FindGroup(name) : nullptr;
            if (group) {
                out.Group = group;
            } else {
                Warn(where, "the mixer has no group \"" + name + "\"; using the default group");
            }
        }
        // The clip comes last because each problem with it still returns true. The row is then
        // stored with its other values and a null clip, and it counts as present in the later
        // checks for missing rows.
        if (!row.contains("Clip") || !row["Clip"].is_string()) {
            Warn(where, "no \"Clip\"; the sound stays silent");
            return true;
        }
        const std::string clip = row["Clip"].get<std::string>();
        const std::filesystem::path relative(clip);
        // An absolute path must be refused because joining it to the asset root with the path
        // operator would drop the root. An empty one would name the folder itself.
        bool escapes = relative.empty() || relative.is_absolute();
        for (const auto& part : relative) {
            // Whole path components are compared, so "music/../x.ogg" is refused even though it
            // would end inside the folder, while a file called "..x.ogg" passes.
            escapes = escapes || part == "..";
        }
        if (escapes) {
            Warn(where, "the clip path \"" + clip + "\" leaves the asset folder; the sound stays silent");
            return true;
        }
        out.Clip = AudioClip::Load((std::filesystem::path(_assetRoot) / relative).string());
        if (!out.Clip) {
            Warn(where, "the clip \"" + clip + "\" cannot be read; the sound stays silent");
        }
        return true;
    }

    void Warn(const std::string& where, const std::string& text) const {
        // The count rises even when nothing is printed, since ReportUntold needs the full total.
        if (++_reports <= MaxReports) {
            Debug::LogWarning("AudioAsset - " + _file + " " + where + ": " + text);
        }
    }
    // Returns false in every case, so that Read can report and reject a row in one statement. It
    // draws on the same allowance of lines as Warn.
    bool Fail(const std::string& where, const std::string& text) const {
        if (++_reports <= MaxReports) {
            Debug::LogError("AudioAsset - " + _file + " " + where + ": " + text + "; row left out");
        }
        return false;
    }
    // A file of a million bad rows is reported in a few lines: the first MaxReports, then
    // how many more there were.
    void ReportUntold() const {
        // Needs to run once, after both lists: 27 problems give 20 lines and then "7 more".
        if (_reports > MaxReports) {
            Debug::LogError("AudioAsset - " + _file + ": " + std::to_string(_reports - MaxReports) +
                            " more problems in its rows are not listed");
        }
    }

private:
    static constexpr int MaxReports = 20;
    // Mutable because the reader is passed around as const while it still counts.
    mutable int _reports = 0;
    std::string _file;
    std::string _assetRoot;
    // Not owned and may be null, in which case each named group falls back to the default.
    const AudioMixer* _mixer;
};

// Exact, case-sensitive match; -1 when the name is unknown, which callers must test before using
// the result as an index.
template <std::size_t N> int IndexOf(const std::array<const char*, N>& names, const std::string& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads one list of rows; `store` receives (index, row) for every good row.
template <std::size_t N, typename Store>
void ReadList(const nlohmann::json& root, const char* key, const std::array<const char*, N>& names,
              const RowReader& reader, const std::string& file, std::shared_ptr<AudioMixerGroup> defaultGroup,
              Store store) {
    // A missing or malformed list ends only this call, so the other list is still read.
    if (!root.contains(key)) {
        Debug::LogError("AudioAsset - " + file + ": no \"" + key + "\" list");
        return;
    }
    if (!root[key].is_array()) {
        Debug::LogError("AudioAsset - " + file + ": \"" + key + "\" is not a list");
        return;
    }
    std::array<bool, N> seen{};
    int rowNumber = 0;
    for (const auto& row : root[key]) {
        // Counted before any check, so bad rows are included and the number in the log matches the
        // row's place in the file, starting at 1.
        ++rowNumber;
        const std::string where = std::string(key) + " row " + std::to_string(rowNumber);
        if (!row.is_object() || !row.contains("Type") || !row["Type"].is_string()) {
            reader.Fail(where, "no \"Type\"");
            continue;
        }
        const std::string type = row["Type"].get<std::string>();
        const int index = IndexOf(names, type);
        if (index < 0) {
            reader.Fail(where, "unknown type \"" + type + "\"");
            continue;
        }
        // The first good row of a type wins. The flag is set only after Read succeeds, so a
        // rejected row does not block a later, correct row of the same type.
        if (seen[index]) {
            reader.Fail(where, "a second row for \"" + type + "\"");
            continue;
        }
        Row values;
        // The default group is copied for each row; moving it here would leave the following rows
        // without one.
        if (reader.Read(row, where + " (" + type + ")", defaultGroup, values)) {
            seen[index] = true;
            store(index, std::move(values));
        }
    }
}
} // namespace

const char* AudioAsset::Name(SoundEffectType type) {
    // A negative value turns into a huge unsigned number, so the single comparison below covers
    // both ends of the range.
    const auto i = static_cast<std::size_t>(type);
    return i < EffectNames.size() ? EffectNames[i] : "?";
}

const char* AudioAsset::Name(BackgroundMusicType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < MusicNames.size() ? MusicNames[i] : "?";
}

std::optional<AudioAsset> AudioAsset::Load(const std::string& jsonPath, const std::string& assetRoot,
                                           const AudioMixer* mixer,
                                           std::shared_ptr<AudioMixerGroup> defaultMusicGroup,
                                           std::shared_ptr<AudioMixerGroup> defaultEffectsGroup) {
    const std::string file = std::filesystem::path(jsonPath).filename().string();
    std::string why;
    const auto text = DataAssetLoader::ReadDataFile(jsonPath, why);
    if (!text) {
        Debug::LogError("AudioAsset - " + file + " " + why);
        return std::nullopt;
    }
    return FromText(*text, file, assetRoot, mixer, std::move(defaultMusicGroup),
                    std::move(defaultEffectsGroup));
}

std::optional<AudioAsset> AudioAsset::LoadOrBuiltIn(const std::string& jsonPath, const std::string& assetRoot,
                                                    const AudioMixer* mixer,
                                                    std::shared_ptr<AudioMixerGroup> defaultMusicGroup,
                                                    std::shared_ptr<AudioMixerGroup> defaultEffectsGroup) {
    // The groups are copied here, not moved, because the fallback below may still need them.
    std::optional<AudioAsset> asset =
        Load(jsonPath, assetRoot, mixer, defaultMusicGroup, defaultEffectsGroup);
    // One stored row in either list is enough to keep the file's table. The built-in table
    // replaces a whole asset and does not fill gaps in one.
    if (asset && !(asset->SoundEffectDictionary.empty() && asset->BackgroundMusicDictionary.empty())) {
        return asset;
    }
    const std::string file = std::filesystem::path(jsonPath).filename().string();
    Debug::LogError("AudioAsset - " + file + (asset ? " has no usable row" : " is not usable") +
                    "; the game's built-in table is used");
    // The built-in text takes the same path as a file, with the same clip folder and mixer, and
    // its log lines carry the same file name.
    return FromText(std::string(BuiltInData::AudioAsset()), file, assetRoot, mixer,
                    std::move(defaultMusicGroup), std::move(defaultEffectsGroup));
}

std::optional<AudioAsset> AudioAsset::FromText(const std::string& text, const std::string& file,
                                               const std::string& assetRoot, const AudioMixer* mixer,
                                               std::shared_ptr<AudioMixerGroup> defaultMusicGroup,
                                               std::shared_ptr<AudioMixerGroup> defaultEffectsGroup) {
    BoundedJson::Result parsed = BoundedJson::Parse(text);
    // Excessive nesting gets its own message; the other parse failures share the one below with
    // valid JSON whose top level is not an object.
    if (parsed.Error == BoundedJson::Failure::TooDeep) {
        Debug::LogError("AudioAsset - " + file + " is " + BoundedJson::Describe(parsed.Error));
        return std::nullopt;
    }
    // Refers into parsed, which therefore has to outlive both ReadList calls.
    const nlohmann::json& root = parsed.Value;
    if (!parsed.Ok() || !root.is_object()) {
        Debug::LogError("AudioAsset - " + file + " is not a JSON object");
        return std::nullopt;
    }
    AudioAsset asset;
    const RowReader reader(file, assetRoot, mixer);
    ReadList(
        root, "BackgroundMusic", MusicNames, reader, file, std::move(defaultMusicGroup), [&](int i, Row row) {
            asset.BackgroundMusicDictionary[static_cast<BackgroundMusicType>(i)] =
                BackgroundMusicData{std::move(row.Clip), row.Volume, row.PitchRange, std::move(row.Group)};
        });
    ReadList(root, "SoundEffects", EffectNames, reader, file, std::move(defaultEffectsGroup),
             [&](int i, Row row) {
                 asset.SoundEffectDictionary[static_cast<SoundEffectType>(i)] =
                     SoundEffectData{std::move(row.Clip), row.Volume, row.PitchRange, std::move(row.Group)};
             });
    reader.ReportUntold();
    for (std::size_t i = 0; i < EffectNames.size(); ++i) {
        // Asks for a row, not for a clip: an effect whose clip failed to load has had its warning
        // already and is not reported again.
        if (!asset.SoundEffectDictionary.contains(static_cast<SoundEffectType>(i))) {
            Debug::LogError("AudioAsset - " + file + ": no row for the sound effect " + EffectNames[i] +
                            "; it stays silent");
        }
    }
    // The playlist numbers its tracks 0 .. count - 1.
    const int tracks = static_cast<int>(asset.BackgroundMusicDictionary.size());
    // With only BackgroundMusic2 present, tracks is 1 and key 0 is absent, so BackgroundMusic1 is
    // reported as skipped. Keys come from MusicNames and are unique, so tracks cannot exceed its
    // size and the name lookup stays in range.
    for (int i = 0; i < tracks; ++i) {
        if (!asset.BackgroundMusicDictionary.contains(static_cast<BackgroundMusicType>(i))) {
            Debug::LogError("AudioAsset - " + file + ": the music tracks skip " + MusicNames[i] +
                            "; that place in the playlist stays silent");
        }
    }
    // Still no failure: the effects remain usable, so the asset is returned.
    if (tracks == 0) {
        Debug::LogError("AudioAsset - " + file + ": no background music; the playlist stays silent");
    }
    return asset;
}
