/*
 * Turns the bytes of an XML statistics document into a tree of nodes, changes one value in it and
 * turns the tree back into bytes. read() first scans the raw bytes for constructs the tree could
 * not give back unchanged, then streams through the document; once the tree is given up, only
 * well-formedness and depth are still checked. set() needs a root element, so it may follow only
 * fresh() or a read() that returned Ok. The default items and the count arithmetic are shared with
 * the DOM variant, so both routes store the same values. toBytes() walks the nodes through the
 * mutually recursive saveChildren() and save().
 */
#include "StatisticsDocument.h"

#include <QXmlStreamReader>
#include <cstring>
#include <limits>

#include "StatisticsFile.h"

namespace {

// The attribute that identifies an item: set() matches on it, and the items created here carry it.
const QString kItemName = QStringLiteral("itemname");

// Raw bytes whose text the stream reader normalises where the tree writer would not (carriage
// returns; tabs and line breaks in attribute values), or that it cannot write back unchanged.
bool beyondLightTree(const QByteArray& bytes)
{
    // A small state machine over the bytes: outside markup, inside a tag, or inside a quoted
    // attribute value of a tag. quote holds the character that opened the value, so an apostrophe
    // within double quotes does not end it.
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    char quote = 0;
    bool inTag = false;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // In UTF-8 a byte from 0xF0 up starts a four-byte sequence, that is a character beyond the
        // BMP; the three-byte sequences below it pass.
        if (c == '\r' || c == 0 || c >= 0xF0)
            return true;
        if (quote) {
            if (c == static_cast<unsigned char>(quote))
                quote = 0;
            else if (c == '\t' || c == '\n')
                return true;
        } else if (inTag) {
            // Quotes matter only inside a tag; in text they are ordinary characters. A '>' within
            // a quoted value does not get here, so it cannot end the tag early.
            if (c == '"' || c == '\'')
                quote = char(c);
            else if (c == '>')
                inTag = false;
        } else if (c == '<') {
            // Comments are skipped whole, since quotes or '<' inside them are not markup. The
            // search starts after the four bytes of "<!--", so that its own dashes are not taken
            // for the end.
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                const int close = bytes.indexOf("-->", int(p - bytes.constData()) + 4);
                if (close < 0)
                    return false; // the reader reports the error
                // Stops on the '>' of "-->"; the loop's ++p then moves past it.
                p = bytes.constData() + close + 2;
            } else if (end - p >= 2 && (p[1] == '!' || p[1] == '?')) {
                // DTD, CDATA, processing instruction; the declaration is told apart below.
                if (!(end - p >= 5 && std::memcmp(p, "<?xml", 5) == 0 && p == bytes.constData()))
                    return true;
                // Only a declaration at the very first byte gets here. It is jumped over because
                // read() rebuilds it from what the reader reports.
                const int close = bytes.indexOf("?>");
                if (close < 0)
                    return false;
                p = bytes.constData() + close + 1;
            } else {
                // End tags pass through this state as well; they hold no quotes and leave it at
                // their '>'.
                inTag = true;
            }
        }
    }
    return false;
}

bool whitespaceOnly(const QString& text)
{
    // Empty text counts as whitespace too, as the loop finds nothing against it.
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

void appendIndent(int depth, QString* out)
{
    // Four spaces a level: depth 2 gives eight.
    out->append(QString(depth * 4, QLatin1Char(' ')));
}

// As the tree writer escapes: '<' and '&' always, '>' only closing "]]>"; text keeps quotes
// and line breaks; attribute values encode quotes, tabs and line breaks.
void appendEscaped(const QString& text, bool attribute, QString* out)
{
    // Where this text begins in out. The "]]" test below must not look at characters that were
    // there before: "a]]>b" becomes "a]]&gt;b", while the '>' of "a>b" stays as it is.
    const int start = out->size();
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '<') {
            out->append(QLatin1String("&lt;"));
        } else if (u == '&') {
            out->append(QLatin1String("&amp;"));
        } else if (u == '>' && out->size() - start >= 2 && out->at(out->size() - 1) == QLatin1Char(']')
            && out->at(out->size() - 2) == QLatin1Char(']')) {
            out->append(QLatin1String("&gt;"));
        } else if (attribute && u == '"') {
            out->append(QLatin1String("&quot;"));
        } else if (u == '\r') {
            // Escaped in text and attributes alike, because an XML reader turns a raw carriage
            // return into a line feed.
            out->append(QLatin1String("&#xd;"));
        } else if (attribute && u == '\n') {
            out->append(QLatin1String("&#xa;"));
        } else if (attribute && u == '\t') {
            out->append(QLatin1String("&#x9;"));
        } else {
            out->append(c);
        }
    }
}

