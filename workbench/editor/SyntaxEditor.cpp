/*
 * A widget around QsciScintilla that works in QString terms: positions, lengths and columns are
 * UTF-16 offsets, while Scintilla works in UTF-8 byte positions. bytePosition() and textPosition()
 * convert between the two line by line, using Scintilla's UTF-16 line index. Styles come from a
 * SyntaxStyleModel and are mapped by name onto SqlLexer's style numbers; styles without a
 * background of their own are kept in m_paperStyles so setPaper() can recolour them. Zoom is a
 * percentage in m_zoom, turned into Scintilla's point offset. The modified state combines
 * Scintilla's save point with a flag of its own.
 */
#include "workbench/editor/SyntaxEditor.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "workbench/editor/SqlLexer.h"
#include "workbench/editor/SyntaxStyleModel.h"
#include "workbench/files/TextCodec.h"
#include "workbench/sql/SqlDialect.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>

namespace {

// The UTF-16 kind of line character index, used both to allocate the index and to query it.
constexpr int Utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// Bytes of the UTF-8 sequence that starts with lead.
int sequenceLength(unsigned char lead)
{
    // Example: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

QString decodeText(const QByteArray &bytes)
{
    // Only the decoded text is kept from TextCodec's result.
    return TextCodec::decode(bytes).text;
}

// The lexer styles each named style colours; the last three names are not lexer styles but parts of the editor.
struct StyleMapping
{
    const char *name;
    std::initializer_list<int> styles;
};

// applyStyles() looks up each name here in the model; a lexer style listed under no name gets the
// Background look instead.
const StyleMapping styleMappings[] = {
    {"Background", {QsciLexerSQL::Default}},
    {"Identifier", {QsciLexerSQL::Identifier, QsciLexerSQL::QuotedIdentifier}},
    {"Reserved word", {QsciLexerSQL::Keyword, QsciLexerSQL::PlusKeyword}},
    {"Operators", {QsciLexerSQL::Operator}},
    {"Datatypes", {SqlLexer::DataType}},
    {"String", {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString}},
    {"Comment",
     {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc, QsciLexerSQL::PlusComment,
      QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword, QsciLexerSQL::CommentDocKeywordError}},
    {"Symbol", {QsciLexerSQL::PlusPrompt, QsciLexerSQL::QuotedOperator}},
    {"Number", {QsciLexerSQL::Number}},
};

} // namespace

SyntaxEditor::SyntaxEditor(QWidget *parent)
    : QWidget(parent)
    , m_sci(new QsciScintilla(this))
    , m_lexer(new SqlLexer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sci);
    setFocusProxy(m_sci);

    // All byte arithmetic in this class assumes the buffer holds UTF-8.
    m_sci->setUtf8(true);
    m_sci->setLexer(m_lexer);
    // The UTF-16 line index has to be allocated before SCI_INDEXPOSITIONFROMLINE and
    // SCI_LINEFROMINDEXPOSITION can answer in UTF-16 units.
    m_sci->SendScintilla(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, Utf16Index);
    m_sci->setFolding(QsciScintilla::BoxedTreeFoldStyle);
    m_sci->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    m_sci->setAutoCompletionSource(QsciScintilla::AcsNone);
    // With no source and a threshold of -1, no completion list ever opens on its own.
    m_sci->setAutoCompletionThreshold(-1);
    m_sci->setCallTipsStyle(QsciScintilla::CallTipsNone);

    // Zoom goes through setZoom so that it stays a percentage.
    for (QsciCommand *command : m_sci->standardCommands()->commands()) {
        const auto id = command->command();
        if (id == QsciCommand::ZoomIn || id == QsciCommand::ZoomOut) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
    // The Ctrl+keypad-divide key, which resets Scintilla's zoom directly, is cleared as well; the
    // key code carries the modifiers in its upper 16 bits.
    m_sci->SendScintilla(QsciScintillaBase::SCI_CLEARCMDKEY,
                         QsciScintillaBase::SCK_DIVIDE | (QsciScintillaBase::SCMOD_CTRL << 16));
    // The viewport gets the wheel events, so Ctrl+wheel is caught there.
    m_sci->viewport()->installEventFilter(this);

    connect(m_sci, &QsciScintilla::textChanged, this, &SyntaxEditor::textChanged);
    connect(m_sci, &QsciScintilla::modificationChanged, this,
            [this](bool modified) { emit modificationChanged(modified || m_forcedModified); });
    connect(m_sci, &QsciScintilla::cursorPositionChanged, this,
            [this](int, int) { emit cursorPositionChanged(caretLine(), caretColumn()); });
    connect(m_sci, &QsciScintilla::selectionChanged, this, &SyntaxEditor::selectionChanged);

    // Applying an empty model still sets the default font, paper and zoom before any real styles
    // arrive.
    applyStyles(SyntaxStyleModel());
}

SyntaxEditor::~SyntaxEditor() = default;

// ---- positions ----

long SyntaxEditor::lineStartByte(int line) const
{
    return m_sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}

int SyntaxEditor::lineStartText(int line) const
{
    return int(m_sci->SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, long(Utf16Index)));
}

