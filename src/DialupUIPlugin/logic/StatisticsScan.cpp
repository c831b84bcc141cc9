/*
 * Checks an XML document held in memory in one forward pass and records byte offsets of its
 * elements instead of building a tree. A cursor, m_p, moves over the bytes; the grammar methods
 * advance it past what they accept and return false at the first fault, which fills the reason
 * string. scan() walks a whole document, while rescanItem() and attributeText() seek into a
 * document whose encoding flags are already known. The offsets count from the first byte of the
 * caller's array, so they hold only as long as its bytes stay as they are.
 */
#include "StatisticsScan.h"

#include <cstring>

#include "StatisticsChars.h"
#include "StatisticsFile.h"

namespace {

using Layout = StatisticsDocument::Layout;
using Place = StatisticsDocument::Place;
using ItemPlace = StatisticsDocument::ItemPlace;

using namespace StatisticsChars;

// Holds bare pointers into the bytes it is given, so the array must outlive the scanner and must
// not be changed or reallocated meanwhile. The reason string has to be empty at the start, since
// its being empty also means "no failure yet".
class Scanner {
public:
    Scanner(const QByteArray& bytes, QString* why)
        : m_begin(bytes.constData())
        , m_p(m_begin)
        , m_end(m_begin + bytes.size())
        , m_why(why)
        , m_of(classes().of)
    {
    }

    bool document(Place* root, bool* oneByte, bool* ascii);

private:
    // Returns false in every case, so a caller can report and leave in one statement.
    bool fail(const char* what)
    {
        // The first reason wins, so a caller that fails because a deeper call failed cannot
        // overwrite the precise one.
        if (m_why->isEmpty()) {
            int line = 1;
            const char* lineStart = m_begin;
            for (const char* q = m_begin; q < m_p && q < m_end; ++q) {
                if (*q == '\n') {
                    ++line;
                    lineStart = q + 1;
                }
            }
            *m_why = QStringLiteral("%1 at line %2, column %3")
                         .arg(QLatin1String(what))
                         .arg(line)
                         .arg(int(m_p - lineStart) + 1);
        }
        return false;
    }

    template <size_t N> bool at(const char (&literal)[N]) const
    {
        // N counts the literal's closing NUL, hence N - 1. The length is compared first so that
        // nothing is read past m_end.
        return size_t(m_end - m_p) >= N - 1 && std::memcmp(m_p, literal, N - 1) == 0;
    }

    int offset() const { return int(m_p - m_begin); }

    // The size bytes at a and at b (both readable) are the same. Names are short: a call to
    // memcmp or a loop per byte costs more than the bytes.
    bool sameName(const char* a, const char* b, int size) const
    {
#if defined(__SSE2__)
        // Both loads read 16 bytes whatever the size, so both must fit before m_end; names close
        // to the end go to memcmp below.
        if (size <= 16 && m_end - a >= 16 && m_end - b >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
            // Bits from size upwards are ignored, because bytes behind the names may differ. A
            // size of 3 gives the mask 0b111, and 16 gives 0xFFFF, which still fits the shift.
            const unsigned wanted = (1u << size) - 1u;
            return (equal & wanted) == wanted;
        }
#endif
        return std::memcmp(a, b, size_t(size)) == 0;
    }

    // One character beyond ASCII at m_p; false (m_p unchanged) when it is not an XML Char.
    bool wide(uint* cp)
    {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        // In a one-byte encoding the byte is the code point, so 0xE9 is U+00E9; in ASCII no such
        // byte is allowed.
        if (m_oneByte) {
            if (m_ascii)
                return false;
            *cp = c;
            ++m_p;
            return true;
        }
        // n is the number of continuation bytes and v the payload bits of the lead byte. 0xC0 and
        // 0xC1 are left out because they could only start an overlong form.
        int n = 0;
        uint v = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            v = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            v = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            v = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte and its n followers must all lie before m_end, or the loop below would
        // read past it.
        if (m_end - m_p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            const unsigned char t = static_cast<unsigned char>(m_p[i]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each follower adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
            v = (v << 6) | (t & 0x3Fu);
        }
        // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values past U+10FFFF, surrogates
        // and the two code points XML excludes.
        if ((n == 2 && v < 0x800) || (n == 3 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)
            || v == 0xFFFE || v == 0xFFFF) {
            return false;
        }
        m_p += n + 1;
        *cp = v;
        return true;
    }

    // Any Char up to the terminator (not included); false at the end or at a bad character.
    bool charsUntil(const char* terminator, bool noDoubleDash = false)
    {
        const size_t n = std::strlen(terminator);
        for (;;) {
            if (m_p >= m_end)
                return fail("unexpected end of the document");
            // The terminator is tested before the character rules, because "-->" itself begins
            // with the "--" that noDoubleDash refuses.
            if (size_t(m_end - m_p) >= n && std::memcmp(m_p, terminator, n) == 0)
                return true;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c < 0x80) {
                if (c < 0x20 && !(m_of[c] & kSpace))
                    return fail("a control character");
                if (noDoubleDash && c == '-' && m_end - m_p >= 2 && m_p[1] == '-')
                    return fail("\"--\" inside a comment");
                ++m_p;
            } else {
                uint cp = 0;
                if (!wide(&cp))
                    return fail("a byte that is not a character");
            }
        }
    }

