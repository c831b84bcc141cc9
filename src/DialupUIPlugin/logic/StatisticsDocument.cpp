/*
 * Keeps an XML statistics document as its bytes plus a table of offsets into them, and edits the
 * bytes directly so that the layout around a change survives. Reading has the scanner check the
 * bytes and fill the table. An update looks for the item by name, then replaces a value element,
 * adds one to the item, or adds a whole item. A replacement only shifts the stored offsets, while
 * an addition is built aside and read again before it takes over. Bytes and offsets must change
 * together, since each offset is an index into the current bytes.
 */
#include "StatisticsDocument.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "StatisticsFile.h"
#include "StatisticsScan.h"
#include "StatisticsText.h"

namespace {

// As the document-tree writer escaped: '<' and '&' always, '>' only closing "]]>"; attribute
// values also quotes, tabs and line breaks. A one-byte file takes references beyond ASCII.
QByteArray escaped(const QString& text, bool attribute, bool oneByte)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '<') {
            out += QLatin1String("&lt;");
        } else if (u == '&') {
            // Looks at the output built so far, which still holds "]]" because ']' is copied as it
            // is: "a]]>b" becomes "a]]&gt;b", while "a>b" stays unchanged.
            out += QLatin1String("&amp;");
        } else if (u == '>' && out.endsWith(QLatin1String("]]"))) {
            out += QLatin1String("&gt;");
        } else if (attribute && u == '"') {
            // Written as a reference in text too, since an XML reader turns a literal carriage
            // return into a line feed. Line feeds and tabs need this only in attributes, where
            // they would be read back as spaces.
            out += QLatin1String("&quot;");
        } else if (u == '\r') {
            out += QLatin1String("&#xd;");
        } else if (attribute && u == '\n') {
            out += QLatin1String("&#xa;");
        } else if (attribute && u == '\t') {
            out += QLatin1String("&#x9;");
        } else {
            out += c;
        }
    }
    if (!oneByte)
        return out.toUtf8();
    QByteArray bytes;
    // Whole code points, so that a surrogate pair gives one reference: U+1F600 becomes
    // "&#x1f600;". Two references to the halves would not be valid XML.
    const QVector<uint> points = out.toUcs4();
    for (const uint point : points) {
        if (point < 0x80)
            bytes += char(point);
        else
            bytes += "&#x" + QByteArray::number(point, 16) + ';';
    }
    return bytes;
}

// The name goes in unescaped, so it must already be a valid element name; only the text is
// escaped.
QByteArray textElement(const QByteArray& name, const QString& text, bool oneByte)
{
    return '<' + name + '>' + escaped(text, false, oneByte) + "</" + name + '>';
}

// The white space before an element when it starts a line ("\n" and the indentation).
using Place = StatisticsDocument::Place;

template <typename Element> QByteArray lineBreakBefore(const QByteArray& bytes, const Element& element)
{
    // "\n    " before an element is returned whole, blank lines included; two spaces after a
    // sibling on the same line give an empty result.
    const QByteArray space = bytes.mid(element.indentStart, element.start - element.indentStart);
    return space.contains('\n') ? space : QByteArray();
}

QByteArray indentOf(const QByteArray& lineBreak)
{
    // Without a line break lastIndexOf gives -1, so the cut starts at 0 and an empty input stays
    // empty. "\n\n    " gives the four spaces.
    return lineBreak.mid(lineBreak.lastIndexOf('\n') + 1);
}

