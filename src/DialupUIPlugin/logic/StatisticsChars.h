#ifndef STATISTICSCHARS_H
#define STATISTICSCHARS_H

#include <cstddef>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes of the statistics file as its check sees them: what each ASCII byte may be, and
// the runs of character data that need no closer look. Internal to StatisticsScan.
namespace StatisticsChars {

enum : unsigned char { kText = 1, kNameStart = 2, kName = 4, kSpace = 8, kAttr = 16, kAttrPlain = 32 };

struct Classes {
    unsigned char of[256] = {};
    Classes()
    {
        for (int c = 0x20; c < 0x80; ++c)
            of[c] = kText | kAttr;
        for (int c : { '\t', '\n', '\r' })
            of[c] = kText | kAttr | kSpace;
        of[int(' ')] |= kSpace;
        for (int c : { '<', '&', '>', ']' })
            of[c] &= ~kText; // '>' and ']' only matter as "]]>"
        for (int c : { '<', '&', '"', '\'' })
            of[c] &= ~kAttr;
        for (int c = 0x20; c < 0x80; ++c) {
            if (of[c] & kAttr)
                of[c] |= kAttrPlain; // as it stands in the value
        }
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] |= kNameStart | kName;
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] |= kNameStart | kName;
        of[int('_')] |= kNameStart | kName;
        for (int c = '0'; c <= '9'; ++c)
            of[c] |= kName;
        of[int('-')] |= kName;
        of[int('.')] |= kName;
    }
};

inline const Classes& classes()
{
    static const Classes table;
    return table;
}

// Past the character data at p that needs no closer look (no markup, reference, ']' or '>',
// control character or byte beyond ASCII); *textEnd: after its last byte that is not white
// space, left as it is when there is none (track: false, where nobody needs it, is
// markedly cheaper). Sixteen bytes at a time where the machine can.
template <bool track = true>
inline __attribute__((always_inline)) const char* plainText(
    const char* p, const char* const end, const unsigned char* of, const char** textEnd)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i bracket = _mm_set1_epi8(']');
    const __m128i control = _mm_set1_epi8(0x20); // signed: bytes beyond ASCII are below it too
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i blank = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lineSpace = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
        const __m128i stop
            = _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                               _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, bracket))),
                _mm_andnot_si128(lineSpace, _mm_cmplt_epi8(v, control)));
        const unsigned stops = unsigned(_mm_movemask_epi8(stop));
        if (!track) {
            if (stops)
                return p + __builtin_ctz(stops);
            p += 16;
            continue;
        }
        unsigned text
            = ~unsigned(_mm_movemask_epi8(_mm_or_si128(lineSpace, _mm_cmpeq_epi8(v, blank)))) & 0xFFFFu;
        const int plain = stops ? __builtin_ctz(stops) : 16;
        text &= (1u << plain) - 1u;
        if (text)
            *textEnd = p + (32 - __builtin_clz(text));
        p += plain;
        if (stops)
            return p;
    }
#endif
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!(of[c] & kText))
            break;
        if (!(of[c] & kSpace))
            *textEnd = p + 1;
    }
    return p;
}

} // namespace StatisticsChars

#endif // STATISTICSCHARS_H