    // Tells whether the cursor moved: callers use the result where XML demands white space and
    // ignore it where white space is optional.
    bool spaces()
    {
        const char* const s = m_p;
        const char* q = m_p;
        while (q < m_end && (m_of[static_cast<unsigned char>(*q)] & kSpace))
            ++q;
        m_p = q;
        return q != s;
    }

    // A stretch of the document's own bytes: nothing is copied and no NUL ends it, so comparisons
    // go by size.
    struct View {
        const char* data;
        int size;
        bool operator==(const View& other) const
        {
            return size == other.size && std::memcmp(data, other.data, size_t(size)) == 0;
        }
        bool is(const char* literal) const
        {
            return size_t(size) == std::strlen(literal) && std::memcmp(data, literal, size_t(size)) == 0;
        }
    };

    // The copying form, for names that are compared or changed as a QByteArray; out is left alone
    // on failure.
    bool name(QByteArray* out)
    {
        View view {};
        if (!name(&view))
            return false;
        *out = QByteArray(view.data, view.size);
        return true;
    }

    // Names are ASCII without a prefix: the format needs no more.
    bool name(View* out)
    {
        const char* s = m_p;
        if (m_p >= m_end || !(m_of[static_cast<unsigned char>(*m_p)] & kNameStart))
            return fail(m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x80 ? "a name beyond ASCII"
                                                                                : "a name expected");
        const char* q = m_p + 1;
        while (q < m_end && (m_of[static_cast<unsigned char>(*q)] & kName))
            ++q;
        m_p = q;
        // A name stopped by ':' or a byte beyond ASCII is refused here, with the cursor on that
        // byte, so the reason names the real cause and not a missing '=' or '>'.
        if (m_p < m_end && (*m_p == ':' || static_cast<unsigned char>(*m_p) >= 0x80))
            return fail(*m_p == ':' ? "a name with a prefix" : "a name beyond ASCII");
        if (m_p - s > StatisticsFile::kMaxName)
            return fail("a name longer than the readers of the file take");
        out->data = s;
        out->size = int(m_p - s);
        return true;
    }

    // A reference after '&'; its character (or UTF-16 pair) goes to out when given.
    bool reference(QString* out)
    {
        ++m_p; // '&'
        if (m_p < m_end && *m_p == '#') {
            ++m_p;
            // Only a small 'x' marks hexadecimal; in "&#X41;" the 'X' is then refused as a bad
            // decimal digit.
            const bool hex = m_p < m_end && *m_p == 'x';
            if (hex)
                ++m_p;
            uint v = 0;
            int digits = 0;
            for (; m_p < m_end && *m_p != ';'; ++m_p, ++digits) {
                const char c = *m_p;
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    return fail("a bad character reference");
                // Testing the limit after each digit also keeps v from overflowing: at most
                // 0x10FFFF * 16 + 15 is formed, which fits 32 bits, however many digits follow.
                v = v * (hex ? 16 : 10) + uint(d);
                if (v > 0x10FFFF)
                    return fail("a character reference out of range");
            }
            // The digit count catches "&#;" and "&#x;", which would otherwise pass as the value 0.
            if (m_p >= m_end || digits == 0)
                return fail("a bad character reference");
            ++m_p;
            // A reference may not bring in what the text itself may not hold: "&#9;" passes, while
            // "&#0;" and a surrogate such as "&#xD800;" fail.
            const bool isChar = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF)
                || (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF);
            if (!isChar)
                return fail("a reference to a character XML does not allow");
            if (out)
                out->append(QString::fromUcs4(&v, 1));
            return true;
        }
        View entity {};
        if (!name(&entity))
            return false;
        if (m_p >= m_end || *m_p != ';')
            return fail("a reference without ';'");
        ++m_p;
        // The two tables run in parallel, so their order must match. These five are the entities
        // XML predefines; others would need a document type declaration, which document() refuses.
        static const char* const names[] = { "amp", "lt", "gt", "quot", "apos" };
        static const char chars[] = { '&', '<', '>', '"', '\'' };
        for (int i = 0; i < 5; ++i) {
            if (entity.is(names[i])) {
                if (out)
                    out->append(QLatin1Char(chars[i]));
                return true;
            }
        }
        return fail("an undeclared entity");
    }