QByteArray newlineOf(const QByteArray& lineBreak)
{
    return lineBreak.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// How a new child of parent starts its line: as its last child that starts one does, else one
// step in from the parent; empty in a file kept on one line.
template <typename Child>
QByteArray childBreak(
    const QByteArray& bytes, const Place& parent, const Child* children, int count, bool root)
{
    // Goes backwards, so the new child copies its nearest neighbour that starts a line.
    for (int i = count - 1; i >= 0; --i) {
        const QByteArray found = lineBreakBefore(bytes, children[i]);
        if (!found.isEmpty())
            return found;
    }
    if (count > 0)
        return QByteArray(); // children on one line
    // No children to copy from: the parent's own line break is the base for one step of
    // indentation.
    QByteArray own = lineBreakBefore(bytes, parent);
    if (own.isEmpty()) {
        // The root, or an item on the root's line: indented when its content has lines.
        const bool lines = parent.contentStart >= 0
            ? bytes.mid(parent.contentStart, parent.contentEnd - parent.contentStart).contains('\n')
            : root;
        if (!lines)
            return QByteArray();
        own = QByteArrayLiteral("\n");
    }
    // A parent at "\r\n\t" gives "\r\n\t\t", and one at "\n    " gives "\n" and eight spaces. A
    // bare "\n" has no tab, so its child gets four spaces.
    const QByteArray indent = indentOf(own);
    return newlineOf(own) + indent
        + (indent.contains('\t') ? QByteArrayLiteral("\t") : QByteArrayLiteral("    "));
}

// The bytes with markup as parent's new last child, in the parent's layout.
QByteArray withChild(
    const QByteArray& bytes, const Place& parent, const QByteArray& markup, const QByteArray& lineBreak)
{
    QByteArray out = bytes;
    // What puts the parent's end tag on its own line, at the parent's indentation. Empty when the
    // child does not start a line, which keeps one-line files on one line.
    const QByteArray close = lineBreak.isEmpty()
        ? QByteArray()
        : newlineOf(lineBreak) + indentOf(lineBreakBefore(bytes, parent));
    // A negative contentStart marks an element without separate start and end tags; the bytes from
    // contentEnd to end are its closing part and get replaced.
    if (parent.contentStart < 0) {
        // "<Item .../>" opens up around its first child.
        out.replace(parent.contentEnd, parent.end - parent.contentEnd,
            '>' + lineBreak + markup + close + "</" + bytes.mid(parent.nameStart, parent.nameSize) + '>');
        return out;
    }
    if (!parent.tailAfterMarkup) {
        // Right after text: white space here would become part of that text.
        out.insert(parent.tailStart, markup);
        return out;
    }
    // Existing white space after the last child already places the end tag, and the insertion goes
    // in front of it. After "</A>\n  </Item>" gains B, that "\n  " still precedes "</Item>";
    // adding close as well would leave an extra line.
    const bool tailEmpty = parent.tailStart == parent.contentEnd;
    out.insert(parent.tailStart, lineBreak + markup + (tailEmpty ? close : QByteArray()));
    return out;
}

} // namespace

// Scans into a local document and moves it over at the end, so on failure *document keeps its old
// content and *why comes from the scanner.
bool StatisticsDocument::read(const QByteArray& bytes, StatisticsDocument* document, QString* why)
{
    StatisticsDocument checked;
    if (!StatisticsScan::scan(bytes, &checked.m_layout, &checked.m_oneByte, &checked.m_ascii, why))
        return false;
    checked.m_bytes = bytes;
    *document = std::move(checked);
    return true;
}

StatisticsDocument StatisticsDocument::fresh(const std::function<QString()>& stamp)
{
    QByteArray bytes = "<?xml version='1.0' encoding='UTF-8'?>\n<Client version=\"1.0\" entity=\"agent\">\n";
    for (const char* itemName : { "DIALUP01", "DIALUP02" }) {
        bytes += "    <Item itemname=\"" + QByteArray(itemName) + "\">\n";
        // With an empty tag name no default matches, so the values that can be supplied start as
        // "0". The stamp is asked for once, for DIALUP01.
        for (const auto& child : defaultItem(QLatin1String(itemName), QString(), QString(), stamp))
            bytes += "        " + textElement(child.first.toUtf8(), child.second, false) + '\n';
        bytes += "    </Item>\n";
    }
    bytes += "</Client>\n";
    StatisticsDocument document;
    QString why;
    read(bytes, &document, &why);
    return document;
}

