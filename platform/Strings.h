// Text types of the system and the conversions between them.
//
// AnsiString is 8-bit text in the system code page (GBK by default), used for
// paths handed to the file calls and for project files. UnicodeString and
// WideString are UTF-16, used for what windows show and for output paths.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using AnsiString = std::string;
using UnicodeString = std::u16string;
using WideString = std::u16string;

// The system code page: 936 (GBK) unless the locale is Chinese (Taiwan or
// Hong Kong), then 950 (BIG5). PIXMODO_CODEPAGE=936|950 overrides it.
int SystemCodePage();
// The system locale id: 1028 with code page 950, else 2052.
int SystemDefaultLCID();

// Code page <-> UTF-16. Bytes or characters the code page cannot map become
// '?' (as the system's own conversion does).
UnicodeString AnsiToUnicode(const AnsiString& text);
AnsiString UnicodeToAnsi(const UnicodeString& text);
// Like UnicodeToAnsi, but reports whether every character could be mapped.
bool TryUnicodeToAnsi(const UnicodeString& text, AnsiString& out);

// The same through code page 936 (GBK) or 950 (BIG5) by number, whatever the
// system code page is; other numbers throw platform::Exception.
UnicodeString CodePageToUnicode(int codePage, const std::string& bytes);
std::string UnicodeToCodePage(int codePage, const UnicodeString& text);

// UTF-8 (file names on disk, Qt) <-> UTF-16.
UnicodeString Utf8ToUnicode(const std::string& text);
std::string UnicodeToUtf8(const UnicodeString& text);
// A code page path to the UTF-8 name on disk; false when a byte sequence of
// the path is not valid in the code page.
bool AnsiPathToUtf8(const AnsiString& path, std::string& out);

// u"..." from plain ASCII, for short literals built at run time.
UnicodeString U(const char* ascii);

// The platform's string-to-integer conversion: optional blanks are not
// allowed; decimal, or hexadecimal with a leading '$' or "0x"; a leading
// sign. Throws EConvertError ("'<text>' is not a valid integer value").
int StrToInt(const UnicodeString& text);
int StrToInt(const AnsiString& text);
UnicodeString IntToStr(long long value);

}  // namespace platform