    bool comment()
    {
        // "--" is refused inside, which also covers a comment ending in '-'.
        m_p += 4; // "<!--"
        if (!charsUntil("-->", true))
            return false;
        m_p += 3;
        return true;
    }

    bool processingInstruction()
    {
        m_p += 2; // "<?"
        QByteArray target;
        if (!name(&target))
            return false;
        // The target "xml" is reserved in any letter case. A real declaration is consumed by
        // document() before this method can meet it, so one found here stands in the wrong place.
        if (target.toLower() == "xml")
            return fail("an XML declaration out of place");
        if (at("?>")) {
            m_p += 2;
            return true;
        }
        if (!spaces())
            return fail("a processing instruction without a space");
        if (!charsUntil("?>"))
            return false;
        m_p += 2;
        return true;
    }

    // Stops without an error at the first thing that is neither white space, comment nor
    // instruction; the caller decides whether that may stand there.
    bool misc()
    {
        for (;;) {
            spaces();
            if (at("<!--")) {
                if (!comment())
                    return false;
            } else if (at("<?")) {
                if (!processingInstruction())
                    return false;
            } else {
                return true;
            }
        }
    }

    // False has two meanings, told apart by the reason string: empty means the attribute is absent
    // and the cursor is back where it was, filled means it is malformed.
    bool pseudoAttribute(const char* wanted, QByteArray* value)
    {
        QByteArray key;
        const char* s = m_p;
        // Tested before name() is called, since name() would record a failure at the "?>" of a
        // declaration that merely ends here.
        if (m_p >= m_end || !(m_of[static_cast<unsigned char>(*m_p)] & kNameStart))
            return false;
        if (!name(&key) || key != wanted) {
            // Stepping back lets the next attribute be tried at the same place: with no encoding
            // given, "standalone" is read here, put back and then read again by its own call.
            m_p = s;
            return false;
        }
        spaces();
        if (m_p >= m_end || *m_p != '=')
            return fail("'=' expected in the XML declaration");
        ++m_p;
        spaces();
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return fail("a quoted value expected in the XML declaration");
        const char quote = *m_p++;
        const char* v = m_p;
        while (m_p < m_end && *m_p != quote) {
            const char c = *m_p;
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                    || c == '_' || c == '-'))
                return fail("a bad value in the XML declaration");
            ++m_p;
        }
        if (m_p >= m_end)
            return fail("unexpected end of the document");
        *value = QByteArray(v, int(m_p - v));
        ++m_p;
        return true;
    }

    bool declaration(bool* oneByte)
    {
        m_p += 5; // "<?xml"
        QByteArray value;
        // The deeper reason is kept if there is one; the general one is given only when the
        // version is simply not there.
        if (!spaces() || !pseudoAttribute("version", &value))
            return m_why->isEmpty() ? fail("no version in the XML declaration") : false;
        if (value != "1.0")
            return fail("an XML version other than 1.0");
        // If the encoding is absent, this flag stays true and the same white space serves for
        // standalone.
        bool space = spaces();
        if (space && pseudoAttribute("encoding", &value)) {
            const QByteArray encoding = value.toLower();
            if (encoding == "us-ascii" || encoding == "ascii") {
                // wide() depends on these flags, so they are set before anything behind the
                // declaration is read. Without a declared encoding both stay false and the bytes
                // are read as UTF-8.
                m_oneByte = m_ascii = true;
            } else if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso_8859-1") {
                m_oneByte = true;
            } else if (encoding != "utf-8" && encoding != "utf8") {
                return fail("an encoding other than UTF-8, ASCII and Latin-1");
            }
            // Read afresh, because standalone needs white space of its own after the encoding's
            // value.
            space = spaces();
        } else if (!m_why->isEmpty()) {
            return false;
        }
        if (space && pseudoAttribute("standalone", &value)) {
            if (value != "yes" && value != "no")
                return fail("a bad standalone value");
            spaces();
        } else if (!m_why->isEmpty()) {
            return false;
        }
        if (!at("?>"))
            return fail("a bad XML declaration");
        m_p += 2;
        *oneByte = m_oneByte;
        return true;
    }