namespace {

// After the bytes from `from` on moved by delta.
void shift(Place* place, int from, int delta)
{
    // An offset equal to from moves as well, because the byte it points at has moved. A negative
    // offset, which marks an absent part, stays negative as from is a position in the bytes.
    for (int* offset : { &place->start, &place->contentStart, &place->contentEnd, &place->end,
             &place->indentStart, &place->tailStart, &place->nameStart }) {
        if (*offset >= from)
            *offset += delta;
    }
}

void shift(StatisticsDocument::ItemPlace* item, int from, int delta)
{
    for (int* offset : { &item->start, &item->end, &item->indentStart, &item->keyStart }) {
        if (*offset >= from)
            *offset += delta;
    }
}

// The greatest place in [first, last) that starts at or before offset; last when none.
template <typename T> T* startingBefore(T* first, T* last, int offset)
{
    // Needs the places sorted by start. With starts 10, 50 and 90, offset 60 finds 90 as the first
    // one after it and returns the place at 50; offset 5 returns last.
    T* const after
        = std::upper_bound(first, last, offset, [](int at, const T& place) { return at < place.start; });
    return after == first ? last : after - 1;
}

} // namespace

// Adjusts the table after the bytes of one item changed length. from is the end of the change as
// an offset in the old bytes; item is the index of the item that holds it. Earlier items end
// before the change and are skipped.
void StatisticsDocument::moved(int item, int from, int delta)
{
    if (delta == 0)
        return;
    // Before the change, only the root and the item around it reach past it.
    shift(&m_layout.root, from, delta);
    for (size_t i = size_t(item); i < m_layout.items.size(); ++i)
        shift(&m_layout.items[i], from, delta);
}

void StatisticsDocument::partsOf(const ItemPlace& item, Place* parts, std::vector<Place>* values) const
{
    // Checked bytes: this only finds the places again.
    ItemPlace again;
    // Copied from the stored place, because the rescan is given the item's own range and the white
    // space lies before it.
    parts->indentStart = item.indentStart;
    values->clear();
    StatisticsScan::rescanItem(m_bytes, item.start, item.end, m_oneByte, m_ascii, &again, parts, values);
}

// Takes over new bytes that differ from the current ones only between the first prefix and the
// last suffix bytes, checking just the item around the change. On success the caller's array holds
// the old bytes; on false neither the document nor the array has changed, and the caller needs
// another way to check them.
bool StatisticsDocument::recheck(QByteArray* bytes, int prefix, int suffix)
{
    // The end of the change in old offsets. Going from 100 to 103 bytes with a suffix of 40 gives
    // changeEnd 60 and delta 3.
    const int changeEnd = m_bytes.size() - suffix;
    const int delta = bytes->size() - m_bytes.size();
    ItemPlace* const items = m_layout.items.data();
    ItemPlace* const itemsEnd = items + m_layout.items.size();
    ItemPlace* const item = startingBefore(items, itemsEnd, prefix);
    if (item == itemsEnd || changeEnd > item->end)
        return false; // outside every item: the root's own parts changed
    ItemPlace checked;
    checked.indentStart = item->indentStart;
    // The item must still scan as one item that ends exactly delta bytes later than before.
    if (!StatisticsScan::rescanItem(
            *bytes, item->start, item->end + delta, m_oneByte, m_ascii, &checked, nullptr, nullptr))
        return false;
    // Has to come before the assignment below: checked already holds new offsets, and moved()
    // would shift those of this item a second time.
    moved(int(item - items), item->end, delta);
    *item = checked;
    m_bytes.swap(*bytes);
    return true;
}

QString StatisticsDocument::itemNameOf(const ItemPlace& item) const
{
    if (item.keyStart < 0)
        return QString(); // a missing attribute counts as empty
    // A plain key stands in the file just as it reads, so its bytes are taken directly; others go
    // through the scanner to resolve what is escaped.
    if (item.keyPlain)
        return QString::fromUtf8(m_bytes.constData() + item.keyStart, item.keySize);
    return StatisticsScan::attributeText(m_bytes, item.keyStart, m_oneByte);
}

