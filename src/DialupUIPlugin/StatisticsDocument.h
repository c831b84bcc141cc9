#ifndef STATISTICSDOCUMENT_H
#define STATISTICSDOCUMENT_H

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

// The usage statistics file in memory: a small tree read in one streaming pass and written
// back in the layout the file has always had (4-space indentation, whitespace-only text
// dropped, the declaration in single quotes). Files this tree cannot reproduce to the byte
// (a DTD, CDATA, processing instructions, namespaces, carriage returns, tabs or line breaks
// inside attribute values, characters beyond the BMP, encodings other than UTF-8) are left to
// StatisticsDomEdit. Any thread; one document per caller.
class StatisticsDocument {
public:
    enum class Read { Ok, Refused, NeedsDom };

    // Reads bytes and checks their shape on the way (at most StatisticsFile::kMaxDepth
    // levels, well-formed). Refused: why gives the reason with line and column.
    static Read read(const QByteArray& bytes, StatisticsDocument* document, QString* why);

    // The document a new file holds, "LogStartTime" from stamp().
    static StatisticsDocument fresh(const std::function<QString()>& stamp);

    // Sets tagName of the item itemName to value (counts add); creates the item when it is
    // missing, with the default layout for the two known items. False when no item matched.
    bool set(const QString& itemName, const QString& tagName, const QString& value,
        const std::function<QString()>& stamp);

    QByteArray toBytes() const;

    // The children of a new item (tag, value) in their order; tagName takes value.
    static QVector<QPair<QString, QString>> defaultItem(const QString& itemName, const QString& tagName,
        const QString& value, const std::function<QString()>& stamp);

    // False (with why) when the update cannot be written as XML: tagName not an element name
    // without prefix, or a character XML does not allow in the item name or the value.
    static bool writable(const QString& itemName, const QString& tagName, const QString& value, QString* why);

    // "DialCountS" and "DialCountF" are counts: the stored text plus value, held at the range.
    static bool isCount(const QString& tagName);
    static QString addCount(const QString& stored, const QString& increment);

private:
    struct Node {
        enum Kind : quint8 { Element, Text, Comment };
        Kind kind = Element;
        QString name; // the text of Text and Comment nodes
        QVector<QPair<QString, QString>> attributes;
        QVector<Node> children;
    };

    static Node element(const QString& name, const QString& text);
    static void save(const Node& node, int depth, bool afterText, bool beforeText, QString* out);
    static void saveChildren(const QVector<Node>& nodes, int depth, QString* out);

    QString m_declaration; // data of the XML declaration; empty: none
    QVector<Node> m_top;
    int m_root = -1;
};

#endif // STATISTICSDOCUMENT_H