public:
    // An attribute value after its quote, up to the closing one; resolved into out if given.
    // plain: the raw bytes are the value (no reference, no white space to normalise).
    bool attributeValue(char quote, QString* out, bool* plain)
    {
        for (;;) {
            if (!out) {
                // Plain bytes are skipped in one run when the value is only checked. With out
                // given this is left out, since each character has to be appended.
                const char* q = m_p;
                while (q < m_end && (m_of[static_cast<unsigned char>(*q)] & kAttrPlain))
                    ++q;
                m_p = q;
            }
            if (m_p >= m_end)
                return fail("unexpected end of the document");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == static_cast<unsigned char>(quote)) {
                ++m_p;
                return true;
            }
            if (c < 0x80) {
                if (m_of[c] & kAttr) {
                    // A reader turns a tab or line end in a value into a space, so the raw bytes
                    // differ from the value. An ordinary space does not.
                    if (m_of[c] & kSpace && c != ' ')
                        *plain = false;
                    if (out) {
                        // Line ends and tabs are read as spaces; "\r\n" as one.
                        if (c == '\r' && m_end - m_p >= 2 && m_p[1] == '\n')
                            ++m_p;
                        out->append(QLatin1Char((m_of[c] & kSpace) ? ' ' : char(c)));
                    }
                    ++m_p;
                } else if (c == '&') {
                    *plain = false;
                    if (!reference(out))
                        return false;
                } else if (c == '<') {
                    return fail("'<' in an attribute value");
                } else if (c == '"' || c == '\'') {
                    // The closing quote was handled above, so this is the other kind, which may
                    // stand in the value as it is.
                    if (out)
                        out->append(QLatin1Char(char(c)));
                    ++m_p;
                } else {
                    return fail("a control character");
                }
            } else {
                const char* s = m_p;
                uint cp = 0;
                if (!wide(&cp))
                    return fail("a byte that is not a character");
                // A Latin-1 byte is not UTF-8, so the value has to be converted and its raw bytes
                // cannot stand for it.
                if (m_oneByte)
                    *plain = false;
                if (out)
                    out->append(m_oneByte ? QString(QChar(cp)) : QString::fromUtf8(s, int(m_p - s)));
            }
        }
    }

    // Checks nothing: offset must lie within the bytes, and the flags must be those of the
    // document, because the declaration is not read again.
    void seek(int offset, bool oneByte, bool ascii = false)
    {
        m_p = m_begin + offset;
        m_oneByte = oneByte;
        m_ascii = ascii;
    }

    // The element at m_p again, at its depth; it must end at end. An item's children go to
    // values when given.
    bool elementAgain(int depth, Place* record, ItemPlace* item, std::vector<Place>* values, int end)
    {
        // Set even when null, so that places from an earlier call are not added to.
        m_values = values;
        // element() takes the '<' as its caller saw it; here it may be gone.
        return m_p < m_end && *m_p == '<' && element(depth, record, item) && offset() == end;
    }

private:
    // From '<' of a start tag. record and item (either may be null) receive its place; the
    // root's children go to m_items, an item's to m_values, where those are set.
    bool element(int depth, Place* record, ItemPlace* item);
    // The same for the common "<name>text</name>" (no attributes, plain text); false with
    // nothing read or recorded when the element is anything else.
    bool leaf(Place* record);

    // Both lists are filled by depth in element(): the root's children at depth 1, an item's
    // children at depth 2. Null means the elements are checked but not recorded.
    std::vector<ItemPlace>* m_items = nullptr;
    std::vector<Place>* m_values = nullptr;

public:
    void setItems(std::vector<ItemPlace>* items)
    {
        m_items = items;
    }