// Stores one value in the first item with this name, creating the item or the element if needed.
// Callers should pass the arguments through writable() first, as a replaced element is not checked
// again here. *itemCreated says which path was taken and is also set when the call then fails.
bool StatisticsDocument::set(const QString& itemName, const QString& tagName, const QString& value,
    const std::function<QString()>& stamp, bool* itemCreated, QString* why)
{
    const QByteArray tag = tagName.toUtf8();
    const QByteArray key = itemName.toUtf8();
    QByteArray edited;
    *itemCreated = true;
    // Iterates by reference into the table; the index passed to moved() is worked out from the
    // address of item, so a copy would break it.
    for (const ItemPlace& item : m_layout.items) {
        // Plain keys of a UTF-8 file are compared as raw bytes, which saves decoding each one; the
        // rest are decoded first. An item without the attribute matches an empty name.
        const bool matches = item.keyPlain && !m_oneByte ? (item.keyStart < 0 ? key.isEmpty()
                                                                              : item.keySize == key.size()
                                         && std::memcmp(m_bytes.constData() + item.keyStart, key.constData(),
                                                size_t(key.size()))
                                             == 0)
                                                         : itemNameOf(item) == itemName;
        if (!matches)
            continue;
        *itemCreated = false;
        Place parts;
        std::vector<Place> values;
        partsOf(item, &parts, &values);
        for (size_t i = 0; i < values.size(); ++i) {
            const Place& child = values[i];
            // The sizes are compared first, so "Dial" does not match "DialCountS" and memcmp stays
            // within both names.
            if (child.nameSize != tag.size()
                || std::memcmp(m_bytes.constData() + child.nameStart, tag.constData(), size_t(tag.size()))
                    != 0)
                continue;
            // For the two counters value is an increment: a stored "5" and a value of "1" give
            // "6". Other elements are overwritten.
            const QString text = isCount(tagName)
                ? addCount(StatisticsText::textOf(m_bytes, child.start, child.end, m_oneByte), value)
                : value;
            // A new element: the old one's attributes and comments go with it. The common
            // update; the places of everything after it only move.
            const QByteArray markup = textElement(tag, text, m_oneByte);
            const int start = child.start;
            const int end = child.end;
            m_bytes.replace(start, end - start, markup);
            // end is the old offset, as moved() expects. A count going from 9 to 10 makes the
            // markup one byte longer, so everything from the old end on moves by 1.
            moved(int(&item - m_layout.items.data()), end, markup.size() - (end - start));
            return true;
        }
        // The item exists but lacks the element. There is no stored count to add to, so value goes
        // in as it is, for counters too.
        edited = withChild(m_bytes, parts, textElement(tag, value, m_oneByte),
            childBreak(m_bytes, parts, values.data(), int(values.size()), false));
        break;
    }
    if (*itemCreated) {
        const QByteArray itemBreak
            = childBreak(m_bytes, m_layout.root, m_layout.items.data(), int(m_layout.items.size()), true);
        // The new item's children are laid out as those of an item already there.
        QByteArray valueBreak;
        // Tells an item whose children share one line, found with an empty break, from having no
        // item with children at all. Only the latter falls back to one step in from the new item.
        bool found = false;
        Place parts;
        std::vector<Place> values;
        for (const ItemPlace& item : m_layout.items) {
            partsOf(item, &parts, &values);
            if (!values.empty()) {
                valueBreak = lineBreakBefore(m_bytes, values.front());
                found = true;
                break;
            }
        }
        if (!found && !itemBreak.isEmpty())
            valueBreak = itemBreak + (indentOf(itemBreak).contains('\t') ? "\t" : "    ");
        QByteArray markup = "<Item itemname=\"" + escaped(itemName, true, m_oneByte) + "\">";
        for (const auto& child : defaultItem(itemName, tagName, value, stamp))
            markup += valueBreak + textElement(child.first.toUtf8(), child.second, m_oneByte);
        // Puts the end tag on its own line when the children have theirs, level with the start
        // tag. If the item itself starts no line, a bare line break does.
        if (!valueBreak.isEmpty())
            markup += itemBreak.isEmpty() ? newlineOf(valueBreak) : itemBreak;
        markup += "</Item>";
        edited = withChild(m_bytes, m_layout.root, markup, itemBreak);
    }
    // A new element or item: rare, so the result is simply checked again.
    StatisticsDocument updated;
    QString problem;
    // The document is replaced only after the edited bytes pass the full scan; otherwise it keeps
    // its former bytes and offsets.
    if (!read(edited, &updated, &problem)) {
        *why = QStringLiteral("the updated document does not check: ") + problem;
        return false;
    }
    *this = std::move(updated);
    return true;
}