// Puts the reader's current position behind the message, so it has to be called before the reader
// moves on.
QString shapeError(const QXmlStreamReader& reader, const QString& what)
{
    return QStringLiteral("%1 at line %2, column %3")
        .arg(what)
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

} // namespace

// Ok leaves a complete tree in document and NeedsDom an empty one. After Refused it may hold a
// half-built tree, so callers must go by the result before using it.
StatisticsDocument::Read StatisticsDocument::read(
    const QByteArray& bytes, StatisticsDocument* document, QString* why)
{
    // The shape is checked to the end even when the tree has to be left to the DOM.
    bool light = !beyondLightTree(bytes);
    *document = StatisticsDocument();
    // The elements entered but not yet closed, outermost first. The pointers lead into the
    // children vectors of their parents. They stay valid because only the innermost open element
    // gets new children: a vector that may reallocate has no element of its own on this stack at
    // that moment.
    QVector<Node*> open;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: {
            const QString encoding = reader.documentEncoding().toString();
            // toBytes() writes UTF-8, so a declaration naming another encoding would no longer fit
            // the bytes. A declaration without an encoding is accepted.
            if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
                light = false;
            }
            // Without a declaration the version is empty, m_declaration stays empty and toBytes()
            // writes none.
            if (!reader.documentVersion().isEmpty()) {
                QString data = QStringLiteral("version='") + reader.documentVersion() + QLatin1Char('\'');
                if (!encoding.isEmpty())
                    data += QStringLiteral(" encoding='") + encoding + QLatin1Char('\'');
                const int close = bytes.indexOf("?>");
                // isStandaloneDocument() is false both for "no" and for a missing attribute, so
                // the raw declaration has to tell the two apart. The search is cut off at "?>" to
                // keep the word elsewhere in the document from counting.
                if (bytes.left(close).contains("standalone"))
                    data += reader.isStandaloneDocument() ? QStringLiteral(" standalone='yes'")
                                                          : QStringLiteral(" standalone='no'");
                document->m_declaration = data;
            }
            break;
        }
        case QXmlStreamReader::StartElement: {
            // Counted before the test of light, so the depth limit also holds for documents that
            // go on to the DOM.
            if (++depth > StatisticsFile::kMaxDepth) {
                *why = shapeError(
                    reader, QStringLiteral("nested deeper than %1 levels").arg(StatisticsFile::kMaxDepth));
                return Read::Refused;
            }
            if (!light)
                break;
            // The reader reports namespace declarations apart from the attributes; the nodes have
            // no place for them and would lose them on writing.
            if (!reader.prefix().isEmpty() || !reader.namespaceDeclarations().isEmpty()) {
                light = false;
                break;
            }
            Node node;
            node.name = reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            node.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (!attribute.prefix().isEmpty()) {
                    // The node is still added below, which does no harm: once light is false the
                    // whole tree is discarded at the end.
                    light = false;
                }
                node.attributes.append(
                    { attribute.qualifiedName().toString(), attribute.value().toString() });
            }
            // Must stay a reference: the pointer pushed below has to lead to the node stored in
            // the tree, not to the local one.
            QVector<Node>& siblings = open.isEmpty() ? document->m_top : open.last()->children;
            // Comments may come before the root, so its place is remembered: after one leading
            // comment m_root is 1. An index, unlike a pointer, stays right when the document is
            // copied.
            if (open.isEmpty())
                document->m_root = siblings.size();
            siblings.append(node);
            open.append(&siblings.last());
            break;
        }
        case QXmlStreamReader::EndElement:
            // Outside the condition, so that the depth keeps matching the nesting after the tree
            // has been given up.
            --depth;
            if (light && !open.isEmpty()) {
                // Whitespace-only runs are not kept, as the tree parser drops them.
                QVector<Node>& children = open.last()->children;
                // Backwards, so that a removal does not shift the entries still to be looked at.
                // This waits for the end tag because a text run may arrive in several pieces, and
                // a blank piece can belong to a run with content. An element holding only blanks
                // ends up childless and is written as an empty tag.
                for (int i = children.size() - 1; i >= 0; --i) {
                    if (children.at(i).kind == Node::Text && whitespaceOnly(children.at(i).name))
                        children.remove(i);
                }
                open.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            // Outside the root there can only be whitespace, which is dropped; toBytes() puts its
            // own line breaks between the top nodes.
            if (!light || open.isEmpty())
                break;
            // A Text node does not remember that it was CDATA and would come back as escaped text.
            if (reader.isCDATA()) {
                light = false;
            } else {
                QVector<Node>& children = open.last()->children;
                // Pieces of one run are joined, so two Text nodes never stand side by side. A
                // comment or an element in between starts a new run.
                if (!children.isEmpty() && children.last().kind == Node::Text) {
                    children.last().name += reader.text();
                } else {
                    Node text;
                    text.kind = Node::Text;
                    text.name = reader.text().toString();
                    children.append(text);
                }
            }
            break;
        case QXmlStreamReader::Comment:
            if (light) {
                // Comments keep their place among the elements, also before and after the root.
                Node comment;
                comment.kind = Node::Comment;
                comment.name = reader.text().toString();
                (open.isEmpty() ? document->m_top : open.last()->children).append(comment);
            }
            break;
        case QXmlStreamReader::EndDocument:
            break;
        default:
            // DTD, entity references left unresolved, processing instructions.
            light = false;
            break;
        }
    }
    // Comes before the test of light: a malformed document is refused, not passed on to the DOM.
    if (reader.hasError()) {
        *why = shapeError(reader, reader.errorString());
        return Read::Refused;
    }
    // set() indexes m_top with m_root unchecked, so Ok must not be returned without a root.
    if (!light || document->m_root < 0) {
        *document = StatisticsDocument();
        return Read::NeedsDom;
    }
    return Read::Ok;
}