private:
    const char* m_begin;
    const char* m_p;
    const char* m_end;
    QString* m_why;
    const unsigned char* m_of;
    bool m_oneByte = false;
    bool m_ascii = false;
};

bool Scanner::leaf(Place* record)
{
    // The scan runs on q, and m_p moves only after the end tag has matched. A false therefore
    // leaves the cursor on '<', where element() can start over.
    const char* const start = m_p;
    const char* q = start + 1;
    if (q >= m_end || !(m_of[static_cast<unsigned char>(*q)] & kNameStart))
        return false;
    const char* const nameStart = q;
    for (++q; q < m_end && (m_of[static_cast<unsigned char>(*q)] & kName);)
        ++q;
    // '>' must follow the name at once; white space, an attribute, "/>" or a prefix is left to
    // element(), which also reports what is wrong.
    if (q >= m_end || *q != '>' || q - nameStart > StatisticsFile::kMaxName)
        return false;
    const int nameSize = int(q - nameStart);
    const char* const contentStart = ++q;
    const char* textEnd = contentStart;
    // Only a recorded leaf needs where its text ends.
    q = record ? plainText(q, m_end, m_of, &textEnd) : plainText<false>(q, m_end, m_of, &textEnd);
    // The end tag takes nameSize + 3 bytes: "</sum>" has 6 for a name of 3, with its '>' at q[5].
    // Anything else, such as "</sum >" or a nested element, goes the general way.
    if (m_end - q < nameSize + 3 || q[0] != '<' || q[1] != '/' || q[nameSize + 2] != '>'
        || !sameName(q + 2, nameStart, nameSize))
        return false;
    m_p = q + nameSize + 3;
    if (record) {
        // For "<sum>12 </sum>" at offset 0 this gives nameStart 1, contentStart 5, tailStart 7,
        // contentEnd 8 and end 14.
        record->start = int(start - m_begin);
        record->nameStart = int(nameStart - m_begin);
        record->nameSize = nameSize;
        record->contentStart = int(contentStart - m_begin);
        record->contentEnd = int(q - m_begin);
        record->tailStart = int(textEnd - m_begin);
        record->tailAfterMarkup = textEnd == contentStart;
        record->end = offset();
    }
    return true;
}