// The children a new item starts with, in file order. For DIALUP02 with "Duration" and "60", that
// is ReportType 3, then zeros except Duration, which gets 60. An item name without defaults gets
// the given element alone. stamp is called for DIALUP01 only.
QVector<QPair<QString, QString>> StatisticsDocument::defaultItem(const QString& itemName,
    const QString& tagName, const QString& value, const std::function<QString()>& stamp)
{
    const auto valueFor
        = [&](const char* tag) { return tagName == QLatin1String(tag) ? value : QStringLiteral("0"); };
    if (itemName == QLatin1String("DIALUP01")) {
        return { { QStringLiteral("LogStartTime"), stamp() },
            { QStringLiteral("ReportType"), QStringLiteral("2") },
            { QStringLiteral("DialisUsing"), valueFor("DialisUsing") } };
    }
    if (itemName == QLatin1String("DIALUP02")) {
        QVector<QPair<QString, QString>> children { { QStringLiteral("ReportType"), QStringLiteral("3") } };
        for (const char* tag : { "DialCountS", "DialCountF", "Duration", "DownVolume", "UpVolume" })
            children.append({ QLatin1String(tag), valueFor(tag) });
        return children;
    }
    return { { tagName, value } };
}

// Tells whether a name and its texts can be stored, with the reason in *why if not. Markup
// characters pass, since they are escaped on writing; characters that XML cannot hold even as
// references are refused.
bool StatisticsDocument::writable(
    const QString& itemName, const QString& tagName, const QString& value, QString* why)
{
    bool nameOk = !tagName.isEmpty() && tagName.size() <= StatisticsFile::kMaxName;
    for (int i = 0; nameOk && i < tagName.size(); ++i) {
        // ASCII only, as the reader takes names.
        const ushort c = tagName.at(i).unicode();
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // Digits, '-' and '.' are accepted after the first character only: "a1" passes, "1a" does
        // not.
        nameOk = start || (i > 0 && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    }
    if (!nameOk) {
        *why = QStringLiteral("\"%1\" is not an element name").arg(tagName);
        return false;
    }
    for (const QString* text : { &itemName, &value }) {
        for (int i = 0; i < text->size(); ++i) {
            const ushort u = text->at(i).unicode();
            // A complete pair is skipped as a unit, so any surrogate that reaches the test below
            // is a lone half and is refused.
            const bool pairStart = QChar::isHighSurrogate(u) && i + 1 < text->size()
                && QChar::isLowSurrogate(text->at(i + 1).unicode());
            if (pairStart) {
                ++i;
                continue;
            }
            if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF
                || QChar::isSurrogate(u)) {
                *why = QStringLiteral("character U+%1 is not allowed in XML").arg(u, 4, 16, QLatin1Char('0'));
                return false;
            }
        }
    }
    return true;
}

// The names listed here are those for which set() adds to the stored number instead of replacing
// it.
bool StatisticsDocument::isCount(const QString& tagName)
{
    return tagName == QLatin1String("DialCountS") || tagName == QLatin1String("DialCountF");
}

QString StatisticsDocument::addCount(const QString& stored, const QString& increment)
{
    // Text that is not a number counts as 0; a sum past the range stays at its limit instead
    // of wrapping into a negative count.
    const qlonglong a = stored.toLongLong();
    // toLongLong also gives 0 for a number outside the 64-bit range, not only for text that is no
    // number.
    const qlonglong b = increment.toLongLong();
    qlonglong sum = 0;
    // Overflow needs two operands of the same sign, so the sign of b alone picks the limit: the
    // maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        sum = b > 0 ? std::numeric_limits<qlonglong>::max() : std::numeric_limits<qlonglong>::min();
    return QString::number(sum);
}
