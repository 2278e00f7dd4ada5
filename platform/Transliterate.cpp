#include "platform/Transliterate.h"

#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "platform/Exceptions.h"

namespace platform {
namespace {

// ICU counts in int32_t; longer texts are refused rather than wrapped.
constexpr std::size_t kMaxLength = 0x7FFFFFFF / 4;

enum class Mapping { Traditional, SimplifiedKeepingGb2312 };
constexpr int kMappingCount = 2;

// The characters of GB2312's rows in code page 936, built once (a frozen
// set may be read from any thread).
const icu::UnicodeSet& Gb2312Characters() {
    static const icu::UnicodeSet* const characters = [] {
        std::string bytes;
        bytes.reserve((0xF7 - 0xA1 + 1) * (0xFE - 0xA1 + 1) * 2);
        for (int lead = 0xA1; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                bytes += static_cast<char>(lead);
                bytes += static_cast<char>(trail);
            }
        }
        // Unassigned codes decode to '?', which no mapping changes anyway.
        UnicodeString text = CodePageToUnicode(936, bytes);
        // Added in order, runs of neighbours at once: a set grows fastest
        // at its end (this runs while the program starts).
        std::sort(text.begin(), text.end());
        auto* set = new icu::UnicodeSet();
        for (std::size_t i = 0; i < text.size();) {
            std::size_t last = i;
            while (last + 1 < text.size() && text[last + 1] <= text[last] + 1) ++last;
            set->add(text[i], text[last]);
            i = last + 1;
        }
        set->freeze();
        return set;
    }();
    return *characters;
}

std::unique_ptr<icu::Transliterator> CreateTransliterator(Mapping mapping) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        mapping == Mapping::Traditional ? "Simplified-Traditional" : "Traditional-Simplified",
        UTRANS_FORWARD, status));
    if (U_FAILURE(status)) return nullptr;
    if (mapping == Mapping::SimplifiedKeepingGb2312) {
        // The filter names the characters the transliterator may change.
        // (A copy of a frozen set is frozen: the complement needs a thawed one.)
        auto* outside = Gb2312Characters().cloneAsThawed();
        outside->complement();
        outside->freeze();
        transliterator->adoptFilter(outside);
    }
    return transliterator;
}

// Creating a transliterator reads its rules (tens of milliseconds), so it
// is done on first use: one of each kind per thread, kept for the thread's
// life (they are not safe to share between threads).
icu::Transliterator* ThreadTransliterator(Mapping mapping) {
    struct Slot {
        std::unique_ptr<icu::Transliterator> transliterator;
        bool tried = false;
    };
    thread_local Slot slots[kMappingCount];
    Slot& slot = slots[static_cast<int>(mapping)];
    if (!slot.tried) {
        slot.tried = true;
        slot.transliterator = CreateTransliterator(mapping);
    }
    return slot.transliterator.get();
}

bool Map(Mapping mapping, const UnicodeString& text, UnicodeString& out) {
    out.clear();
    if (text.empty()) return true;
    if (text.size() > kMaxLength) return false;
    icu::UnicodeString mapped(text.data(), static_cast<int32_t>(text.size()));
    if (mapping == Mapping::SimplifiedKeepingGb2312 && Gb2312Characters().containsAll(mapped)) {
        // Nothing the filter lets through: no transliterator is needed.
        out = text;
        return true;
    }
    icu::Transliterator* transliterator = ThreadTransliterator(mapping);
    if (transliterator == nullptr) return false;
    transliterator->transliterate(mapped);
    out.assign(reinterpret_cast<const char16_t*>(mapped.getBuffer()),
               static_cast<std::size_t>(mapped.length()));
    return true;
}

}  // namespace

bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out) {
    return Map(Mapping::Traditional, text, out);
}

bool MapToSimplifiedChineseKeepingGb2312(const UnicodeString& text, UnicodeString& out) {
    return Map(Mapping::SimplifiedKeepingGb2312, text, out);
}

}  // namespace platform