bool Scanner::element(int depth, Place* record, ItemPlace* item)
{
    // The root is depth 1, an item 2 and an item's child 3. The limit also bounds the recursion,
    // and so the stack a deeply nested document can use.
    if (depth > StatisticsFile::kMaxDepth)
        return fail("nested deeper than the allowed levels");
    if (record)
        record->start = offset();
    if (item)
        item->start = offset();
    ++m_p; // '<'
    View tag {};
    if (!name(&tag))
        return false;
    // Attributes given twice are refused; elements have few.
    View seen[16];
    int seenCount = 0;
    std::vector<View> more;
    for (;;) {
        const bool space = spaces();
        if (m_p >= m_end)
            return fail("unexpected end of the document");
        // Tested before the demand for white space, because none is needed in front of "/>" or
        // '>'.
        if (*m_p == '/' || *m_p == '>')
            break;
        if (!space)
            return fail("a space expected between attributes");
        View key {};
        if (!name(&key))
            return false;
        for (int i = 0; i < seenCount; ++i) {
            if (seen[i] == key)
                return fail("an attribute given twice");
        }
        for (const View& other : more) {
            if (other == key)
                return fail("an attribute given twice");
        }
        // The first 16 names need no allocation; later ones go to the vector, so the search for
        // duplicates covers them all.
        if (seenCount < 16)
            seen[seenCount++] = key;
        else
            more.push_back(key);
        spaces();
        if (m_p >= m_end || *m_p != '=')
            return fail("'=' expected after an attribute name");
        ++m_p;
        spaces();
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return fail("a quoted attribute value expected");
        const char quote = *m_p++;
        const int valueStart = offset();
        bool plain = true;
        if (!attributeValue(quote, nullptr, &plain))
            return false;
        // attributeValue() has already passed the closing quote, hence the - 1: a value "ab"
        // starting at 10 leaves the cursor at 13, and the size is 2. When keyPlain is false, the
        // key must be resolved before it is compared.
        if (item && key.is("itemname")) {
            item->keyStart = valueStart;
            item->keySize = offset() - 1 - valueStart;
            item->keyPlain = plain;
        }
    }
    if (record) {
        record->nameStart = int(tag.data - m_begin);
        record->nameSize = tag.size;
    }
    if (*m_p == '/') {
        const int slash = offset();
        ++m_p;
        if (m_p >= m_end || *m_p != '>')
            return fail("'>' expected");
        ++m_p;
        if (record) {
            // -1 tells "<a/>" from "<a></a>", where contentStart and contentEnd are equal and not
            // negative.
            record->contentStart = -1;
            record->contentEnd = record->tailStart = slash;
            record->end = offset();
        }
        if (item)
            item->end = offset();
        return true;
    }
    ++m_p; // '>'
    // From tailStart to the cursor there is only white space; afterMarkup says whether markup, the
    // start tag included, or text stands before it. Each branch of the loop has to keep the two in
    // step.
    int tailStart = offset();
    bool afterMarkup = true;
    if (record)
        record->contentStart = tailStart;
    std::vector<ItemPlace>* const items = depth == 1 ? m_items : nullptr;
    std::vector<Place>* const values = depth == 2 ? m_values : nullptr;
    for (;;) {
        // Character data: the common characters in one tight loop, then where its white
        // space at the end begins.
        const char* const run = m_p;
        const char* textEnd = run;
        m_p = plainText(m_p, m_end, m_of, &textEnd);
        // A run of white space alone changes nothing, so it goes on extending the tail that began
        // behind the last markup or text.
        if (textEnd != run) {
            afterMarkup = false;
            tailStart = int(textEnd - m_begin);
        }
        if (m_p >= m_end)
            return fail("unexpected end of the document");
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '<') {
            const char next = m_end - m_p >= 2 ? m_p[1] : '\0';
            if (next == '/')
                break;
            if (next != '!' && next != '?') {
                // A child element: the common case.
                const int indentStart = afterMarkup ? tailStart : offset();
                Place* child = nullptr;
                ItemPlace* childItem = nullptr;
                if (items) {
                    // The pointer into the vector stays valid during the child's scan: deeper
                    // levels add nothing to this list, and the next emplace_back comes after the
                    // child is done.
                    items->emplace_back();
                    childItem = &items->back();
                    childItem->indentStart = indentStart;
                } else if (values) {
                    values->emplace_back();
                    child = &values->back();
                    child->indentStart = indentStart;
                }
                // Items take the general path: their names are recorded there.
                const bool simple = depth >= 2 && depth < StatisticsFile::kMaxDepth && leaf(child);
                // Without simple, the cursor is still on '<', as element() needs. leaf() does not
                // check the depth, so the condition above keeps it away from children past the
                // limit and element() reports them.
                if (!simple && !element(depth + 1, child, childItem))
                    return false;
            } else if (at("<!--")) {
                if (!comment())
                    return false;
            } else if (at("<![CDATA[")) {
                m_p += 9;
                if (!charsUntil("]]>"))
                    return false;
                m_p += 3;
            } else if (next == '?') {
                if (!processingInstruction())
                    return false;
            } else {
                return fail("markup not allowed in content");
            }
            afterMarkup = true;
            // Child, comment, instruction and CDATA section alike end the old tail, and a new one
            // starts behind them.
            tailStart = offset();
        } else if (c == '&') {
            if (!reference(nullptr))
                return false;
            // A reference counts as text even when it stands for white space, so "&#32;" is never
            // part of the tail.
            afterMarkup = false;
            tailStart = offset();
        } else if (c == '>' || c == ']') {
            // XML forbids "]]>" in text outside a CDATA section; a single ']' or '>' is ordinary
            // text.
            if (at("]]>"))
                return fail("\"]]>\" in text");
            ++m_p;
            afterMarkup = false;
            tailStart = offset();
        } else if (c < 0x80) {
            return fail("a control character");
        } else {
            uint cp = 0;
            if (!wide(&cp))
                return fail("a byte that is not a character");
            afterMarkup = false;
            tailStart = offset();
        }
    }
    if (record) {
        // In "<a><b/>\n</a>" the tail is the line end: tailStart is 7, contentEnd 8, and it
        // follows markup.
        record->contentEnd = offset();
        record->tailStart = tailStart;
        record->tailAfterMarkup = afterMarkup;
    }
    m_p += 2; // "</"
    const char* s = m_p;
    if (m_end - m_p < tag.size || !sameName(m_p, tag.data, tag.size))
        return fail("an end tag that does not match");
    m_p += tag.size;
    // The comparison covers only the tag's own length, so "</ab>" would pass for "a" without this
    // look at the next byte. The cursor goes back so that the reason points at the name.
    if (m_p < m_end && (m_of[static_cast<unsigned char>(*m_p)] & kName)) {
        m_p = s;
        return fail("an end tag that does not match");
    }
    spaces();
    if (m_p >= m_end || *m_p != '>')
        return fail("'>' expected");
    ++m_p;
    if (record)
        record->end = offset();
    if (item)
        item->end = offset();
    return true;
}

