#include "platform/Transliterate.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/Exceptions.h"

namespace platform {
namespace {

// ICU counts in int32_t; longer texts are refused rather than wrapped.
constexpr std::size_t kMaxLength = 0x7FFFFFFF / 4;

// Creating a transliterator reads its rules: one of each kind per thread,
// kept for the thread's life (they are not safe to share between threads).
icu::Transliterator* ThreadTransliterator(bool toSimplified) {
    struct Pair {
        std::unique_ptr<icu::Transliterator> simplified;
        std::unique_ptr<icu::Transliterator> traditional;
        bool triedSimplified = false;
        bool triedTraditional = false;
    };
    thread_local Pair pair;
    auto& slot = toSimplified ? pair.simplified : pair.traditional;
    bool& tried = toSimplified ? pair.triedSimplified : pair.triedTraditional;
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(
            toSimplified ? "Traditional-Simplified" : "Simplified-Traditional", UTRANS_FORWARD,
            status));
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

bool Map(bool toSimplified, const UnicodeString& text, UnicodeString& out) {
    out.clear();
    if (text.empty()) return true;
    if (text.size() > kMaxLength) return false;
    icu::Transliterator* transliterator = ThreadTransliterator(toSimplified);
    if (transliterator == nullptr) return false;
    icu::UnicodeString mapped(text.data(), static_cast<int32_t>(text.size()));
    transliterator->transliterate(mapped);
    out.assign(reinterpret_cast<const char16_t*>(mapped.getBuffer()),
               static_cast<std::size_t>(mapped.length()));
    return true;
}

}  // namespace

bool MapToSimplifiedChinese(const UnicodeString& text, UnicodeString& out) {
    return Map(true, text, out);
}

bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out) {
    return Map(false, text, out);
}

}  // namespace platform