long SyntaxEditor::bytePosition(int position) const
{
    // Zero and negative positions map to the start of the document.
    if (position <= 0)
        return 0;
    const int line =
        int(m_sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, position, long(Utf16Index)));
    const long start = lineStartByte(line);
    // The walk may run up to the next line's start, or to the document's length on the last line.
    const long end =
        line + 1 < lineCount() ? lineStartByte(line + 1) : m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The bytes are read in place from Scintilla's buffer.
    const auto *bytes = reinterpret_cast<const unsigned char *>(
        m_sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    // Only the UTF-16 units past the line's start are walked. Example: "aé😀b" is 1+2+4+1 bytes and
    // 1+1+2+1 units, and text offset 4 walks a, é and the emoji to byte offset 7.
    int remaining = position - lineStartText(line);
    long offset = 0;
    while (remaining > 0 && start + offset < end) {
        const int width = sequenceLength(bytes[offset]);
        const int units = width == 4 ? 2 : 1;
        if (units > remaining)
            break; // inside a surrogate pair: the character starts here
        remaining -= units;
        offset += width;
    }
    return start + offset;
}

int SyntaxEditor::textPosition(long bytePosition) const
{
    const long total = m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Out-of-range byte positions are clamped to the document.
    bytePosition = std::clamp(bytePosition, 0L, total);
    const int line = int(m_sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, bytePosition));
    const long start = lineStartByte(line);
    const auto *bytes = reinterpret_cast<const unsigned char *>(
        m_sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, bytePosition - start));
    int units = 0;
    // Example: byte offset 7 in "aé😀b" counts 1, 1 and 2 units, which gives 4 past the line's
    // start.
    for (long offset = 0; start + offset < bytePosition;) {
        const int width = sequenceLength(bytes[offset]);
        units += width == 4 ? 2 : 1;
        offset += width;
    }
    return lineStartText(line) + units;
}

// ---- text ----

QString SyntaxEditor::text() const
{
    return m_sci->text();
}

void SyntaxEditor::setText(const QString &text)
{
    m_sci->setText(text);
}

void SyntaxEditor::clear()
{
    m_sci->clear();
}

QString SyntaxEditor::head(int length) const
{
    // A UTF-16 unit takes at most three bytes; the whole text of a large script is never read for this.
    const long total = m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Example: head(10) reads at most 33 bytes; a shorter document gives fewer units.
    const long bytes = std::min<long>(total, long(length) * 3 + 3);
    const auto *start =
        reinterpret_cast<const char *>(m_sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, 0L, bytes));
    QString text = QString::fromUtf8(start, bytes);
    // A sequence cut at the end decodes to a replacement character past the units asked for.
    text.truncate(length);
    return text;
}

int SyntaxEditor::length() const
{
    // The UTF-16 length is the text position of the document's end.
    return textPosition(m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

void SyntaxEditor::insertAtCaret(const QString &text)
{
    const long at = m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QByteArray bytes = text.toUtf8();
    m_sci->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at, bytes.constData());
    // bytes.size() counts bytes, the unit of Scintilla positions, so the caret lands just after
    // the inserted text.
    m_sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(at + bytes.size()));
}

int SyntaxEditor::lineCount() const
{
    return int(m_sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
}

QString SyntaxEditor::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const long start = lineStartByte(index);
    // The line end position excludes the line break, so the returned text has none.
    const long end = m_sci->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, index);
    const auto *bytes = reinterpret_cast<const char *>(
        m_sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

QStringList SyntaxEditor::lines() const
{
    QStringList result;
    const int count = lineCount();
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(line(i));
    return result;
}

void SyntaxEditor::setLine(int index, const QString &text)
{
    if (index < 0 || index >= lineCount())
        return;
    const QByteArray bytes = text.toUtf8();
    // The target covers the line's text without its break, so the break and the line count stay as
    // they are.
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, lineStartByte(index));
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                         m_sci->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, index));
    m_sci->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}