bool Scanner::document(Place* root, bool* oneByte, bool* ascii)
{
    *oneByte = false;
    *ascii = false;
    // UTF-16 byte order marks, refused by name here; otherwise the reason given would be text
    // outside the root.
    if (m_end - m_p >= 2
        && ((static_cast<unsigned char>(m_p[0]) == 0xFE && static_cast<unsigned char>(m_p[1]) == 0xFF)
            || (static_cast<unsigned char>(m_p[0]) == 0xFF && static_cast<unsigned char>(m_p[1]) == 0xFE))) {
        return fail("an encoding other than UTF-8, ASCII and Latin-1");
    }
    // The UTF-8 mark is skipped but still counted in the offsets.
    if (at("\xEF\xBB\xBF"))
        m_p += 3;
    // White space must follow "<?xml", since a longer target with the same beginning is an
    // ordinary instruction. A declaration counts only at the very start; after white space, misc()
    // meets it and refuses it.
    if (at("<?xml") && m_end - m_p > 5 && (m_of[static_cast<unsigned char>(m_p[5])] & kSpace)) {
        if (!declaration(oneByte))
            return false;
        *ascii = m_ascii;
    }
    if (!misc())
        return false;
    if (at("<!DOCTYPE"))
        return fail("a document type declaration");
    // misc() has passed everything allowed before the root, so only the root's '<' may stand here.
    if (m_p >= m_end || *m_p != '<')
        return fail(m_p >= m_end ? "no root element" : "text outside the root element");
    root->indentStart = offset();
    if (!element(1, root, nullptr))
        return false;
    if (!misc())
        return false;
    // One root only: a second element or stray text behind it ends up here.
    if (m_p != m_end)
        return fail("content after the root element");
    return true;
}

} // namespace

namespace StatisticsScan {

bool scan(
    const QByteArray& bytes, StatisticsDocument::Layout* layout, bool* oneByte, bool* ascii, QString* why)
{
    *layout = StatisticsDocument::Layout();
    // Room for a file laid out as ours (an item in about 200 bytes): growing the places
    // costs more than checking the bytes.
    layout->items.reserve(size_t(bytes.size() / 128));
    // fail() writes only into an empty string, so a text left from an earlier call would hide the
    // new reason. why must not be null.
    why->clear();
    Scanner scanner(bytes, why);
    // Only the items are recorded in this pass; their children are checked, but get places only
    // through rescanItem().
    scanner.setItems(&layout->items);
    return scanner.document(&layout->root, oneByte, ascii);
}

bool rescanItem(const QByteArray& bytes, int start, int end, bool oneByte, bool ascii,
    StatisticsDocument::ItemPlace* item, StatisticsDocument::Place* parts,
    std::vector<StatisticsDocument::Place>* values)
{
    // The reason is dropped, and the caller learns only whether the item held.
    QString why;
    Scanner scanner(bytes, &why);
    scanner.seek(start, oneByte, ascii);
    // Depth 2 places the element as a child of the root, so the nesting limit counts as in a full
    // scan and its children go to values. They are appended: entries already there stay, and a
    // failure can leave some behind.
    return scanner.elementAgain(2, parts, item, values, end);
}

QString attributeText(const QByteArray& bytes, int start, bool oneByte)
{
    QString why;
    QString out;
    bool plain = true;
    Scanner scanner(bytes, &why);
    scanner.seek(start, oneByte);
    // The byte before start is the opening quote and tells which one ends the value, so start must
    // be at least 1. The result is not looked at, as the value has been checked before.
    scanner.attributeValue(bytes.at(start - 1), &out, &plain);
    return out;
}

} // namespace StatisticsScan
