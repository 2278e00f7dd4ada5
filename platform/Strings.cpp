/*
 * Converts text between code page bytes, UTF-16 and UTF-8 through ICU, and integers to and from
 * text. The system-wide calls look up the code page, which is fixed at first use, and share Decode
 * and Encode with the calls that take a code page number. Those two borrow a converter owned by
 * the running thread and install their own error callback before each conversion. UTF-8 needs no
 * converter and goes through ICU's string functions. Lengths are checked before any conversion,
 * because ICU takes them as int32_t.
 */
#include "platform/Strings.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Exceptions.h"

namespace platform {
namespace {

// An override other than 950 or 936 is ignored and the locale decides.
int CodePageFromEnvironment() {
    if (const char* forced = std::getenv("PIXMODO_CODEPAGE")) {
        if (std::strcmp(forced, "950") == 0) return 950;
        if (std::strcmp(forced, "936") == 0) return 936;
    }
    // The same precedence as the C library: LC_ALL, then LC_CTYPE, then LANG.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with a value settles the result even if
        // it is not Chinese: LC_ALL=en_US.UTF-8 with LANG=zh_TW.UTF-8 gives 936.
        if (value == nullptr || *value == '\0') continue;
        const std::string locale(value);
        // A prefix test, so suffixes such as ".UTF-8" do not matter.
        if (locale.rfind("zh_TW", 0) == 0 || locale.rfind("zh_HK", 0) == 0) return 950;
        return 936;
    }
    return 936;
}

const char* ConverterName(int codePage) {
    return codePage == 950 ? "windows-950-2000" : "windows-936-2000";
}

// One ICU converter per thread and code page: converters keep state and are
// not thread-safe; opening one is cheap next to the work of a conversion.
class Converter {
  public:
    // A failed open is kept as a null handle instead of throwing; ThreadConverter turns it into an
    // exception on each use in that thread.
    explicit Converter(int codePage) {
        UErrorCode status = U_ZERO_ERROR;
        handle_ = ucnv_open(ConverterName(codePage), &status);
        if (U_FAILURE(status)) handle_ = nullptr;
    }
    ~Converter() {
        if (handle_ != nullptr) ucnv_close(handle_);
    }
    // A copy would close the same ICU handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* Get() const { return handle_; }

