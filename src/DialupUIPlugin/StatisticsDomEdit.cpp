/*
 * Applies one update to XML bytes by parsing them into a QDomDocument, changing or adding the item
 * in the tree and writing the tree out again. The rules for counts and new items come from
 * StatisticsDocument, so both routes agree on the values. The caller's bytes are replaced only
 * after the whole new document has been written.
 */
#include "StatisticsDomEdit.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTextStream>

#include "StatisticsDocument.h"

namespace {

// Nodes have to be created by the document they are inserted into, hence the doc parameter.
QDomElement textElement(QDomDocument& doc, const QString& name, const QString& text)
{
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    return element;
}

// True when an item matched.
bool setInTree(QDomDocument& doc, const QString& itemName, const QString& tagName, const QString& value,
    const std::function<QString()>& stamp)
{
    QDomElement root = doc.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        QDomElement item = node.toElement();
        // A missing attribute reads as an empty string, so such an element matches only an empty
        // itemName.
        if (item.attribute(QStringLiteral("itemname")) != itemName)
            continue;
        const QDomElement found = item.firstChildElement(tagName);
        if (found.isNull()) {
            item.appendChild(textElement(doc, tagName, value));
        } else {
            // Counts add to the stored text; other values replace it.
            const QString text = StatisticsDocument::isCount(tagName)
                ? StatisticsDocument::addCount(found.text(), value)
                : value;
            // The new element takes the old one's place, so the order of the children is kept.
            item.replaceChild(textElement(doc, tagName, text), found);
        }
        return true;
    }
    QDomElement item = doc.createElement(QStringLiteral("Item"));
    item.setAttribute(QStringLiteral("itemname"), itemName);
    for (const auto& child : StatisticsDocument::defaultItem(itemName, tagName, value, stamp))
        item.appendChild(textElement(doc, child.first, child.second));
    root.appendChild(item);
    return false;
}

} // namespace

namespace StatisticsDomEdit {

// itemCreated is set before the tree is written out, so it may have been set although the result
// is false.
bool update(QByteArray* bytes, const QString& itemName, const QString& tagName, const QString& value,
    const std::function<QString()>& stamp, bool* itemCreated, QString* why)
{
    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!doc.setContent(*bytes, &parseError, &line, &column)) {
        *why = QStringLiteral("%1 at line %2, column %3").arg(parseError).arg(line).arg(column);
        return false;
    }
    *itemCreated = !setInTree(doc, itemName, tagName, value, stamp);
    QByteArray updated;
    QBuffer buffer(&updated);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
    // The stream buffers its output: without the flush, updated could lack the end and the status
    // would not cover it.
    stream.flush();
    if (QTextStream::Ok != stream.status()) {
        *why = QStringLiteral("the document could not be written out");
        return false;
    }
    *bytes = updated;
    return true;
}

} // namespace StatisticsDomEdit
