#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QIODevice;
class QsciScintilla;
class SqlLexer;
struct SqlDialect;
class SyntaxStyleModel;

// The syntax editor every SQL text is edited or shown in: QScintilla behind an interface whose positions and
// lengths count UTF-16 code units (QString indexes, surrogate pairs as two), while Scintilla counts UTF-8 bytes.
// Lines and columns are numbered from 0. QScintilla's own autocompletion and zoom keys are off: the program
// brings its own completion popup and zooms in percent.
class SyntaxEditor : public QWidget
{
    Q_OBJECT

public:
    enum FindFlag { CaseSensitive = 1, WholeWord = 2 };
    Q_DECLARE_FLAGS(FindFlags, FindFlag)

    explicit SyntaxEditor(QWidget *parent = nullptr);
    ~SyntaxEditor() override;

    // Text.
    QString text() const;
    void setText(const QString &text);
    void clear();
    int length() const;
    // The first length units of the text (fewer when it is shorter).
    QString head(int length) const;
    void insertAtCaret(const QString &text);

    // Lines, as the editor shows them: "a\nb\n" has three lines, the last one empty. A line's text has no line end.
    int lineCount() const;
    QString line(int index) const;
    QStringList lines() const;
    void setLine(int index, const QString &text);
    // Adds a line after the last one (the first line of an empty text).
    void appendLine(const QString &text);
    // Adds the text at the end as it is, without reading or setting the whole text.
    void appendText(QStringView text);
    // Loading resets the modified flag and the undo history. Files are read by their byte-order mark, else as
    // UTF-8, else as Windows-1252; they are written in UTF-8 without a byte-order mark.
    void loadFromFile(const QString &fileName);
    void saveToFile(const QString &fileName);
    void loadFromDevice(QIODevice &device);
    // As loading a file that holds text.
    void loadText(const QString &text);
    void saveToDevice(QIODevice &device) const;
    // Position of the first match at or after from, -1 when there is none.
    int find(const QString &what, int from = 0, FindFlags flags = {}) const;

    // Selection.
    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    QString selectedText() const;
    // Replaces the selection, or inserts at the caret when nothing is selected.
    void setSelectedText(const QString &text);
    void selectAll();
    void selectLine(int index);
    QString wordAtCaret() const;
    void replaceWordAtCaret(const QString &text);

    // Caret.
    int caretPosition() const;
    void setCaretPosition(int position);
    int caretLine() const;
    int caretColumn() const;
    void setCaret(int line, int column);
    // Top left of the caret in this widget's coordinates, and the height of its line.
    QPoint caretPixelPos() const;
    int lineHeight() const;

    // State.
    bool isModified() const;
    void setModified(bool modified);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool wordWrap() const;
    void setWordWrap(bool wrap);
    // Colours strings and comments with the escapes and comment forms of the connection's engine.
    void setSqlDialect(const SqlDialect &dialect);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void collapseAll();
    void expandAll();
    bool isLineVisible(int line) const;
    void setTabWidth(int width);
    void setAutoIndent(bool on);
    void setLineNumbersVisible(bool visible);
    void setGutterWidth(int pixels);
    bool canUndo() const;
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

    // Styles.
    void applyStyles(const SyntaxStyleModel &model);
    QColor paper() const { return m_paper; }
    void setPaper(const QColor &color);
    // The Scintilla style of the text at a position (for tests and tooltips).
    int styleAt(int position) const;

    // Conversions between our positions and Scintilla's byte positions, for code that talks to scintilla().
    long bytePosition(int position) const;
    int textPosition(long bytePosition) const;
    QsciScintilla *scintilla() const { return m_sci; }

signals:
    void textChanged();
    void modificationChanged(bool modified);
    void cursorPositionChanged(int line, int column);
    void selectionChanged();
    void zoomChanged(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    long lineStartByte(int line) const;
    int lineStartText(int line) const;
    void applyZoom();
    void applyPaper();
    QByteArray eolBytes() const;

    QsciScintilla *m_sci = nullptr;
    SqlLexer *m_lexer = nullptr;
    int m_zoom = 100;
    int m_baseFontSize = 10;
    QColor m_paper = Qt::white;
    // Lexer styles without a background of their own: they take the paper.
    QList<int> m_paperStyles;
    bool m_forcedModified = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SyntaxEditor::FindFlags)
