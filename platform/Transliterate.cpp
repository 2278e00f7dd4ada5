#include "platform/Transliterate.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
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

class Converter {
  public:
    explicit Converter(int codePage) {
        if (codePage != 936 && codePage != 950) {
            throw Exception(u"code page " + IntToStr(codePage) + u" is not supported");
        }
        UErrorCode status = U_ZERO_ERROR;
        handle_ = ucnv_open(codePage == 950 ? "windows-950-2000" : "windows-936-2000", &status);
        if (U_FAILURE(status) || handle_ == nullptr) {
            handle_ = nullptr;
            throw Exception(u"code page converter unavailable");
        }
    }
    ~Converter() {
        if (handle_ != nullptr) ucnv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* Get() const { return handle_; }

  private:
    UConverter* handle_ = nullptr;
};

void QuestionMarkToU(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* err) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
    *err = U_ZERO_ERROR;
    static const UChar question = u'?';
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

void QuestionMarkFromU(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                       UConverterCallbackReason reason, UErrorCode* err) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

}  // namespace

bool MapToSimplifiedChinese(const UnicodeString& text, UnicodeString& out) {
    return Map(true, text, out);
}

bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out) {
    return Map(false, text, out);
}

UnicodeString CodePageToUnicode(int codePage, const std::string& bytes) {
    Converter converter(codePage);
    if (bytes.empty()) return {};
    if (bytes.size() > kMaxLength) throw Exception(u"Text too long to convert");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.Get(), QuestionMarkToU, nullptr, nullptr, nullptr, &status);
    // Every code page byte yields at most one UTF-16 unit.
    std::u16string buffer(bytes.size() + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter.Get(), reinterpret_cast<UChar*>(buffer.data()),
                                         static_cast<int32_t>(buffer.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return UnicodeString(bytes.size(), u'?');
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

std::string UnicodeToCodePage(int codePage, const UnicodeString& text) {
    Converter converter(codePage);
    if (text.empty()) return {};
    if (text.size() > kMaxLength) throw Exception(u"Text too long to convert");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.Get(), QuestionMarkFromU, nullptr, nullptr, nullptr, &status);
    // A UTF-16 unit never needs more than two bytes of these code pages.
    std::string buffer(text.size() * 2 + 2, '\0');
    const int32_t length = ucnv_fromUChars(
        converter.Get(), buffer.data(), static_cast<int32_t>(buffer.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::string(text.size(), '?');
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

}  // namespace platform
