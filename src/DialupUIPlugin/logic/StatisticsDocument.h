#ifndef STATISTICSDOCUMENT_H
#define STATISTICSDOCUMENT_H

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// The usage statistics file in memory: its bytes as found, checked to be well-formed XML in
// one pass, with the places of the root's items and their values. An update replaces or adds
// one element and leaves every other byte where it was, so the file keeps its own layout
// (indentation, line ends, comments, quoting) and never grows by more than the update.
// Files outside what the format needs are refused rather than rewritten: a DTD (no entity can
// expand), encodings other than UTF-8, ASCII and Latin-1, element or attribute names beyond
// ASCII or with a namespace prefix. Any thread; one document per caller.
class StatisticsDocument {
public:
    // Checks bytes (well-formed, at most StatisticsFile::kMaxDepth levels) and finds the items;
    // false with why (the reason, line and column) when the file is to be left alone.
    static bool read(const QByteArray& bytes, StatisticsDocument* document, QString* why);

    // The document a new file holds, "LogStartTime" from stamp().
    static StatisticsDocument fresh(const std::function<QString()>& stamp);

    // Sets tagName of the item itemName to value (counts add), or creates the item with the
    // default layout for the two known items. itemCreated tells which; false with why only if
    // the edited bytes did not check (the document is then unchanged).
    bool set(const QString& itemName, const QString& tagName, const QString& value,
        const std::function<QString()>& stamp, bool* itemCreated, QString* why);

    const QByteArray& bytes() const { return m_bytes; }

    // Takes bytes, which differ from this document's only in [prefix, size - suffix), when that
    // span lies inside one of the root's items or their values and that element checks again
    // in its place: the bytes around it are the ones this document checked. False, and nothing
    // taken, when the change reaches further or the element does not check; bytes are then to
    // be read whole.
    bool recheck(QByteArray* bytes, int prefix, int suffix);

    // The children of a new item (tag, value) in their order; tagName takes value.
    static QVector<QPair<QString, QString>> defaultItem(const QString& itemName, const QString& tagName,
        const QString& value, const std::function<QString()>& stamp);

    // False (with why) when the update cannot be written as XML: tagName not an element name
    // without prefix, or a character XML does not allow in the item name or the value.
    static bool writable(const QString& itemName, const QString& tagName, const QString& value, QString* why);

    // "DialCountS" and "DialCountF" are counts: the stored text plus value, held at the range.
    static bool isCount(const QString& tagName);
    static QString addCount(const QString& stored, const QString& increment);

    // Where an element and its parts lie in the bytes (offsets).
    struct Place {
        int start = 0; // '<'
        int contentStart = 0; // after the start tag; -1: an empty-element tag
        int contentEnd = 0; // the end tag's '<' (an empty-element tag's '/')
        int end = 0; // after the element
        int indentStart = 0; // start of the white space before it (== start: none)
        int tailStart = 0; // start of the white space that ends the content
        bool tailAfterMarkup = true; // that white space follows markup, not text
        int nameStart = 0;
        int nameSize = 0;
    };
    // An item of the root as the whole check records it: only what finds it by name and
    // bounds it. Its parts and values are read again from its bytes when it is changed.
    struct ItemPlace {
        int start = 0;
        int end = 0;
        int indentStart = 0;
        int keyStart = -1; // the "itemname" value (after its quote); -1: none
        int keySize = 0;
        bool keyPlain = true; // those bytes are the value as they stand
    };
    // Flat and small, so that building and moving stay cheap for large files.
    struct Layout {
        Place root;
        std::vector<ItemPlace> items;
    };

private:
    QByteArray m_bytes;
    bool m_oneByte = false; // Latin-1 or ASCII: characters beyond ASCII go as references
    bool m_ascii = false;
    Layout m_layout;

    // The bytes from `from` on moved by delta after a change inside items[item].
    void moved(int item, int from, int delta);

    // The parts and the values of a checked item, read again from its bytes.
    void partsOf(const ItemPlace& item, Place* parts, std::vector<Place>* values) const;

    QString itemNameOf(const ItemPlace& item) const;
};

#endif // STATISTICSDOCUMENT_H