QByteArray SyntaxEditor::eolBytes() const
{
    switch (m_sci->eolMode()) {
    case QsciScintilla::EolWindows:
        return "\r\n";
    case QsciScintilla::EolMac:
        return "\r";
    default:
        return "\n";
    }
}

void SyntaxEditor::appendLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A text that ends with a line break already has the empty line the new one goes on.
    if (m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) > 0 && !line(lineCount() - 1).isEmpty())
        bytes.prepend(eolBytes());
    m_sci->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

void SyntaxEditor::appendText(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    m_sci->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

void SyntaxEditor::loadFromDevice(QIODevice &device)
{
    loadText(decodeText(device.readAll()));
}

void SyntaxEditor::loadText(const QString &text)
{
    // "\r\n" is checked first because a Windows text also contains "\r".
    if (text.contains(QLatin1String("\r\n")))
        m_sci->setEolMode(QsciScintilla::EolWindows);
    else if (text.contains(QLatin1Char('\r')))
        m_sci->setEolMode(QsciScintilla::EolMac);
    else
        m_sci->setEolMode(QsciScintilla::EolUnix);
    m_sci->setText(text);
    // The undo history is emptied so undo cannot go back past the loaded text.
    m_sci->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    setModified(false);
}

void SyntaxEditor::saveToDevice(QIODevice &device) const
{
    // Written as UTF-8, whatever encoding TextCodec found at load.
    device.write(m_sci->text().toUtf8());
}

void SyntaxEditor::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened throws FileError with the file name and the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(fileName, file.errorString());
    loadFromDevice(file);
}

void SyntaxEditor::saveToFile(const QString &fileName)
{
    AtomicFile::save(fileName, m_sci->text().toUtf8());
    // The flag is cleared only after AtomicFile::save() returns, so a save that throws leaves the
    // text modified.
    setModified(false);
}

int SyntaxEditor::find(const QString &what, int from, FindFlags flags) const
{
    if (what.isEmpty())
        return -1;
    const QByteArray bytes = what.toUtf8();
    // Without flags the search ignores case and matches inside words.
    int searchFlags = 0;
    if (flags & CaseSensitive)
        searchFlags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (flags & WholeWord)
        searchFlags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    // The search runs from the byte form of from to the end of the document.
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, bytePosition(from));
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, m_sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, searchFlags);
    const long found =
        m_sci->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(bytes.size()), bytes.constData());
    // The byte position of the match is turned back into a UTF-16 offset.
    return found < 0 ? -1 : textPosition(found);
}

// ---- selection ----

int SyntaxEditor::selStart() const
{
    return textPosition(m_sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int SyntaxEditor::selLength() const
{
    // The length is the difference of both ends' UTF-16 positions, not of their bytes.
    return textPosition(m_sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)) - selStart();
}

void SyntaxEditor::setSelection(int start, int length)
{
    const long anchor = bytePosition(start);
    // A negative length counts as zero; the anchor sits at the start and the caret at the end.
    const long caret = bytePosition(start + std::max(length, 0));
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

QString SyntaxEditor::selectedText() const
{
    return m_sci->selectedText();
}

void SyntaxEditor::setSelectedText(const QString &text)
{
    m_sci->replaceSelectedText(text);
}

void SyntaxEditor::selectAll()
{
    m_sci->selectAll(true);
}

void SyntaxEditor::selectLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    // Selects the line's text without its line break.
    setSelection(lineStartText(index), int(line(index).size()));
}

QString SyntaxEditor::wordAtCaret() const
{
    const long caret = m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // With 1L, only word characters count, so the word is the run of them around the caret; with
    // none, start equals end and the result is empty.
    const long start = m_sci->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, 1L);
    const long end = m_sci->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, caret, 1L);
    const auto *bytes = reinterpret_cast<const char *>(
        m_sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

void SyntaxEditor::replaceWordAtCaret(const QString &text)
{
    const long caret = m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = m_sci->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, 1L);
    const long end = m_sci->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, caret, 1L);
    const QByteArray bytes = text.toUtf8();
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
    m_sci->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
    // The caret goes after the replacement; with no word at the caret, the text is simply inserted
    // there.
    m_sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(start + bytes.size()));
}

// ---- caret ----

