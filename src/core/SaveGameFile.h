#pragma once
// The text of the save file: writing the record, reading it back, and its digest.
//
// The file is one pretty-printed JSON object with the record's members in declaration
// order, each on its own line, two spaces of indentation, "\n" line ends and no final
// line end:
//
//   {
//     "Version": "0.1.0",
//     "Score": 0,
//     "GameOverScoreList": [],
//     "AlphaModifier": 0.0,
//     "OwnShopItemArray": [
//       true,
//       false,
//       ...
//     ],
//     ...
//     "HashOfContents": "<64 lower-case hex digits>"
//   }
//
// Floats are written in their shortest round-trip form and always carry a decimal point
// or an exponent (1.0, 0.75, 1e-05); integers and enumerations as plain integers.
//
// The digest is the SHA-256 of the UTF-8 bytes of the covered text: the file's text from
// its start up to and including the last occurrence of "HashOfContents" (the member's
// name, without its closing quote). When the sequence is missing, or found only at the
// very start, the whole text is covered. Since the digest member comes last, storing a
// new digest does not change the covered text, and the reader checks the text exactly as
// stored, whatever its whitespace.
#include "core/SaveGameData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SaveGameFile {
public:
    static constexpr std::string_view DigestMemberName = "HashOfContents";

    // The record as JSON, with HashOfContents as it currently stands.
    static std::string Serialize(const SaveGameData& data);
    // The save steps: serialise, digest the covered text, store the digest in the record
    // and serialise again. Returns the text to write.
    static std::string BuildText(SaveGameData& data);

    static std::string_view CoveredText(std::string_view text);
    // Digest of the covered part of `text`.
    static std::string ComputeDigest(std::string_view text);
    // A UTF-8 byte-order mark is accepted on reading and is not part of the text.
    static std::string_view StripByteOrderMark(std::string_view text);

    struct ReadResult {
        SaveGameData Data;
        // The stored HashOfContents equals the digest of the text (exact comparison).
        bool DigestMatches = false;
        // Members that were missing, of the wrong type or out of range and kept their
        // defaults; for one log line.
        std::vector<std::string> Problems;
        // Signs of a hand edit that the digest cannot see (a duplicate member, a member
        // after the digest); any of them clears DigestMatches.
        std::vector<std::string> Edits;
    };
    enum class ReadFailure { NotAnObject, TooDeep };
    // Reads a file's text. Null when it is not a JSON object at all (empty, truncated,
    // binary, a bare array or number...). Otherwise every member that is present with a
    // usable value is taken and the others keep the record's defaults: arrays shorter
    // than their fixed size keep the defaults for the rest and longer ones lose the extra
    // elements, out-of-range enumerations and indices fall back to their defaults, the
    // volumes are clamped to 0-1, the score list keeps its newest ten entries, the list of
    // promoted games its first CrossPromotionUsedPidListCapacity, the feed's action its first
    // MaxAdActionBytes, and unknown members are ignored. Text nested deeper than BoundedJson's limit is
    // refused unparsed. `failure`, when given, says why nothing was read.
    static std::optional<ReadResult> Read(std::string_view fileText, ReadFailure* failure = nullptr);
};
