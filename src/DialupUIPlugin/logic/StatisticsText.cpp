/*
 * Turns a checked stretch of element content into the text it stands for, in one forward pass.
 * Each turn of the loop takes one piece: markup, a reference or a run of characters. It relies on
 * the earlier check, so start and end must enclose whole constructs.
 */
#include "StatisticsText.h"

#include <cstring>

namespace StatisticsText {

QString textOf(const QByteArray& bytes, int start, int end, bool oneByte)
{
    // The bytes were checked: tags, comments and instructions are skipped, references and
    // CDATA read, line ends read as "\n".
    QString out;
    const char* p = bytes.constData() + start;
    const char* const e = bytes.constData() + end;
    const auto skipPast = [&](const char* terminator) {
        const char* found
            = static_cast<const char*>(memmem(p, size_t(e - p), terminator, std::strlen(terminator)));
        p = found ? found + std::strlen(terminator) : e;
    };
    const auto appendRun = [&](const char* from, const char* to) {
        QByteArray run(from, int(to - from));
        // "\r\n" goes first; the other way round, it would become two line ends.
        run.replace("\r\n", "\n").replace('\r', '\n');
        out += oneByte ? QString::fromLatin1(run) : QString::fromUtf8(run);
    };
    while (p < e) {
        if (*p == '<') {
            if (e - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
                const char* s = p + 9;
                skipPast("]]>");
                // p is already behind "]]>", so the last three bytes are left off.
                appendRun(s, p - 3);
            } else if (e - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                skipPast("-->");
            } else if (e - p >= 2 && p[1] == '?') {
                skipPast("?>");
            } else {
                // A tag: quoted values may hold '>'.
                char quote = 0;
                // In <b t="a>b"> the first '>' is inside quotes and does not end the tag. Only the
                // tag is skipped, so text within child elements is kept.
                for (++p; p < e; ++p) {
                    if (quote) {
                        if (*p == quote)
                            quote = 0;
                    } else if (*p == '"' || *p == '\'') {
                        quote = *p;
                    } else if (*p == '>') {
                        ++p;
                        break;
                    }
                }
            }
        } else if (*p == '&') {
            const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(e - p)));
            const QByteArray ref(p + 1, int(semi - p - 1));
            p = semi + 1;
            if (ref.startsWith('#')) {
                bool ok = false;
                // "&#x41;" leaves "41", read in base 16 as 'A'. The character bypasses appendRun,
                // so "&#13;" stays a carriage return.
                const uint v = ref.startsWith("#x") ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
                out += QString::fromUcs4(&v, 1);
            } else {
                out += QLatin1Char(ref == "amp" ? '&'
                        : ref == "lt"           ? '<'
                        : ref == "gt"           ? '>'
                        : ref == "quot"         ? '"'
                                                : '\'');
            }
        } else {
            const char* s = p;
            while (p < e && *p != '<' && *p != '&')
                ++p;
            // The run ends at an ASCII byte or at e, so no UTF-8 sequence is split before
            // decoding.
            appendRun(s, p);
        }
    }
    return out;
}

} // namespace StatisticsText
