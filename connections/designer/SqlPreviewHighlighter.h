#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours the designer's script preview: SQL keywords, text literals, quoted names and numbers.
class SqlPreviewHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit SqlPreviewHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QList<Rule> m_rules;
};
