/*
 * Builds four regular-expression rules with their colours once, then applies them in order to each
 * line of the preview; where two matches overlap, the later rule's format wins.
 */
#include "connections/designer/SqlPreviewHighlighter.h"

#include <QFont>

SqlPreviewHighlighter::SqlPreviewHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    QTextCharFormat keyword;
    keyword.setForeground(QColor(0, 0, 160));
    keyword.setFontWeight(QFont::Bold);
    QTextCharFormat number;
    number.setForeground(QColor(160, 0, 160));
    QTextCharFormat name;
    name.setForeground(QColor(0, 110, 110));
    QTextCharFormat literal;
    literal.setForeground(QColor(0, 128, 0));

    // Whole words only, in any case, so both 'create' and 'Create' are coloured, but the ADD
    // inside 'ADDRESS' is not.
    const QString keywords = QStringLiteral(
        "\\b(CREATE|TABLE|ALTER|ADD|DROP|MODIFY|COLUMN|RENAME|TO|NOT|NULL|DEFAULT|PRIMARY|KEY|UNIQUE|CHECK|"
        "COMMENT|ON|IS|CONSTRAINT|REFERENCES|FOREIGN)\\b");
    m_rules.append({QRegularExpression(keywords, QRegularExpression::CaseInsensitiveOption), keyword});
    m_rules.append({QRegularExpression(QStringLiteral("\\b\\d+\\b")), number});
    // Double-quoted names that may hold doubled quotes, such as "a""b", or names in backticks.
    m_rules.append({QRegularExpression(QStringLiteral("\"(?:[^\"]|\"\")*\"|`[^`]*`")), name});
    // Literals last, so that keywords inside a comment text are not coloured.
    m_rules.append({QRegularExpression(QStringLiteral("'(?:[^']|'')*'")), literal});
}

// Each block is matched on its own, and no state is carried over from the line before.
void SqlPreviewHighlighter::highlightBlock(const QString &text)
{
    for (const Rule &rule : std::as_const(m_rules)) {
        auto matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
}