int SyntaxEditor::caretPosition() const
{
    return textPosition(m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void SyntaxEditor::setCaretPosition(int position)
{
    m_sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, bytePosition(position));
}

int SyntaxEditor::caretLine() const
{
    return int(m_sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                    m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

int SyntaxEditor::caretColumn() const
{
    // The column is in UTF-16 units from the line's start.
    return caretPosition() - lineStartText(caretLine());
}

void SyntaxEditor::setCaret(int line, int column)
{
    // The line is clamped to existing lines and the column to the line's length without its break,
    // so setCaret(99, 99) on a two-line text lands at the end of the second line.
    line = std::clamp(line, 0, lineCount() - 1);
    const int start = lineStartText(line);
    const int width = int(this->line(line).size());
    setCaretPosition(start + std::clamp(column, 0, width));
}

QPoint SyntaxEditor::caretPixelPos() const
{
    const long caret = m_sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(m_sci->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret));
    const int y = int(m_sci->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret));
    // Scintilla gives viewport coordinates; they are mapped into this widget's coordinates.
    return m_sci->viewport()->mapTo(this, QPoint(x, y));
}

int SyntaxEditor::lineHeight() const
{
    return int(m_sci->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, caretLine()));
}

// ---- state ----

bool SyntaxEditor::isModified() const
{
    return m_forcedModified || m_sci->isModified();
}

void SyntaxEditor::setModified(bool modified)
{
    const bool before = isModified();
    // Scintilla can only reach a save point; "modified" without an edit is our own flag.
    m_forcedModified = modified;
    // Setting true leaves Scintilla's own flag alone; only false moves its save point.
    if (!modified)
        m_sci->setModified(false);
    // The signal goes out only when the combined state changes.
    if (before != isModified())
        emit modificationChanged(isModified());
}

bool SyntaxEditor::isReadOnly() const
{
    return m_sci->isReadOnly();
}

void SyntaxEditor::setReadOnly(bool readOnly)
{
    m_sci->setReadOnly(readOnly);
}

bool SyntaxEditor::wordWrap() const
{
    return m_sci->wrapMode() != QsciScintilla::WrapNone;
}

void SyntaxEditor::setWordWrap(bool wrap)
{
    m_sci->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void SyntaxEditor::setSqlDialect(const SqlDialect &dialect)
{
    // An unchanged dialect skips the recolouring; recolor() lexes the text again so strings and
    // comments follow the new rules.
    if (m_lexer->backslashEscapes() == dialect.backslashEscapes && m_lexer->hashComments() == dialect.hashComments)
        return;
    m_lexer->setBackslashEscapes(dialect.backslashEscapes);
    m_lexer->setHashComments(dialect.hashComments);
    m_sci->recolor();
}

void SyntaxEditor::setZoom(int percent)
{
    // The zoom is kept between 10 and 500 percent; an unchanged value emits nothing.
    percent = std::clamp(percent, 10, 500);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    applyZoom();
    emit zoomChanged(m_zoom);
}

void SyntaxEditor::applyZoom()
{
    // Scintilla zooms by points added to every font.
    const int points = qRound(m_baseFontSize * (m_zoom - 100) / 100.0);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETZOOM, points);
}

void SyntaxEditor::collapseAll()
{
    // Fold points come from lexing, so the whole text is coloured first; text not yet styled would
    // have no fold points to act on.
    m_sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    m_sci->SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
}

void SyntaxEditor::expandAll()
{
    m_sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    m_sci->SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_EXPAND);
}

bool SyntaxEditor::isLineVisible(int line) const
{
    return m_sci->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0;
}

void SyntaxEditor::setTabWidth(int width)
{
    m_sci->setTabWidth(width);
}

void SyntaxEditor::setAutoIndent(bool on)
{
    m_sci->setAutoIndent(on);
}

void SyntaxEditor::setLineNumbersVisible(bool visible)
{
    m_sci->setMarginLineNumbers(0, visible);
}

void SyntaxEditor::setGutterWidth(int pixels)
{
    m_sci->setMarginWidth(0, pixels);
}

bool SyntaxEditor::canUndo() const
{
    return m_sci->isUndoAvailable();
}

void SyntaxEditor::undo()
{
    m_sci->undo();
}

void SyntaxEditor::redo()
{
    m_sci->redo();
}

void SyntaxEditor::cut()
{
    m_sci->cut();
}

void SyntaxEditor::copy()
{
    m_sci->copy();
}

void SyntaxEditor::paste()
{
    m_sci->paste();
}

// ---- styles ----

