#pragma once

#include "workbench/editor/SyntaxStyle.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

// The styles of the SQL lexer by name, shared by every editor: each editor copies them into its own lexer
// (SyntaxEditor::applyStyles). Whoever owns the model listens to stylesChanged() to recolour its editors.
// Styles are kept in one JSON file of our own: {"lexer": "SQL", "styles": [{"name", "font", "size", "bold",
// "italic", "underline", "strikeOut", "color", "background"}...]}.
class SyntaxStyleModel : public QObject
{
    Q_OBJECT

public:
    explicit SyntaxStyleModel(QObject *owner = nullptr);

    static QString lexerName() { return QStringLiteral("SQL"); }
    static QString extension() { return QStringLiteral("sql"); }
    static QString lineComment() { return QStringLiteral("--"); }
    static QString defaultStyleName() { return QStringLiteral("Background"); }
    // The twelve styles in their display order, "Background" first.
    static const QStringList &styleNames();
    // "Courier New" where the font exists, else the system's fixed-width font.
    static QFont editorFont(int pointSize = 10);

    int count() const { return int(m_styles.size()); }
    const SyntaxStyle &style(int index) const { return m_styles.at(index); }
    // Names compare without regard to case; -1 / nullptr for an unknown name.
    int indexOf(const QString &name) const;
    const SyntaxStyle *find(const QString &name) const;
    // The style "Background": the editor's font and paper.
    const SyntaxStyle &background() const { return m_styles.at(0); }

    // Replace the style of the same name; false for an unknown name.
    bool setStyle(const SyntaxStyle &style);
    bool setColor(const QString &name, const QColor &color);
    bool setBackground(const QString &name, const QColor &background);
    bool setFont(const QString &name, const QFont &font);

    void assign(const SyntaxStyleModel &other);
    void restoreDefaults();

    QByteArray toJson() const;
    // Styles missing from the text keep their value; unknown names are skipped. False when the text is not ours.
    bool loadJson(const QByteArray &json);
    // A missing or foreign file changes nothing and returns false.
    bool loadFromFile(const QString &fileName);
    // Throws FileError when the file cannot be written; the old file stays whole.
    void saveToFile(const QString &fileName) const;

signals:
    void stylesChanged();

private:
    bool replace(int index, const SyntaxStyle &style);
    static QList<SyntaxStyle> defaultStyles();

    QList<SyntaxStyle> m_styles;
};