// Builds the root with both known items. The empty tag name passed to defaultItem() matches no
// child, so the values start at "0". stamp is called once, for the first item.
StatisticsDocument StatisticsDocument::fresh(const std::function<QString()>& stamp)
{
    StatisticsDocument document;
    document.m_declaration = QStringLiteral("version='1.0' encoding='UTF-8'");
    Node root;
    root.name = QStringLiteral("Client");
    root.attributes = { { QStringLiteral("version"), QStringLiteral("1.0") },
        { QStringLiteral("entity"), QStringLiteral("agent") } };
    for (const char* itemName : { "DIALUP01", "DIALUP02" }) {
        Node item;
        item.name = QStringLiteral("Item");
        item.attributes = { { kItemName, QLatin1String(itemName) } };
        for (const auto& child : defaultItem(QLatin1String(itemName), QString(), QString(), stamp))
            item.children.append(element(child.first, child.second));
        root.children.append(item);
    }
    document.m_top.append(root);
    document.m_root = 0;
    return document;
}

// Example: for "DIALUP02" with "Duration" and "60" the children are ReportType 3, DialCountS 0,
// DialCountF 0, Duration 60, DownVolume 0 and UpVolume 0. stamp is called only for "DIALUP01".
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
    // An item without a known layout starts with the one child that is being set.
    return { { tagName, value } };
}

bool StatisticsDocument::writable(
    const QString& itemName, const QString& tagName, const QString& value, QString* why)
{
    // An empty name fails here. Otherwise the first character must be a letter or '_', and later
    // ones may also be digits, '-' or '.': "G3" passes, "3G" fails at index 0. A colon fails at
    // any place, which rules out prefixes.
    bool nameOk = !tagName.isEmpty();
    for (int i = 0; nameOk && i < tagName.size(); ++i) {
        const QChar c = tagName.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_');
        nameOk = start || (i > 0 && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')));
    }
    if (!nameOk) {
        *why = QStringLiteral("\"%1\" is not an element name").arg(tagName);
        return false;
    }
    // The item name ends up in an attribute and the value in text. Markup characters are no
    // obstacle in either, as they are escaped on writing; the characters refused here have no
    // valid form in XML 1.0, not even as a reference.
    for (const QString* text : { &itemName, &value }) {
        for (const QChar c : *text) {
            const ushort u = c.unicode();
            if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) {
                *why = QStringLiteral("character U+%1 is not allowed in XML").arg(u, 4, 16, QLatin1Char('0'));
                return false;
            }
        }
    }
    return true;
}

// Decides between adding and replacing, in set() and in the DOM variant.
bool StatisticsDocument::isCount(const QString& tagName)
{
    return tagName == QLatin1String("DialCountS") || tagName == QLatin1String("DialCountF");
}

QString StatisticsDocument::addCount(const QString& stored, const QString& increment)
{
    // Text that is not a number counts as 0; a sum past the range stays at its limit instead
    // of wrapping into a negative count.
    const qlonglong a = stored.toLongLong();
    const qlonglong b = increment.toLongLong();
    qlonglong sum = 0;
    // A sum can only overflow when both numbers have the same sign, so the sign of b tells which
    // end was passed: the largest value plus 1 stays the largest value. "5" and "3" simply give
    // "8".
    if (__builtin_add_overflow(a, b, &sum))
        sum = b > 0 ? std::numeric_limits<qlonglong>::max() : std::numeric_limits<qlonglong>::min();
    return QString::number(sum);
}

