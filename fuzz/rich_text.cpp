// Rich-text markup of UI labels (texts come from data assets, the ad server's replies and
// the player's own input): any text parses without a crash into runs whose text is the
// text a reader sees, with sizes inside the label's limits.
#include "FuzzSupport.h"
#include "platform/ui/RichText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<RichTextRun> runs;
    RichText::Parse(text, 24.0f, true, runs);
    std::string joined;
    for (const RichTextRun& run : runs) {
        FUZZ_CHECK(run.Size >= RichText::MinSize && run.Size <= RichText::MaxSize);
        joined += run.Text;
    }
    FUZZ_CHECK(joined == RichText::StripTags(text));

    runs.clear();
    RichText::Parse(text, 24.0f, false, runs);
    joined.clear();
    for (const RichTextRun& run : runs) {
        joined += run.Text;
    }
    FUZZ_CHECK(joined == text);

    Color c;
    RichText::ParseColor(text, c);
    return 0;
}