  private:
    UConverter* handle_ = nullptr;
};

// ICU counts in int32_t; longer texts (never met in practice) are refused
// rather than letting a length wrap.
constexpr size_t kMaxConvertedLength = 0x7FFFFFFF / 4;

// The limit, 536870911, leaves room for the largest buffer made here: three bytes per unit plus
// one is 1610612734, which still fits int32_t.
void CheckLength(size_t length) {
    if (length > kMaxConvertedLength) throw Exception(U("Text too long to convert"));
}

void CheckCodePage(int codePage) {
    if (codePage != 936 && codePage != 950) {
        throw Exception(u"code page " + IntToStr(codePage) + u" is not supported");
    }
}

// The converter belongs to the thread, so callers must not close it or hand it to another thread.
// The reset drops conversion state left by an earlier call but keeps the callbacks, which is why
// Decode and Encode set theirs every time. Any number but 950 selects the 936 converter, so the
// number must be checked beforehand.
UConverter* ThreadConverter(int codePage) {
    thread_local Converter gbk(936);
    thread_local Converter big5(950);
    UConverter* converter = codePage == 950 ? big5.Get() : gbk.Get();
    if (converter == nullptr) throw Exception(U("code page converter unavailable"));
    ucnv_reset(converter);
    return converter;
}

// Decodes code page bytes. Invalid or unmapped sequences become '?' when
// substitute is set (the system's conversion does the same), otherwise the
// call reports failure.
bool Decode(int codePage, const AnsiString& text, bool substitute, UnicodeString& out) {
    out.clear();
    if (text.empty()) return true;
    CheckLength(text.size());
    UConverter* cnv = ThreadConverter(codePage);
    UErrorCode status = U_ZERO_ERROR;
    if (substitute) {
        ucnv_setToUCallBack(
            cnv,
            [](const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
               UConverterCallbackReason reason, UErrorCode* err) {
                // ICU also calls this for events such as reset and close, which must write
                // nothing. For a bad sequence, clearing the error tells ICU to carry on after the
                // '?'.
                if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
                    return;
                *err = U_ZERO_ERROR;
                static const UChar question = u'?';
                ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
            },
            nullptr, nullptr, nullptr, &status);
    } else {
        // The stop callback leaves the error set, so the conversion below fails at the first bad
        // sequence.
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    if (U_FAILURE(status)) return false;
    // Every code page byte yields at most one UTF-16 unit.
    std::u16string buffer(text.size() + 1, u'\0');
    // The buffer's extra unit takes the terminating NUL; the resize below cuts it off again.
    const int32_t length = ucnv_toUChars(cnv, reinterpret_cast<UChar*>(buffer.data()),
                                         static_cast<int32_t>(buffer.size()), text.data(),
                                         static_cast<int32_t>(text.size()), &status);
    // out was cleared on entry and is filled only on success, so a failure leaves it empty.
    if (U_FAILURE(status)) return false;
    buffer.resize(static_cast<size_t>(length));
    out = std::move(buffer);
    return true;
}

// Encodes UTF-16 into the code page; unmappable characters become '?'.
// Returns whether every character had a mapping.
bool Encode(int codePage, const UnicodeString& text, AnsiString& out) {
    out.clear();
    if (text.empty()) return true;
    CheckLength(text.size());
    UConverter* cnv = ThreadConverter(codePage);
    UErrorCode status = U_ZERO_ERROR;
    bool lossless = true;
    // Collects the fallbacks ourselves so a lossy conversion is reported.
    struct Context {
        bool* lossless;
    } context{&lossless};
    // The context points at locals of this call, so the callback must be set anew before each
    // conversion and never relied on afterwards.
    ucnv_setFromUCallBack(
        cnv,
        [](const void* ctx, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
           UConverterCallbackReason reason, UErrorCode* err) {
            if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
                return;
            *static_cast<const Context*>(ctx)->lossless = false;
            *err = U_ZERO_ERROR;
            ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
        },
        &context, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return false;
    // A UTF-16 unit never needs more than two code page bytes; a surrogate
    // pair (two units) becomes one '?'.
    std::string buffer(text.size() * 2 + 2, '\0');
    const int32_t length = ucnv_fromUChars(cnv, buffer.data(), static_cast<int32_t>(buffer.size()),
                                           reinterpret_cast<const UChar*>(text.data()),
                                           static_cast<int32_t>(text.size()), &status);
    // If the conversion itself fails, the result is one '?' per UTF-16 unit, so the caller still
    // gets text of a matching length.
    if (U_FAILURE(status)) {
        out.assign(text.size(), '?');
        return false;
    }
    buffer.resize(static_cast<size_t>(length));
    out = std::move(buffer);
    // False does not mean out is empty: "A" followed by an unmappable surrogate pair gives "A?"
    // and false.
    return lossless;
}

[[noreturn]] void ThrowNotInteger(const UnicodeString& text) {
    throw EConvertError(u"'" + text + u"' is not a valid integer value");
}

}  // namespace

// The environment is read once, on the first call; later changes to it have no effect.
int SystemCodePage() {
    static const int codePage = CodePageFromEnvironment();
    return codePage;
}

int SystemDefaultLCID() { return SystemCodePage() == 950 ? 1028 : 2052; }

UnicodeString AnsiToUnicode(const AnsiString& text) {
    return CodePageToUnicode(SystemCodePage(), text);
}

AnsiString UnicodeToAnsi(const UnicodeString& text) {
    return UnicodeToCodePage(SystemCodePage(), text);
}

// out is filled even when the result is false, with '?' for what could not be mapped.
bool TryUnicodeToAnsi(const UnicodeString& text, AnsiString& out) {
    return Encode(SystemCodePage(), text, out);
}

UnicodeString CodePageToUnicode(int codePage, const std::string& bytes) {
    CheckCodePage(codePage);
    UnicodeString out;
    Decode(codePage, bytes, true, out);
    return out;
}

std::string UnicodeToCodePage(int codePage, const UnicodeString& text) {
    CheckCodePage(codePage);
    std::string out;
    Encode(codePage, text, out);
    return out;
}

UnicodeString Utf8ToUnicode(const std::string& text) {
    if (text.empty()) return {};
    CheckLength(text.size());
    // One unit per byte is enough: a four-byte sequence becomes two units, shorter ones become
    // one. The extra unit is for the NUL.
    std::u16string buffer(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Malformed UTF-8 becomes U+FFFD rather than failing the whole text.
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(buffer.data()),
                         static_cast<int32_t>(buffer.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string UnicodeToUtf8(const UnicodeString& text) {
    if (text.empty()) return {};
    CheckLength(text.size());
    // A single unit needs at most three bytes, U+FFFD for a lone surrogate included; a surrogate
    // pair needs four of its six.
    std::string buffer(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

// Decodes strictly, because a '?' put in for a bad byte would silently name a different file. An
// empty path succeeds with an empty result.
bool AnsiPathToUtf8(const AnsiString& path, std::string& out) {
    UnicodeString wide;
    if (!Decode(SystemCodePage(), path, false, wide)) {
        out.clear();
        return false;
    }
    out = UnicodeToUtf8(wide);
    return true;
}

// Each byte is widened through unsigned char, so one above 0x7F becomes U+0080 to U+00FF instead
// of being sign-extended. Null gives an empty string.
UnicodeString U(const char* ascii) {
    UnicodeString out;
    if (ascii == nullptr) return out;
    for (const char* p = ascii; *p != '\0'; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

// Reads the sign, then the base prefix, then digits to the end, so "-$10" is -16.
int StrToInt(const UnicodeString& text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    unsigned base = 10;
    if (pos < text.size() && text[pos] == u'$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == u'0' &&
               (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
        base = 16;
        pos += 2;
    }
    // Catches text with no digits left: "", "-", "$" and "0x".
    if (pos >= text.size()) ThrowNotInteger(text);
    // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF = -1), as the
    // platform's conversion allows; decimal must fit the signed range.
    const unsigned long long limit =
        base == 16 ? 0xFFFFFFFFull
                   : (negative ? 0x80000000ull
                               : static_cast<unsigned long long>(std::numeric_limits<int>::max()));
    unsigned long long value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            ThrowNotInteger(text);
        value = value * base + digit;
        // Checking after each digit keeps value within 64 bits however long the text is.
        if (value > limit) ThrowNotInteger(text);
    }
    // Negating as unsigned avoids signed overflow: "-2147483648" has the bits 0x80000000, which
    // negate to themselves and read as the lowest int.
    const auto bits = static_cast<std::uint32_t>(value);
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}

// Bytes that do not decode become '?', which the digit loop rejects.
int StrToInt(const AnsiString& text) { return StrToInt(AnsiToUnicode(text)); }

UnicodeString IntToStr(long long value) { return U(std::to_string(value).c_str()); }

}  // namespace platform