StatisticsDocument::Node StatisticsDocument::element(const QString& name, const QString& text)
{
    // The Text child is added even for empty text; save() then writes a start and an end tag
    // instead of an empty tag.
    Node node;
    node.name = name;
    Node content;
    content.kind = Node::Text;
    content.name = text;
    node.children.append(content);
    return node;
}

// Works on the first item that matches and on the first child of that name in it; later duplicates
// stay as they are. The result false means that an item was added, not that the update failed.
bool StatisticsDocument::set(const QString& itemName, const QString& tagName, const QString& value,
    const std::function<QString()>& stamp)
{
    Node& root = m_top[m_root];
    for (Node& item : root.children) {
        if (item.kind != Node::Element)
            continue;
        // Stays empty when the attribute is missing, so such an element matches only an empty
        // itemName.
        QString name;
        for (const auto& attribute : item.attributes) {
            if (attribute.first == kItemName) {
                name = attribute.second;
                break;
            }
        }
        if (name != itemName)
            continue;
        for (Node& child : item.children) {
            if (child.kind != Node::Element || child.name != tagName)
                continue;
            QString text = value;
            if (isCount(tagName)) {
                QString stored;
                // A comment may split the number into several Text nodes; their texts are joined
                // before the addition.
                for (const Node& part : child.children) {
                    if (part.kind == Node::Text)
                        stored += part.name;
                }
                text = addCount(stored, value);
            }
            // A new element: the old one's attributes and comments go with it.
            child = element(tagName, text);
            return true;
        }
        // There is no stored number to add to, so a count takes value as it stands as well.
        item.children.append(element(tagName, value));
        return true;
    }
    Node item;
    item.name = QStringLiteral("Item");
    item.attributes = { { kItemName, itemName } };
    for (const auto& child : defaultItem(itemName, tagName, value, stamp))
        item.children.append(element(child.first, child.second));
    root.children.append(item);
    return false;
}

// afterText and beforeText say that the neighbour on that side is text. Indentation or a line
// break there would become part of that text, so mixed content like <a>x<b/>y</a> stays on one
// line. An element with only a text child at depth 1 gives four spaces, <b>60</b> and a line
// break.
void StatisticsDocument::save(const Node& node, int depth, bool afterText, bool beforeText, QString* out)
{
    if (node.kind == Node::Text) {
        appendEscaped(node.name, false, out);
        return;
    }
    if (!afterText)
        appendIndent(depth, out);
    if (node.kind == Node::Comment) {
        out->append(QLatin1String("<!--"));
        out->append(node.name);
        // A comment may not end in "--->", so a space keeps the last dash apart from the closing
        // marks.
        if (node.name.endsWith(QLatin1Char('-')))
            out->append(QLatin1Char(' '));
        out->append(QLatin1String("-->"));
    } else {
        out->append(QLatin1Char('<'));
        out->append(node.name);
        for (const auto& attribute : node.attributes) {
            out->append(QLatin1Char(' '));
            out->append(attribute.first);
            out->append(QLatin1String("=\""));
            appendEscaped(attribute.second, true, out);
            out->append(QLatin1Char('"'));
        }
        if (node.children.isEmpty()) {
            out->append(QLatin1String("/>"));
        } else {
            out->append(QLatin1Char('>'));
            // The first child goes on a line of its own unless it is text, which must follow the
            // '>' directly. The test of the last child below does the same for the end tag.
            if (node.children.first().kind != Node::Text)
                out->append(QLatin1Char('\n'));
            saveChildren(node.children, depth + 1, out);
            if (node.children.last().kind != Node::Text)
                appendIndent(depth, out);
            out->append(QLatin1String("</"));
            out->append(node.name);
            out->append(QLatin1Char('>'));
        }
    }
    if (!beforeText)
        out->append(QLatin1Char('\n'));
}

void StatisticsDocument::saveChildren(const QVector<Node>& nodes, int depth, QString* out)
{
    // Looks at both neighbours because a node cannot see its siblings from within save().
    for (int i = 0; i < nodes.size(); ++i) {
        const bool afterText = i > 0 && nodes.at(i - 1).kind == Node::Text;
        const bool beforeText = i + 1 < nodes.size() && nodes.at(i + 1).kind == Node::Text;
        save(nodes.at(i), depth, afterText, beforeText, out);
    }
}

QByteArray StatisticsDocument::toBytes() const
{
    QString out;
    out.reserve(1024);
    // The declaration gets its own line. The top nodes follow at depth 0, each ending in a line
    // break, so the output ends in one too.
    if (!m_declaration.isEmpty()) {
        out += QStringLiteral("<?xml ") + m_declaration + QStringLiteral("?>\n");
    }
    saveChildren(m_top, 0, &out);
    return out.toUtf8();
}
