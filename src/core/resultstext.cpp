// A results window as text: its headings and the copy.
#include "core/resultstext.h"

#include <map>

namespace tala {

namespace {

QString textOfLabel(const ResultsWindowDecl &decl, const QString &name)
{
    // A name no label carries gives an empty text, not an error, so a missing column heading and
    // an undeclared caption look alike to the callers below.
    const LabelDecl *l = decl.label(name);
    return l ? l->text : QString();
}

} // namespace

QStringList valueHeadings(const ResultsWindowDecl &decl)
{
    // Headings are gathered in block order but handed out in the order of valueLabels(), which may
    // differ, so they are keyed by label name in between.
    std::map<QString, QString> heading;
    for (const ResultsBlockDecl &block : decl.blocks) {
        for (const ResultsLineDecl &line : block.lines) {
            const QString caption = textOfLabel(decl, line.caption).trimmed();
            for (size_t v = 0; v < line.values.size(); ++v) {
                QString text = caption;
                if (line.fraction) {
                    text += v == 0 ? QStringLiteral(" числитель") : QStringLiteral(" знаменатель");
                } else if (line.values.size() > 1 || !block.columns.isEmpty()) {
                    // value() gives an empty name past the end of the columns, and the position
                    // steps in: the third value of a line under two columns reads "caption 3".
                    const QString column = textOfLabel(decl, block.columns.value(qsizetype(v))).trimmed();
                    text += QLatin1Char(' ') + (column.isEmpty() ? QString::number(v + 1) : column);
                }
                heading[line.values[v].label] = text;
            }
        }
    }
    QStringList headings;
    for (const QString &label : decl.valueLabels()) {
        const auto it = heading.find(label);
        // A label no line names still takes a place, so heading i stays beside label i of
        // valueLabels().
        headings << (it == heading.end() ? QString() : it->second);
    }
    return headings;
}

QString resultsText(const ResultsWindowDecl &decl, const std::function<QString(const QString &label)> &textOf,
                    const QString &rating)
{
    QString text = decl.caption;
    if (!rating.isEmpty())
        text += QLatin1Char('\t') + rating;
    text += QLatin1Char('\n');
    for (size_t b = 0; b < decl.blocks.size(); ++b) {
        const ResultsBlockDecl &block = decl.blocks[b];
        if (b > 0)
            text += QLatin1Char('\n');
        if (!block.columns.isEmpty()) {
            // The tab goes before each heading, leaving the first cell empty over the captions, so
            // that each heading stands over its values.
            for (const QString &column : block.columns)
                text += QLatin1Char('\t') + textOfLabel(decl, column);
            text += QLatin1Char('\n');
        }
        for (const ResultsLineDecl &line : block.lines) {
            text += textOfLabel(decl, line.caption);
            for (size_t v = 0; v < line.values.size(); ++v) {
                // A fraction shares one cell: "caption", tab, "3", "/", "5". Other values get a
                // cell each.
                text += line.fraction && v > 0 ? QLatin1Char('/') : QLatin1Char('\t');
                text += textOf(line.values[v].label);
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace tala
