/*
 * Converts text between UTF-8, UTF-16 and code page 936 on top of ICU. UTF-8 goes through ICU's
 * UTF-8 string functions, with U+FFFD for bad input. Code page 936 goes through a per-thread
 * windows-936 converter whose from-Unicode callback writes '?'. The Windows-shaped entry points
 * build the result in a temporary string, and Deliver then either copies it out or only reports
 * its length. Encoding to 936 first composes each base character with the combining marks that
 * follow it.
 */
#include "platform/codepage/codepage.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>

namespace codepage {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Every character the code page lacks becomes '?', default-ignorable ones (such as U+FEFF) included, which
// ICU's own substitution would drop.
void SubstituteQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                            UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
    *status = U_ZERO_ERROR;
    // The status was cleared just above, so the conversion carries on past this character after
    // writing the '?' instead of stopping with an error.
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, status);
}

// One converter per thread: ICU converters keep state and must not be shared.
UConverter* Gbk() {
    thread_local Converter conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_open("windows-936", &status));
        if (c) {
            status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(c.get(), SubstituteQuestionMark, nullptr, nullptr, nullptr, &status);
        }
        return c;
    }();
    // Clears any state left by the previous conversion on this thread, so each call starts fresh.
    ucnv_reset(conv.get());
    return conv.get();
}

std::u16string DecodeUtf8(const char* in, int n) {
    if (n <= 0) return {};
    std::u16string out(static_cast<size_t>(n), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), n, &length, in, n, 0xFFFD, nullptr, &status);
    // On any ICU error the result is empty, never partial.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

std::string EncodeUtf8(const char16_t* in, int n) {
    if (n <= 0) return {};
    // Three bytes per UTF-16 unit covers the worst case. A BMP unit needs at most 3 bytes, and a
    // surrogate pair needs 4 bytes for its 2 units.
    std::string out(static_cast<size_t>(n) * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(in), n,
                       0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

std::u16string DecodeGbk(const char* in, int n) {
    if (n <= 0) return {};
    // Each single byte or byte pair of the input yields at most one UTF-16 unit, so two units per
    // byte leaves ample room.
    std::u16string out(static_cast<size_t>(n) * 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(Gbk(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), in,
                                   n, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

std::string EncodeGbk(const char16_t* in, int n) {
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) * 2 + 2, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(Gbk(), out.data(), static_cast<int32_t>(out.size()),
                                     reinterpret_cast<const UChar*>(in), n, &status);
    // U_STRING_NOT_TERMINATED_WARNING means the output exactly filled the buffer with no room for
    // a NUL. The length is still correct then.
    out.resize(U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING ? static_cast<size_t>(length) : 0);
    return out;
}

bool IsCombiningMark(UChar32 c) {
    int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// A base character followed by combining marks becomes its precomposed form where one exists;
// every other character (CJK compatibility ideographs included) stays as it is.
std::u16string ComposeMarks(const char16_t* in, int n) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::u16string out;
    out.reserve(static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
        UChar32 base;
        U16_NEXT(in, i, n, base);
        // If NFC data cannot be loaded, nfc is null and every character passes through unchanged.
        // Example: 'e' followed by U+0301 becomes U+00E9. A non-mark, or a mark that does not
        // pair, ends the run and is read as the next base.
        while (nfc && U_SUCCESS(status) && i < n) {
            int next = i;
            UChar32 mark;
            U16_NEXT(in, next, n, mark);
            if (!IsCombiningMark(mark)) break;
            UChar32 composed = nfc->composePair(base, mark);
            if (composed < 0) break;
            base = composed;
            i = next;
        }
        char16_t units[2];
        int length = 0;
        // units holds two code units, the most any code point takes, so the unchecked append stays
        // within it.
        U16_APPEND_UNSAFE(units, length, base);
        out.append(units, static_cast<size_t>(length));
    }
    return out;
}

template <class Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* out, int outSize) {
    int needed = static_cast<int>(result.size());
    if (outSize == 0) return needed;
    if (outSize < needed || out == nullptr) return 0;
    std::memcpy(out, result.data(), result.size() * sizeof(Unit));
    return needed;
}

}  // namespace

int MultiByteToWideChar(unsigned codePage, std::uint32_t, const char* in, int inLength, char16_t* out,
                        int outSize) {
    if (in == nullptr || inLength <= 0) return 0;
    // Any code page other than CP_UTF8 is treated as 936, and the flags are not looked at.
    std::u16string result = codePage == CP_UTF8 ? DecodeUtf8(in, inLength) : DecodeGbk(in, inLength);
    return Deliver(result, out, outSize);
}

int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* in, int inLength, char* out,
                        int outSize) {
    if (in == nullptr || inLength <= 0) return 0;
    std::u16string composed;
    // Composition happens only when this flag is set. Utf16ToCp936 below always composes.
    if (flags & WC_COMPOSITECHECK) {
        composed = ComposeMarks(in, inLength);
        in = composed.data();
        inLength = static_cast<int>(composed.size());
    }
    std::string result = codePage == CP_UTF8 ? EncodeUtf8(in, inLength) : EncodeGbk(in, inLength);
    return Deliver(result, out, outSize);
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return DecodeUtf8(utf8.data(), static_cast<int>(utf8.size())); }

std::string Utf16ToUtf8(std::u16string_view utf16) {
    return EncodeUtf8(utf16.data(), static_cast<int>(utf16.size()));
}

std::string Utf16ToCp936(std::u16string_view utf16) {
    std::u16string composed = ComposeMarks(utf16.data(), static_cast<int>(utf16.size()));
    return EncodeGbk(composed.data(), static_cast<int>(composed.size()));
}

std::u16string Cp936ToUtf16(std::string_view cp936) {
    return DecodeGbk(cp936.data(), static_cast<int>(cp936.size()));
}

std::string Utf8ToCp936(std::string_view utf8) { return Utf16ToCp936(Utf8ToUtf16(utf8)); }

std::string Cp936ToUtf8(std::string_view cp936) { return Utf16ToUtf8(Cp936ToUtf16(cp936)); }

}  // namespace codepage