void SyntaxEditor::applyStyles(const SyntaxStyleModel &model)
{
    const SyntaxStyle &background = model.background();
    // The paper defaults to white, and the base size to 10 when the font has no point size.
    m_paper = background.background.isValid() ? background.background : QColor(Qt::white);
    m_baseFontSize = background.font.pointSize() > 0 ? background.font.pointSize() : 10;

    // Rebuilt on each call, since styles that had a background of their own may now have none.
    m_paperStyles.clear();
    m_lexer->setDefaultFont(background.font);
    m_lexer->setDefaultColor(background.color);
    for (const StyleMapping &mapping : styleMappings) {
        const SyntaxStyle *style = model.find(QLatin1String(mapping.name));
        if (!style)
            continue;
        for (const int id : mapping.styles) {
            m_lexer->setColor(style->color, id);
            m_lexer->setFont(style->font, id);
            // A style keeps its own background; a style without one, and Default always, follow
            // the paper and are listed in m_paperStyles.
            if (style->background.isValid() && id != QsciLexerSQL::Default)
                m_lexer->setPaper(style->background, id);
            else
                m_paperStyles.append(id);
        }
    }
    // Styles no name covers look like the background.
    for (int id = 0; id <= QsciLexerSQL::QuotedOperator; ++id) {
        // Only style numbers the lexer describes are real styles; any of them under no mapping
        // name takes the background's colour and font and follows the paper.
        if (m_lexer->description(id).isEmpty())
            continue;
        bool named = false;
        for (const StyleMapping &mapping : styleMappings)
            named = named || std::find(mapping.styles.begin(), mapping.styles.end(), id) != mapping.styles.end();
        if (!named) {
            m_lexer->setColor(background.color, id);
            m_lexer->setFont(background.font, id);
            m_paperStyles.append(id);
        }
    }
    if (const SyntaxStyle *marked = model.find(QStringLiteral("Marked block"))) {
        m_sci->setSelectionForegroundColor(marked->color);
        // Without a background of its own, the selection is drawn on the paper colour.
        m_sci->setSelectionBackgroundColor(marked->background.isValid() ? marked->background : m_paper);
    }
    if (const SyntaxStyle *current = model.find(QStringLiteral("Current Line"))) {
        m_sci->setCaretLineVisible(true);
        m_sci->setCaretLineBackgroundColor(current->background.isValid() ? current->background : m_paper);
    }
    if (const SyntaxStyle *collapsed = model.find(QStringLiteral("Collapsed"))) {
        const QColor back = collapsed->background.isValid() ? collapsed->background : m_paper;
        m_sci->setFoldMarginColors(back, back);
        // The fold markers from SC_MARKNUM_FOLDEREND to SC_MARKNUM_FOLDEROPEN each get the
        // collapsed background as foreground and the style's colour as fill.
        for (int marker = int(QsciScintillaBase::SC_MARKNUM_FOLDEREND);
             marker <= int(QsciScintillaBase::SC_MARKNUM_FOLDEROPEN); ++marker) {
            m_sci->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, marker, back);
            m_sci->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, marker, collapsed->color);
        }
    }
    m_sci->setCaretForegroundColor(background.color);
    m_sci->setMarginsFont(background.font);
    // Paper and zoom come last because the Background style may have changed both m_paper and
    // m_baseFontSize.
    applyPaper();
    applyZoom();
}

void SyntaxEditor::setPaper(const QColor &color)
{
    // An invalid colour is ignored, so the current paper stays.
    if (!color.isValid())
        return;
    m_paper = color;
    applyPaper();
}

void SyntaxEditor::applyPaper()
{
    m_lexer->setDefaultPaper(m_paper);
    // Only the styles applyStyles() listed take the paper; styles with their own background keep
    // it.
    for (const int id : std::as_const(m_paperStyles))
        m_lexer->setPaper(m_paper, id);
    // The default style's background is set too, for the parts Scintilla draws with it.
    m_sci->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, m_paper);
}

int SyntaxEditor::styleAt(int position) const
{
    const long at = bytePosition(position);
    // The whole document is coloured first, so the style read is current even for text not yet
    // shown.
    m_sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    return int(m_sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
}

bool SyntaxEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sci->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Only Ctrl+wheel zooms; other wheel events pass on for scrolling.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            // Each event changes the zoom by 10 percent whatever the delta's size; Ctrl+wheel is
            // consumed even with a zero delta, so Scintilla never zooms by itself.
            if (delta != 0)
                setZoom(m_zoom + (delta > 0 ? 10 : -10));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
